#pragma once

#include <QImage>

// Turns pictures into palette pictures for formats of at most 256 colours.
namespace ColourPalette {

// The picture with a colour table that every writer takes: a palette picture's table covers
// every index its pixels use, and a 1-bit picture has exactly two colours; missing colours are
// those Qt gives them when it turns the picture into 32-bit colour (black, then white for 1-bit
// pictures; grey levels for an 8-bit one without colours, black for indices beyond its colours).
// A table that falls short of an 8-bit picture's indices grows to IndexBound of them, plus one.
// Other pictures unchanged. A picture handed over (moved in) is completed without a copy.
QImage WithWholeColourTable(QImage picture);

// The bitwise OR of `count` palette indices, which no index exceeds: found a word at a time, so
// that even the largest picture is passed over in a moment.
uchar IndexBound(const uchar *indices, qsizetype count);

// The picture as an 8-bit palette picture of at most 256 opaque colours (a colour keeps its red,
// green and blue; transparency is dropped). A palette picture keeps its palette and its pixels'
// indices. Any other picture keeps its colours exactly when it has 256 or fewer; otherwise it
// gets a palette made for it by median cut, of full 8-bit entries in which pure black and pure
// white stay exact, and each pixel takes the nearest colour of that palette (no dithering).
QImage ToIndexed8(const QImage &picture);

} // namespace ColourPalette

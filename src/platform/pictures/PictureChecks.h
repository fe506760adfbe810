#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the picture loader finds wrong with a file's bytes, and the checks it makes before
// handing them to a decoder: a header must not claim more than the data after it can hold,
// so that no damaged or hostile file costs more memory than its data could fill.
namespace PictureChecks {

enum class Fault {
    None,
    Damaged,   // not a picture of its format, or broken inside
    CutOff,    // the data end before the picture does, or cannot fill what the header claims
    TooLarge,  // more than MaxDecodedBytes once decoded
};

// Pictures up to 128 megapixels in 32 bits per pixel are decoded; a larger one (or a header
// that claims one) is refused before memory for it is taken.
inline constexpr qint64 MaxDecodedBytes = qint64(512) << 20;

// TooLarge when width x height pixels of 32 bits exceed MaxDecodedBytes, else None.
Fault CheckDecodedSize(qint64 width, qint64 height);

// The pixels a file of `fileBytes` bytes may hold: 16 megapixels whatever its size, more only
// with a byte of the file for every 256 of them, as many as a Huffman-coded JPEG needs at the
// least (two bits for each 8 x 8 block). GIF, PNG and arithmetic-coded JPEG can fill a nearly
// blank picture of any size with far fewer, and such a small file must not cost the time and
// memory of a huge picture.
qint64 PixelsBackedBy(qint64 fileBytes);

// TooLarge when width x height pixels exceed PixelsBackedBy(fileBytes), else None.
Fault CheckFileBacksSize(qint64 width, qint64 height, qint64 fileBytes);

// The headers of a BMP against the data that follow them: the rows of an uncompressed picture
// must be present whole; a run-length one cannot paint more than 255 pixels with two bytes.
Fault CheckBmp(const QByteArray &bytes);

// Every chunk of a PNG up to its end chunk lies whole within the file, and its compressed
// image data can inflate to the rows its header claims; TooLarge when its compressed texts
// inflate to more than 2 MB together.
Fault CheckPng(const QByteArray &bytes);

// The first picture of an icon file (the one shown) lies within the file and, when stored as a
// bitmap, its rows and mask are present whole; when stored as PNG, CheckPng holds for it.
Fault CheckIco(const QByteArray &bytes);

// True when the JPEG's structure reaches the end marker of its first image: every segment's
// length and the entropy-coded data after each start of scan lie within the bytes.
bool JpegHasEndMarker(const QByteArray &bytes);

} // namespace PictureChecks

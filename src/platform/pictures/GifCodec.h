#pragma once

#include "platform/pictures/PictureChecks.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QString>

// GIF files through giflib, in both directions.
namespace GifCodec {

// The file's first picture in `image`, painted on its logical screen as Qt's reader paints it
// (the same colours, transparent pixels clear), but as an 8-bit palette picture with the file's
// own colours; or the fault that refuses it (`image` then undefined): no GIF signature, a
// screen far larger than the picture on it, or coded data that stop before the picture's end.
PictureChecks::Fault Read(const QByteArray &bytes, QImage &image);

// Writes the picture as a GIF of at most 256 colours, made by ColourPalette::ToIndexed8.
// Returns an empty text, or why the file could not be written.
QString Write(QIODevice &device, const QImage &picture);

} // namespace GifCodec

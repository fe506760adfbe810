#pragma once

#include "platform/PictureChecks.h"

#include <QByteArray>
#include <QImage>

// Decodes JPEG files with libjpeg, as Qt's reader does (same pixels: 32-bit colour, 8-bit grey,
// CMYK turned to colour; the colour profile, comments and resolution kept), but strictly:
// the end marker is looked for before any pixel is decoded, and a picture whose coded data end
// early (the decoder would paint the rest grey) is refused.
namespace JpegReader {

// The picture in `bytes` in `image`, or the fault that refuses it (`image` then undefined).
PictureChecks::Fault Read(const QByteArray &bytes, QImage &image);

} // namespace JpegReader

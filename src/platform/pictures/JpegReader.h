#pragma once

#include "platform/pictures/PictureChecks.h"
#include "platform/pictures/PictureSampling.h"

#include <QByteArray>
#include <QImage>

// Decodes JPEG files with libjpeg, as Qt's reader does (same pixels: 32-bit colour, 8-bit grey,
// CMYK turned to colour; the colour profile, comments and resolution kept), but strictly:
// the end marker is looked for before any pixel is decoded, and a picture whose coded data end
// early (the decoder would paint the rest grey) is refused.
namespace JpegReader {

// The picture in `bytes` in `image`, or the fault that refuses it (`image` then undefined).
// For a colour picture, `sampler` (when given) may name the pixels to keep: `image` is then
// made of those only, decoded row by row without the picture ever held whole, as a fresh
// bitmap (no profile, comments or resolution); the data are checked to their end all the same.
PictureChecks::Fault Read(const QByteArray &bytes, QImage &image, const TPictureSampler &sampler = {});

} // namespace JpegReader

#pragma once

#include "platform/pictures/PictureSampling.h"

#include <QImage>
#include <QSize>

#include <cstdint>

// Shrinks pictures in place to fit a maximum width and height, keeping their proportions.
class TInputImageMaker
{
public:
    TInputImageMaker() = delete;

    // False, and the bitmap untouched, when it already fits (a picture is never enlarged);
    // otherwise shrinks it to FitSize and returns true. Note the order: height, then width.
    static bool ZoomOut(QImage &bitmap, int32_t maxHeight, int32_t maxWidth);
    // The size unchanged when it fits the maximum; otherwise both sides scaled by the smaller
    // of the two ratios and truncated toward zero.
    static QSize FitSize(const QSize &size, const QSize &maximum);
    // Stretches the bitmap to width x height by taking whole pixels, without smoothing.
    // A side of 0 or less gives an empty (null) bitmap.
    static void Resize(QImage &bitmap, int32_t width, int32_t height);

    // The bitmap that a picture entry writes for `picture`: its pixels on an opaque 32-bit
    // bitmap of their own (transparent parts white; no colour profile, texts or resolution
    // carried over), shrunk as ZoomOut shrinks. A picture that the loader shrank already
    // with Sampler(maxHeight, maxWidth) comes out as it is.
    static QImage ZoomOutOnWhite(const QImage &picture, int32_t maxHeight, int32_t maxWidth);
    // For the picture loader: asked with a picture's size, names the pixels that ZoomOut would
    // keep of it (none when it fits), so that a picture can be shrunk while it is decoded.
    static TPictureSampler Sampler(int32_t maxHeight, int32_t maxWidth);
};

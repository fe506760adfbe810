#include "items/TInputImageMaker.h"

#include <QPainter>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The ratios and products are rounded to the x87 extended format (long double on x86-64),
// one rounding each, so that sizes agree with pages made before: 13 / 22 rounds down there,
// and a 22 x 22 picture under a width of 13 becomes 12 x 12.
using Extended = long double;

Extended ratio(int32_t maximum, int32_t side)
{
    if (side == 0)   // no limit from an empty side
        return maximum >= 0 ? std::numeric_limits<Extended>::infinity()
                            : -std::numeric_limits<Extended>::infinity();
    return Extended(maximum) / Extended(side);
}

int32_t scaledSide(int32_t side, Extended scale)
{
    const Extended product = std::trunc(Extended(side) * scale);
    if (std::isnan(product))
        return 0;
    if (product >= Extended(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (product <= Extended(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

// The picture's pixels on an opaque bitmap of its size: transparent parts come out white, as on
// a fresh bitmap, so every output format shows the same picture.
QImage flatten(const QImage &picture)
{
    QImage bitmap(picture.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, picture);
    painter.end();
    return bitmap;
}

// The same pixels in a bitmap of their own, as a fresh bitmap has it (no profile, texts or
// resolution).
QImage pixelsOnly(const QImage &bitmap)
{
    QImage fresh(bitmap.size(), bitmap.format());
    std::memcpy(fresh.bits(), bitmap.constBits(), size_t(bitmap.sizeInBytes()));
    return fresh;
}

// The pixels of the given columns and rows, in that order, in a picture of their own of the
// same format and colours (no profile, texts or resolution).
QImage sampled(const QImage &picture, const std::vector<int> &columns, const std::vector<int> &rows)
{
    QImage copy(int(columns.size()), int(rows.size()), picture.format());
    copy.setColorTable(picture.colorTable());
    copy.fill(0);
    const int bytes = picture.depth() / 8;   // per pixel; 0 for 1-bit pictures
    for (size_t j = 0; j < rows.size(); ++j) {
        const uchar *in = picture.constScanLine(rows[j]);
        uchar *out = copy.scanLine(int(j));
        for (size_t i = 0; i < columns.size(); ++i) {
            if (bytes == 0)
                copy.setPixel(int(i), int(j), uint(picture.pixelIndex(columns[i], rows[j])));
            else
                std::memcpy(out + i * size_t(bytes), in + size_t(columns[i]) * size_t(bytes), size_t(bytes));
        }
    }
    return copy;
}

// The indices Resize keeps along one side of `length` pixels shrunk to `target`: asked of Qt's
// sampler itself, on a line of pixels that hold their own index.
std::vector<int> keptIndices(int length, int target, bool vertical)
{
    QImage line(vertical ? 1 : length, vertical ? length : 1, QImage::Format_RGB32);
    for (int i = 0; i < length; ++i)
        line.setPixel(vertical ? 0 : i, vertical ? i : 0, 0xff000000u | uint(i));
    TInputImageMaker::Resize(line, vertical ? 1 : target, vertical ? target : 1);
    std::vector<int> kept;
    for (int i = 0; i < target; ++i)
        kept.push_back(int(line.pixel(vertical ? 0 : i, vertical ? i : 0) & 0xffffffu));
    return kept;
}

} // namespace

bool TInputImageMaker::ZoomOut(QImage &bitmap, int32_t maxHeight, int32_t maxWidth)
{
    if (maxHeight >= bitmap.height() && maxWidth >= bitmap.width())
        return false;
    const QSize fitted = FitSize(bitmap.size(), QSize(maxWidth, maxHeight));
    Resize(bitmap, fitted.width(), fitted.height());
    return true;
}

QSize TInputImageMaker::FitSize(const QSize &size, const QSize &maximum)
{
    if (maximum.width() >= size.width() && maximum.height() >= size.height())
        return size;
    const Extended heightRatio = ratio(maximum.height(), size.height());
    const Extended widthRatio = ratio(maximum.width(), size.width());
    const Extended scale = heightRatio < widthRatio ? heightRatio : widthRatio;
    return QSize(scaledSide(size.width(), scale), scaledSide(size.height(), scale));
}

void TInputImageMaker::Resize(QImage &bitmap, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        bitmap = QImage();
        return;
    }
    if (width == bitmap.width() && height == bitmap.height())
        return;
    bitmap = bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage TInputImageMaker::ZoomOutOnWhite(const QImage &picture, int32_t maxHeight, int32_t maxWidth)
{
    // An opaque 32-bit picture (every colour JPEG) is flattened already.
    if (maxHeight >= picture.height() && maxWidth >= picture.width())
        return picture.format() == QImage::Format_RGB32 ? pixelsOnly(picture) : flatten(picture);
    const TPictureSampling sampling = Sampler(maxHeight, maxWidth)(picture.size());
    if (sampling.IsEmpty())   // shrunk to nothing
        return QImage();
    // Flattening takes each pixel alone: flattening only the pixels that shrinking keeps gives
    // the bitmap that flattening the whole picture and shrinking it would, without a full-size
    // copy of the picture.
    const QImage kept = sampled(picture, sampling.Columns, sampling.Rows);
    return kept.format() == QImage::Format_RGB32 ? kept : flatten(kept);
}

TPictureSampler TInputImageMaker::Sampler(int32_t maxHeight, int32_t maxWidth)
{
    return [maxHeight, maxWidth](QSize size) {
        if (maxHeight >= size.height() && maxWidth >= size.width())
            return TPictureSampling();
        const QSize fitted = FitSize(size, QSize(maxWidth, maxHeight));
        if (fitted.isEmpty())
            return TPictureSampling();
        return TPictureSampling{keptIndices(size.width(), fitted.width(), false),
                                keptIndices(size.height(), fitted.height(), true)};
    };
}

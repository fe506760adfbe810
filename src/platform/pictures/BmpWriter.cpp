/*
 * Writes a picture as a 32-bit BMP that keeps its alpha. The picture is converted to ARGB32, and
 * its size is checked against the file's 32-bit size field. Then a 14-byte file header and a
 * 124-byte version 5 header with channel masks are written, followed by the pixel rows, last row
 * first. The result is an empty text on success, or the device's error text from the first short
 * write.
 */
#include "platform/pictures/BmpWriter.h"

#include <QtEndian>

namespace {

constexpr quint32 FileHeaderSize = 14;
constexpr quint32 InfoHeaderSize = 124;   // BITMAPV5HEADER
constexpr quint32 BitFields = 3;
constexpr quint32 SRgb = 0x73524742;   // 'sRGB'
constexpr quint32 PictureIntent = 4;   // LCS_GM_IMAGES
constexpr int DefaultDotsPerMeter = 2834;   // 72 dpi, as Qt's writer

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

namespace BmpWriter {

QString WriteWithAlpha(QIODevice &device, const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Four bytes per pixel make every row a multiple of four bytes, so BMP rows need no padding.
    const quint32 rowBytes = quint32(image.width()) * 4;
    const quint64 pixelBytes = quint64(rowBytes) * quint32(image.height());
    // The size field counts headers and pixels in 32 bits; for example, 32768 x 32768 pixels take
    // 4 GiB, which is refused.
    if (pixelBytes > 0xFFFFFFFFu - FileHeaderSize - InfoHeaderSize)
        return QStringLiteral("BMP ファイルは 4 GB までです。");

    QByteArray header;
    header.append("BM", 2);
    // For example, a 2 x 2 picture has 16 pixel bytes, giving a file size of 138 + 16 = 154.
    put32(header, quint32(FileHeaderSize + InfoHeaderSize + pixelBytes));
    put32(header, 0);
    put32(header, FileHeaderSize + InfoHeaderSize);
    put32(header, InfoHeaderSize);
    put32(header, quint32(image.width()));
    put32(header, quint32(image.height()));   // positive: rows stored bottom up
    put16(header, 1);
    put16(header, 32);
    put32(header, BitFields);
    put32(header, quint32(pixelBytes));
    put32(header, quint32(image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : DefaultDotsPerMeter));
    put32(header, quint32(image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : DefaultDotsPerMeter));
    put32(header, 0);   // colours used
    put32(header, 0);   // colours important
    // A pixel is the little-endian word 0xAARRGGBB, which is how Qt holds it in memory here.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    // Red, green, blue and alpha masks, in the order the version 5 header expects.
    put32(header, 0x00FF0000);
    put32(header, 0x0000FF00);
    put32(header, 0x000000FF);
    put32(header, 0xFF000000);
    put32(header, SRgb);
    header.append(QByteArray(36 + 12, '\0'));   // end points and gamma, unused with sRGB
    put32(header, PictureIntent);
    put32(header, 0);   // no embedded profile
    put32(header, 0);
    put32(header, 0);   // reserved
    if (device.write(header) != header.size())
        return device.errorString();
    // Rows are written from the last scan line to the first, matching the positive height.
    for (int y = image.height() - 1; y >= 0; --y) {
        if (device.write(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes) != qint64(rowBytes))
            return device.errorString();
    }
    return {};
}

} // namespace BmpWriter

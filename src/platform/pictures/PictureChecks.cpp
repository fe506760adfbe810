#include "platform/pictures/PictureChecks.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace PictureChecks {

namespace {

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

quint32 le16(const unsigned char *p) { return quint32(p[0]) | quint32(p[1]) << 8; }
quint32 le32(const unsigned char *p) { return le16(p) | le16(p + 2) << 16; }
quint32 be32(const unsigned char *p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

// Bytes in one stored row of a bitmap: whole 32-bit words.
qint64 bitmapRowBytes(qint64 width, qint64 bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Deflate spells at most 258 bytes with two bits, so compressed data inflate at most 1032-fold.
constexpr qint64 MaxInflation = 1032;

// Two bytes of a run-length bitmap paint at most 255 pixels.
constexpr qint64 MaxRunPixelsPerByte = 255 / 2 + 1;

// The text that a PNG's compressed text chunks may inflate to, together: Qt's reader holds every
// text several times over while it reads them, and a few kilobytes can spell megabytes of text.
constexpr qint64 MaxInflatedText = qint64(2) << 20;

// The bytes that the zlib stream inflates to, counted up to `limit` (and a little beyond): a
// stream that is damaged or ends early counts what came before.
qint64 inflatedSize(const unsigned char *data, qint64 size, qint64 limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return limit + 1;
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = uInt(size);
    unsigned char buffer[16384];
    qint64 total = 0;
    int result = Z_OK;
    while (result == Z_OK && total <= limit) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        total += qint64(sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return total;
}

// Where the compressed text of a zTXt or iTXt chunk starts within its data, or -1 when the
// chunk holds none: keyword and compression method; in an iTXt, a compression flag and two
// texts more (language and translated keyword) come first.
qint64 compressedTextAt(const unsigned char *type, const unsigned char *data, qint64 length)
{
    const bool international = std::memcmp(type, "iTXt", 4) == 0;
    if (!international && std::memcmp(type, "zTXt", 4) != 0)
        return -1;
    const auto afterZero = [&](qint64 from) -> qint64 {
        const void *zero = from < length ? std::memchr(data + from, 0, size_t(length - from)) : nullptr;
        return zero ? static_cast<const unsigned char *>(zero) - data + 1 : -1;
    };
    qint64 at = afterZero(0);   // after the keyword
    if (at < 0)
        return -1;
    if (!international)
        return at + 1 < length ? at + 1 : -1;
    if (at + 2 > length || data[at] == 0)   // not compressed
        return -1;
    at = afterZero(at + 2);   // after the language
    at = at < 0 ? -1 : afterZero(at);   // after the translated keyword
    return at;
}

} // namespace

Fault CheckDecodedSize(qint64 width, qint64 height)
{
    if (width > 0 && height > 0 && width > MaxDecodedBytes / 4 / height)
        return Fault::TooLarge;
    return Fault::None;
}

qint64 PixelsBackedBy(qint64 fileBytes)
{
    constexpr qint64 FreePixels = qint64(16) << 20;
    constexpr qint64 PixelsPerByte = 256;
    return std::max(FreePixels, PixelsPerByte * fileBytes);
}

Fault CheckFileBacksSize(qint64 width, qint64 height, qint64 fileBytes)
{
    return width * height > PixelsBackedBy(fileBytes) ? Fault::TooLarge : Fault::None;
}

Fault CheckBmp(const QByteArray &bytes)
{
    constexpr qint64 FileHeader = 14;
    const unsigned char *d = bytesOf(bytes);
    const qint64 size = bytes.size();
    if (size < 2 || d[0] != 'B' || d[1] != 'M')
        return Fault::Damaged;
    if (size < FileHeader + 16)
        return Fault::CutOff;

    const qint64 infoSize = le32(d + FileHeader);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;
    quint32 compression = 0;
    if (infoSize == 12) {   // the old OS/2 header: 16-bit sizes
        width = qint16(le16(d + 18));
        height = qint16(le16(d + 20));
        bits = le16(d + 24);
    } else if (infoSize >= 40) {
        if (size < FileHeader + 40)
            return Fault::CutOff;
        width = qint32(le32(d + 18));
        height = qint32(le32(d + 22));
        bits = le16(d + 28);
        compression = le32(d + 30);
    } else {
        return Fault::Damaged;
    }
    height = std::llabs(height);   // a negative height stores the rows top down
    if (width <= 0 || height == 0 || bits == 0 || bits > 32)
        return Fault::Damaged;
    if (const Fault fault = CheckDecodedSize(width, height); fault != Fault::None)
        return fault;

    const qint64 available = size - FileHeader - infoSize;
    if (available <= 0)
        return Fault::CutOff;
    enum : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };
    if (compression == Rgb || compression == BitFields) {
        if (bitmapRowBytes(width, bits) > available / height)
            return Fault::CutOff;
    } else if (compression == Rle8 || compression == Rle4) {
        if (width > available * MaxRunPixelsPerByte / height)
            return Fault::CutOff;
    }
    return Fault::None;
}

Fault CheckPng(const QByteArray &bytes)
{
    static const char Signature[] = "\x89PNG\r\n\x1a\n";
    const unsigned char *d = bytesOf(bytes);
    const qint64 size = bytes.size();
    if (size < 8 || std::memcmp(d, Signature, 8) != 0)
        return Fault::Damaged;

    qint64 width = 0;
    qint64 height = 0;
    qint64 bitsPerPixel = 0;
    qint64 compressed = 0;
    qint64 text = 0;
    qint64 at = 8;
    while (at < size) {
        if (size - at < 12)
            return Fault::CutOff;
        const qint64 length = be32(d + at);
        if (length > size - at - 12)
            return Fault::CutOff;
        const unsigned char *type = d + at + 4;
        const unsigned char *data = d + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            width = be32(data);
            height = be32(data + 4);
            static const int Channels[7] = {1, 0, 3, 1, 2, 0, 4};   // by colour type
            const unsigned colourType = data[9];
            bitsPerPixel = qint64(data[8]) * (colourType < 7 ? Channels[colourType] : 0);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        } else if (const qint64 from = compressedTextAt(type, data, length); from >= 0) {
            text += inflatedSize(data + from, length - from, MaxInflatedText - text);
            if (text > MaxInflatedText)
                return Fault::TooLarge;
        }
        at += 12 + length;
    }
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0)
        return Fault::Damaged;
    if (const Fault fault = CheckDecodedSize(width, height); fault != Fault::None)
        return fault;
    // Each row is a filter byte and its pixels; interlacing only adds to that.
    const qint64 rowBytes = 1 + (width * bitsPerPixel + 7) / 8;
    if (rowBytes > (compressed + 1) * MaxInflation / height)
        return Fault::CutOff;
    return CheckFileBacksSize(width, height, size);
}

Fault CheckIco(const QByteArray &bytes)
{
    constexpr qint64 Directory = 6;
    constexpr qint64 Entry = 16;
    constexpr qint64 InfoHeader = 40;
    const unsigned char *d = bytesOf(bytes);
    const qint64 size = bytes.size();
    if (size < Directory || le16(d) != 0 || (le16(d + 2) != 1 && le16(d + 2) != 2) || le16(d + 4) == 0)
        return Fault::Damaged;
    if (size < Directory + Entry)
        return Fault::CutOff;

    const unsigned char *entry = d + Directory;
    const qint64 resourceSize = le32(entry + 8);
    const qint64 offset = le32(entry + 12);
    if (offset >= size)
        return Fault::CutOff;
    const QByteArray resource = bytes.mid(offset, resourceSize);
    if (resource.startsWith("\x89PNG"))
        return CheckPng(resource);
    if (size - offset < InfoHeader)
        return Fault::CutOff;

    const unsigned char *info = d + offset;
    const qint64 bits = le16(info + 14) != 0 ? le16(info + 14) : le16(entry + 6);
    // Only these depths are decoded; for any other the icon reader would return a picture
    // whose pixels it never filled.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Fault::Damaged;
    const qint64 colours = bits > 8 ? 0 : le32(info + 32) != 0 ? qint64(le32(info + 32)) : qint64(1) << bits;
    const qint64 width = entry[0] != 0 ? entry[0] : qint64(qint32(le32(info + 4)));
    const qint64 height = entry[1] != 0 ? entry[1] : qint64(qint32(le32(info + 8))) / 2;
    if (width <= 0 || height <= 0 || colours > 256)
        return Fault::Damaged;
    if (const Fault fault = CheckDecodedSize(width, height); fault != Fault::None)
        return fault;
    // The colours, the picture's rows and its 1-bit mask's rows.
    const qint64 rows = bitmapRowBytes(width, bits) + bitmapRowBytes(width, 1);
    if (rows > (size - offset - InfoHeader - colours * 4) / height)
        return Fault::CutOff;
    return Fault::None;
}

bool JpegHasEndMarker(const QByteArray &bytes)
{
    const unsigned char *data = bytesOf(bytes);
    const qsizetype n = bytes.size();
    if (n < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i < n) {
        if (data[i] != 0xFF) {   // stray bytes before a marker, which the decoder tolerates
            ++i;
            continue;
        }
        while (i < n && data[i] == 0xFF)
            ++i;
        if (i >= n)
            return false;
        const unsigned char marker = data[i++];
        if (marker == 0xD9)
            return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;   // no length follows
        if (i + 2 > n)
            return false;
        i += (qsizetype(data[i]) << 8) | data[i + 1];
        if (marker != 0xDA)
            continue;
        // Entropy-coded data after a start of scan: it ends at the first 0xFF that is neither
        // a stuffed zero nor a restart marker.
        while (i < n) {
            const void *ff = std::memchr(data + i, 0xFF, static_cast<size_t>(n - i));
            if (!ff)
                return false;
            i = static_cast<const unsigned char *>(ff) - data;
            if (i + 1 >= n)
                return false;
            const unsigned char next = data[i + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                i += 2;
            else if (next == 0xFF)
                ++i;
            else
                break;
        }
    }
    return false;
}

} // namespace PictureChecks

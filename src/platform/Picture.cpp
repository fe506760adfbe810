#include "platform/Picture.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstring>

namespace {

// Pictures up to 128 megapixels in 32 bits per pixel; a larger one (or a header that claims
// one) is refused before memory for it is taken.
constexpr int AllocationLimitMB = 512;

// From the last "." to the end, unless a path delimiter or drive colon follows it.
QString extensionWithoutDot(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path[i];
        if (c == u'.')
            return path.mid(i + 1);
        if (c == u'/' || c == u'\\' || c == u':')
            break;
    }
    return {};
}

QByteArray readerFormat(const QString &extension)
{
    const QString e = extension.toLower();
    if (e == u"bmp")
        return "bmp";
    if (e == u"ico")
        return "ico";
    if (e == u"jpg" || e == u"jpeg")
        return "jpeg";
    if (e == u"png")
        return "png";
    if (e == u"gif")
        return "gif";
    return {};   // wmf and emf too: there is no metafile decoder here
}

// The JPEG decoder fills a picture whose data stop early with grey and reports success,
// so the file's structure is walked: the first image's end marker must be present.
bool jpegHasEndMarker(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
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

} // namespace

QImage TPicture::LoadFromFile(const QString &path)
{
    const QString extension = extensionWithoutDot(path);
    const QByteArray format = readerFormat(extension);
    if (format.isEmpty())
        throw Exception(QStringLiteral("拡張子 .%1 の画像形式は処理できません").arg(extension));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(path, file.errorString());

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Qt's own limit (128 MB in this version) would refuse pictures of ordinary cameras.
    QImageReader::setAllocationLimit(AllocationLimitMB);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(AllocationLimitMB) << 20)
        throw Exception(QStringLiteral("画像ファイル \"%1\" は大きすぎて読み込めません。").arg(path));

    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw Exception(QStringLiteral("画像ファイル \"%1\" は壊れているか、画像ではありません。").arg(path));
    if (format == "jpeg" && !jpegHasEndMarker(bytes))
        throw Exception(QStringLiteral("画像ファイル \"%1\" は途中で切れています。").arg(path));
    return image;
}

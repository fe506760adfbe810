#include "platform/pictures/Picture.h"

#include "platform/pictures/ColourPalette.h"
#include "platform/runtime/Exception.h"
#include "platform/pictures/GifCodec.h"
#include "platform/pictures/JpegReader.h"
#include "platform/pictures/PictureChecks.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

using PictureChecks::Fault;

namespace {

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

// The bytes as a device for Qt's readers that remembers whether a reader asked for more than
// there is: Qt's BMP reader stops at the end of a cut file without saying so and leaves the
// missing rows as they were in memory.
class ByteSource : public QIODevice
{
public:
    explicit ByteSource(const QByteArray &bytes) : FBytes(bytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    bool WantedMore() const { return FWantedMore; }
    qint64 size() const override { return FBytes.size(); }

protected:
    qint64 readData(char *data, qint64 wanted) override
    {
        const qint64 n = std::clamp<qint64>(FBytes.size() - pos(), 0, wanted);   // a seek may pass the end
        if (n < wanted)
            FWantedMore = true;
        std::memcpy(data, FBytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &FBytes;
    bool FWantedMore = false;
};

// BMP, PNG and icons through Qt's readers, after the checks that keep their allocations within
// what the data can fill.
Fault readWithQt(const QByteArray &bytes, const QByteArray &format, QImage &image)
{
    const Fault checked = format == "bmp" ? PictureChecks::CheckBmp(bytes)
                          : format == "png" ? PictureChecks::CheckPng(bytes)
                                            : PictureChecks::CheckIco(bytes);
    if (checked != Fault::None)
        return checked;

    // Qt's own limit (128 MB in this version) would refuse pictures of ordinary cameras.
    QImageReader::setAllocationLimit(int(PictureChecks::MaxDecodedBytes >> 20));
    ByteSource source(bytes);
    QImageReader reader(&source, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (PictureChecks::CheckDecodedSize(size.width(), size.height()) != Fault::None)
        return Fault::TooLarge;
    // Qt's BMP reader fills a picture of the right size and format that it is handed: what a
    // run-length BMP skips then stays index 0, never memory left from before.
    if (format == "bmp" && size.width() > 0 && size.height() != 0) {
        image = QImage(size.width(), std::abs(size.height()), reader.imageFormat());
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull())
        return Fault::Damaged;
    if (format == "bmp" && source.WantedMore())
        return Fault::CutOff;
    // Qt's BMP and icon readers take colour indices as they stand, beyond the file's colours
    // too: every use of the picture (painting, shrinking, saving) must find a colour for each.
    image = ColourPalette::WithWholeColourTable(std::move(image));
    return Fault::None;
}

} // namespace

QImage TPicture::LoadFromFile(const QString &path, const TPictureSampler &sampler)
{
    const QString extension = extensionWithoutDot(path);
    if (readerFormat(extension).isEmpty())
        throw Exception(QStringLiteral("拡張子 .%1 の画像形式は処理できません").arg(extension));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(path, file.errorString());
    return LoadFromData(bytes, path, sampler);
}

QImage TPicture::LoadFromData(const QByteArray &bytes, const QString &name, const TPictureSampler &sampler)
{
    const QString extension = extensionWithoutDot(name);
    const QByteArray format = readerFormat(extension);
    if (format.isEmpty())
        throw Exception(QStringLiteral("拡張子 .%1 の画像形式は処理できません").arg(extension));

    QImage image;
    const Fault fault = format == "jpeg" ? JpegReader::Read(bytes, image, sampler)
                        : format == "gif" ? GifCodec::Read(bytes, image)
                                          : readWithQt(bytes, format, image);
    switch (fault) {
    case Fault::None:
        return image;
    case Fault::CutOff:
        throw Exception(QStringLiteral("画像ファイル \"%1\" は途中で切れています。").arg(name));
    case Fault::TooLarge:
        throw Exception(QStringLiteral("画像ファイル \"%1\" は大きすぎて読み込めません。").arg(name));
    case Fault::Damaged:
        break;
    }
    throw Exception(QStringLiteral("画像ファイル \"%1\" は壊れているか、画像ではありません。").arg(name));
}

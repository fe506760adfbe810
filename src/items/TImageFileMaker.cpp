#include "items/TImageFileMaker.h"

#include "common/Tbase64.h"
#include "items/TInputDataMap.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

const QString UnknownFormatMessage = QStringLiteral("拡張子から画像形式が判定できません。");

enum class TargetFormat { Png, Gif, Jpeg, Bmp };

// From the last "." to the end, dot included, unless a path delimiter or drive colon follows.
QString fileExtension(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path[i];
        if (c == u'.')
            return path.mid(i);
        if (c == u'/' || c == u'\\' || c == u':')
            break;
    }
    return {};
}

QString upperAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

TargetFormat targetFormat(const QString &path)
{
    const QString extension = upperAscii(fileExtension(path));
    if (extension == u".PNG")
        return TargetFormat::Png;
    if (extension == u".GIF")
        return TargetFormat::Gif;
    if (extension == u".JPG" || extension == u".JPEG")
        return TargetFormat::Jpeg;
    if (extension == u".BMP")
        return TargetFormat::Bmp;
    // Icons and metafiles are kinds of picture, but none can be made from a bitmap.
    if (extension == u".ICO" || extension == u".EMF")
        throw Exception(QStringLiteral("%1 を %2 に代入することはできません")
                            .arg(u"TBitmap", extension == u".ICO" ? u"TIcon" : u"TMetafile"));
    throw Exception(UnknownFormatMessage);
}

int writeToDevice(GifFileType *gif, const GifByteType *bytes, int count)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char *>(bytes), count));
}

// Qt reads GIF but cannot write it: giflib quantises the colours to a palette of at most 256
// entries and encodes the picture.
void writeGif(QIODevice &device, const QString &path, const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    if (width > 0xFFFF || height > 0xFFFF)
        throw EFCreateError(path, QStringLiteral("GIF の幅と高さは 65535 ピクセルまでです。"));

    const size_t pixels = size_t(width) * size_t(height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        const size_t row = size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            red[row + x] = static_cast<GifByteType>(qRed(line[x]));
            green[row + x] = static_cast<GifByteType>(qGreen(line[x]));
            blue[row + x] = static_cast<GifByteType>(qBlue(line[x]));
        }
    }
    int colourCount = 256;
    GifColorType palette[256] = {};
    if (GifQuantizeBuffer(unsigned(width), unsigned(height), &colourCount, red.data(), green.data(),
                          blue.data(), indices.data(), palette) == GIF_ERROR)
        throw EFCreateError(path, QStringLiteral("GIF の色数を減らせませんでした。"));

    const auto fail = [&path](int error) {
        return EFCreateError(path, QString::fromLatin1(GifErrorString(error)));
    };
    int error = 0;
    GifFileType *gif = EGifOpen(&device, writeToDevice, &error);
    if (!gif)
        throw fail(error);
    // Closing also frees the file structure; a failure of its own counts only when the
    // writing went well so far.
    struct Closer {
        GifFileType *gif;
        int *error;
        bool close()
        {
            GifFileType *g = std::exchange(gif, nullptr);
            return EGifCloseFile(g, error) == GIF_OK;
        }
        ~Closer()
        {
            if (gif)
                EGifCloseFile(gif, nullptr);
        }
    } closer{gif, &error};

    // The palette of the file holds a power of two of colours.
    int mapSize = 2;
    while (mapSize < colourCount)
        mapSize *= 2;
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
        GifMakeMapObject(mapSize, palette), GifFreeMapObject);
    if (!map)
        throw fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    if (EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR)
        throw fail(gif->Error);
    for (int y = 0; y < height; ++y) {
        if (EGifPutLine(gif, indices.data() + size_t(y) * size_t(width), width) == GIF_ERROR)
            throw fail(gif->Error);
    }
    if (!closer.close())
        throw fail(error);
}

void writeWithQt(QIODevice &device, const QString &path, const QImage &picture, TargetFormat format)
{
    QImageWriter writer(&device, format == TargetFormat::Png   ? "png"
                                 : format == TargetFormat::Bmp ? "bmp"
                                                               : "jpeg");
    QImage image = picture;
    if (format == TargetFormat::Jpeg) {
        writer.setQuality(90);
        writer.setProgressiveScanWrite(false);
        // Grey pictures too are written as colour JPEG.
        image = picture.convertToFormat(QImage::Format_RGB32);
    }
    if (!writer.write(image))
        throw EFCreateError(path, writer.errorString());
}

} // namespace

void TImageFileMaker::SaveGraphicToFile(const QString &path, const QImage &picture)
{
    const TargetFormat format = targetFormat(path);
    if (picture.isNull())
        throw Exception(QStringLiteral("幅または高さが 0 の画像は保存できません。"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(path, file.errorString());
    if (format == TargetFormat::Gif)
        writeGif(file, path, picture);
    else
        writeWithQt(file, path, picture, format);
    if (!file.commit())
        throw EFCreateError(path, file.errorString());
}

QStringList TImageFileMaker::MakeImageFiles(const TOutputDataMap &map, const QString &folder)
{
    for (const auto &[name, output] : map) {
        if (!output->FileName.isEmpty() && !output->FileData.isEmpty()
            && !IsPlainFileName(output->FileName))
            throw Exception(QStringLiteral("画像ファイル名 \"%1\" は使えません。フォルダーを含まないファイル名を指定してください。")
                                .arg(output->FileName));
    }
    QStringList paths;
    for (const auto &[name, output] : map) {
        if (output->FileName.isEmpty() || output->FileData.isEmpty())
            continue;
        const QString path = folder + output->FileName;
        WriteBase64File(path, output->FileData);
        paths.append(path);
    }
    return paths;
}

void TImageFileMaker::WriteBase64File(const QString &path, const QString &base64)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(path, file.errorString());
    try {
        TBase64::DecodeToStream(file, CodePage::FromUnicode(base64, CodePage::SystemAnsi()));
    } catch (const Exception &e) {
        throw EFCreateError(path, e.Message());
    }
    if (!file.commit())
        throw EFCreateError(path, file.errorString());
}

bool TImageFileMaker::IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"."
           && name != u"..";
}

/*
 * Saves pictures and decoded Base64 outputs to files. SaveGraphicToFile picks a format from the
 * path's extension, then write() checks the encoder limits and hands the picture to GifCodec,
 * BmpWriter or QImageWriter. MakeImageFiles checks every output's file name before calling
 * WriteBase64File for each. Every file goes through QSaveFile, so a failure before commit leaves
 * any existing file as it was.
 */
#include "items/TImageFileMaker.h"

#include "common/Tbase64.h"
#include "items/TInputDataMap.h"
#include "platform/pictures/BmpWriter.h"
#include "platform/text/CodePage.h"
#include "platform/pictures/ColourPalette.h"
#include "platform/runtime/Exception.h"
#include "platform/pictures/GifCodec.h"

#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString UnknownFormatMessage = QStringLiteral("拡張子から画像形式が判定できません。");

enum class TargetFormat { Png, Gif, Jpeg, Bmp };

// From the last "." to the end, dot included, unless a path delimiter or drive colon follows.
QString fileExtension(const QString &path)
{
    // Scans backwards: "a.b/c" stops at "/" and gives an empty text, while "pic.tar.png" gives
    // ".png".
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
    // Only a to z are folded, so "x.Png" yields ".PNG" while every other character stays as it is.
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

// Largest sides the encoders take: libjpeg's, and libpng's default limit.
constexpr int MaxJpegSide = 65500;
constexpr int MaxPngSide = 1000000;

QString formatName(TargetFormat format)
{
    return format == TargetFormat::Png ? QStringLiteral("PNG")
           : format == TargetFormat::Gif ? QStringLiteral("GIF")
           : format == TargetFormat::Jpeg ? QStringLiteral("JPEG")
                                          : QStringLiteral("BMP");
}

// Writes the picture to the file; returns an empty text, or why it could not be written.
// Every picture that loads can be written: palettes are completed first, JPEG gets 32-bit
// colour, and a BMP keeps the picture's own pixel format (palette pictures stay palette ones,
// pictures with alpha 32-bit with alpha).
QString write(QFileDevice &file, const QImage &picture, TargetFormat format)
{
    const QImage image = ColourPalette::WithWholeColourTable(picture);
    // The longer side decides: a 70000 by 10 picture is too wide for JPEG but not for PNG.
    const int side = std::max(image.width(), image.height());
    // GIF is handed over before the side checks, so those checks apply only to JPEG and PNG.
    if (format == TargetFormat::Gif)
        return GifCodec::Write(file, image);
    if (format == TargetFormat::Jpeg && side > MaxJpegSide)
        return QStringLiteral("JPEG の幅と高さは %1 ピクセルまでです。").arg(MaxJpegSide);
    if (format == TargetFormat::Png && side > MaxPngSide)
        return QStringLiteral("PNG の幅と高さは %1 ピクセルまでです。").arg(MaxPngSide);
    // Only direct-colour pictures with alpha take this path; palette pictures, even with
    // transparent entries, go to QImageWriter as BMP.
    if (format == TargetFormat::Bmp && image.hasAlphaChannel() && image.colorCount() == 0)
        return BmpWriter::WriteWithAlpha(file, image);

    QImageWriter writer(&file, format == TargetFormat::Png ? "png" : format == TargetFormat::Bmp ? "bmp" : "jpeg");
    if (format == TargetFormat::Jpeg) {
        writer.setQuality(90);
        writer.setProgressiveScanWrite(false);
    }
    // Grey pictures too are written as colour JPEG.
    if (writer.write(format == TargetFormat::Jpeg ? image.convertToFormat(QImage::Format_RGB32) : image))
        return {};
    // The reason given prefers the writer's own error, then the file's, then a message naming the
    // format.
    if (writer.error() != QImageWriter::UnknownError)
        return writer.errorString();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return QStringLiteral("画像を %1 形式で書き込めませんでした。").arg(formatName(format));
}

} // namespace

void TImageFileMaker::SaveGraphicToFile(const QString &path, const QImage &picture)
{
    // The format is settled first, so an unknown extension throws before the picture is looked at
    // and before any file is opened.
    const TargetFormat format = targetFormat(path);
    if (picture.isNull())
        throw Exception(QStringLiteral("幅または高さが 0 の画像は保存できません。"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(path, file.errorString());
    if (const QString failure = write(file, picture, format); !failure.isEmpty())
        throw EFCreateError(path, failure);
    // Only commit replaces the target; when a throw comes first, the QSaveFile is destroyed
    // uncommitted and its temporary data is discarded.
    if (!file.commit())
        throw EFCreateError(path, file.errorString());
}

QStringList TImageFileMaker::MakeImageFiles(const TOutputDataMap &map, const QString &folder)
{
    // A first pass over the whole map, so that one bad name stops the call before any file exists.
    for (const auto &[name, output] : map) {
        if (!output->FileName.isEmpty() && !output->FileData.isEmpty()
            && !IsPlainFileName(output->FileName))
            throw Exception(QStringLiteral("画像ファイル名 \"%1\" は使えません。フォルダーを含まないファイル名を指定してください。")
                                .arg(output->FileName));
    }
    QStringList paths;
    for (const auto &[name, output] : map) {
        // Outputs lacking a name or data are skipped and add no path.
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
        // The Base64 text is turned into bytes in the system code page before decoding; a decoding
        // failure is rethrown as EFCreateError for this path, and the uncommitted file is dropped.
        TBase64::DecodeToStream(file, CodePage::FromUnicode(base64, CodePage::SystemAnsi()));
    } catch (const Exception &e) {
        throw EFCreateError(path, e.Message());
    }
    if (!file.commit())
        throw EFCreateError(path, file.errorString());
}

bool TImageFileMaker::IsPlainFileName(const QString &name)
{
    // "a.png" passes; "sub/a.png", "..\a.png" and ".." do not.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"."
           && name != u"..";
}

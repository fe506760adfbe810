/*
 * Tests TImageFileMaker. SaveGraphicToFile chooses an image format from a file's extension and
 * writes a QImage, WriteBase64File decodes text into a file, and MakeImageFiles writes the
 * pictures held in a TOutputDataMap into a folder. Before each test function and data row, init
 * creates a fresh temporary folder. Each test writes through the maker, then reads the result back
 * with QImageReader, TPicture::LoadFromFile or the raw bytes. The checks cover formats, exact
 * pixels, JPEG and BMP header fields, and the Exception messages for refused names, empty or
 * oversized pictures and unwritable paths. The helpers build test pictures, including a
 * many-coloured gradient and a bitmap written byte by byte.
 */
#include "common/Tbase64.h"
#include "items/TInputDataMap.h"
#include "platform/runtime/Exception.h"
#include "platform/pictures/Picture.h"
#include "items/TImageFileMaker.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// More than 256 colours, so that a GIF must reduce them.
QImage gradient(int width = 64, int height = 64)
{
    // Red steps by 4 along x and green by 4 along y, and each wraps at 64 pixels. So a 64 by 64
    // picture has 4096 distinct colours; for example, pixel (10, 5) is (40, 20, 30).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 4 % 256, y * 4 % 256, (x + y) * 2 % 256));
    }
    return image;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so it never matches a non-empty
    // expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // qFatal stops the whole run, since later checks on a partly written file would mean nothing.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
}

// The JPEG's markers up to the first scan: the frame kind and the first quantisation value.
struct JpegFacts {
    int frameMarker = 0;   // 0xC0 baseline, 0xC2 progressive
    int components = 0;
    int firstQuantValue = -1;
};

// Walks the JPEG segments after the two-byte start marker. Each segment is 0xFF, a marker byte and
// a big-endian length that counts itself but not the marker, so the next one starts at i + 2 +
// length; a segment at 20 with length 67 is followed by one at 89.
JpegFacts jpegFacts(const QByteArray &bytes)
{
    JpegFacts facts;
    const auto *d = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype i = 2;
    while (i + 4 <= bytes.size() && d[i] == 0xFF) {
        const int marker = d[i + 1];
        const int length = (d[i + 2] << 8) | d[i + 3];
        if (marker == 0xDB && facts.firstQuantValue < 0)
            facts.firstQuantValue = d[i + 5];
        if (marker >= 0xC0 && marker <= 0xC2) {
            facts.frameMarker = marker;
            // In a start-of-frame segment, precision, height and width take five bytes after the
            // length, so the component count follows them.
            facts.components = d[i + 9];
        }
        if (marker == 0xDA)
            break;
        i += 2 + length;
    }
    return facts;
}

// A bitmap of `colours` written by hand, with its rows bottom up as stored.
QByteArray bmpFile(int width, int height, int bitsPerPixel, int colours, const QByteArray &rows)
{
    // Writes `value` little-endian in `size` bytes; le(62, 4) gives 3E 00 00 00.
    const auto le = [](quint32 value, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char(value >> (8 * i)));
        return bytes;
    };
    QByteArray palette;
    for (int i = 0; i < colours; ++i)
        palette += QByteArray(1, char(i * 16)) + char(255 - i * 16) + char(i * 8) + '\0';
    // Pixels start after the 14-byte file header, the 40-byte info header and the palette. With
    // two colours that is 62.
    const quint32 offset = 14 + 40 + quint32(palette.size());
    // File size, reserved, pixel offset, then the info header: its size, the width, a positive
    // height for bottom-up rows, 1 plane, the bit depth, no compression, the pixel data size, two
    // zero resolutions, the colours used and zero important colours. The caller must pad each row
    // to a multiple of 4 bytes.
    return "BM" + le(offset + quint32(rows.size()), 4) + le(0, 4) + le(offset, 4) + le(40, 4) + le(quint32(width), 4)
           + le(quint32(height), 4) + le(1, 2) + le(quint32(bitsPerPixel), 2) + le(0, 4) + le(quint32(rows.size()), 4)
           + le(0, 4) + le(0, 4) + le(quint32(colours), 4) + le(0, 4) + palette + rows;
}

template<typename Call>
QString messageOf(Call call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.Message();
    }
    // A call that throws nothing yields a text no expected message equals, so the comparison fails
    // with a readable value. Only Exception is caught.
    return QStringLiteral("(no exception)");
}

} // namespace

class TestImageFileMaker : public QObject
{
    Q_OBJECT

private:
    // Replaced by init before every test function and data row. The previous temporary folder goes
    // with it, so files never carry over from one row to the next.
    std::unique_ptr<QTemporaryDir> FDir;

    QString path(const QString &name) const { return FDir->filePath(name); }

private slots:
    void init() { FDir = std::make_unique<QTemporaryDir>(); }

    // The case of the extension does not matter, both jpg and jpeg mean JPEG, and only the last
    // extension counts: a.tar.png is a PNG.
    void saveByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");

        QTest::newRow(".png") << "a.png" << QByteArray("png");
        QTest::newRow(".PNG") << "a.PNG" << QByteArray("png");
        QTest::newRow(".gif") << "a.gif" << QByteArray("gif");
        QTest::newRow(".jpg") << "a.jpg" << QByteArray("jpeg");
        QTest::newRow(".JPG") << "a.JPG" << QByteArray("jpeg");
        QTest::newRow(".jpeg") << "a.jpeg" << QByteArray("jpeg");
        QTest::newRow(".Jpeg") << "a.Jpeg" << QByteArray("jpeg");
        QTest::newRow(".bmp") << "a.bmp" << QByteArray("bmp");
        QTest::newRow("two dots") << "a.tar.png" << QByteArray("png");
    }

    void saveByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);

        TImageFileMaker::SaveGraphicToFile(path(name), gradient());
        QImageReader reader(path(name));   // judged by content
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), QSize(64, 64));
        // Only lossless formats are compared pixel by pixel. JPEG is lossy, and GIF cuts the
        // gradient to 256 colours.
        if (format == "png" || format == "bmp")
            QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), gradient());
    }

    // An unknown extension, no dot, a trailing dot, a picture extension that is not last, or a dot
    // only in the folder's name all give the same message. .ico and .emf are refused with messages
    // of their own.
    void refusedBeforeAnyFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");

        const QString unknown = QStringLiteral("拡張子から画像形式が判定できません。");
        QTest::newRow(".tif") << "a.tif" << unknown;
        QTest::newRow("no extension") << "picture" << unknown;
        QTest::newRow("bare dot") << "picture." << unknown;
        QTest::newRow("picture extension before another") << "a.png.txt" << unknown;
        QTest::newRow("dot only in the folder name") << "dir.png/picture" << unknown;
        QTest::newRow(".ico") << "a.ico" << QStringLiteral("TBitmap を TIcon に代入することはできません");
        QTest::newRow(".ICO") << "a.ICO" << QStringLiteral("TBitmap を TIcon に代入することはできません");
        QTest::newRow(".emf") << "a.emf" << QStringLiteral("TBitmap を TMetafile に代入することはできません");
    }

    void refusedBeforeAnyFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);

        // The folder dir.png is made so that this row's parent folder exists, so the refusal must
        // come from the extension and not from a missing folder.
        QDir(FDir->path()).mkpath("dir.png");
        QCOMPARE(messageOf([&] { TImageFileMaker::SaveGraphicToFile(path(name), gradient()); }), message);
        // A refused name leaves no file behind, not even an empty one.
        QVERIFY(!QFileInfo::exists(path(name)));
    }

    void emptyPictureRefused()
    {
        // A null QImage has zero width and height.
        const QString message = messageOf([&] { TImageFileMaker::SaveGraphicToFile(path("a.png"), QImage()); });
        QCOMPARE(message, QStringLiteral("幅または高さが 0 の画像は保存できません。"));
        QVERIFY(!QFileInfo::exists(path("a.png")));
    }

    void jpegIsBaselineQuality90Colour()
    {
        // A grey source shows whether the writer keeps one component or writes colour.
        QImage grey(32, 32, QImage::Format_Grayscale8);
        grey.fill(128);
        TImageFileMaker::SaveGraphicToFile(path("grey.jpg"), grey);
        const JpegFacts facts = jpegFacts(readAll(path("grey.jpg")));
        QCOMPARE(facts.frameMarker, 0xC0);   // baseline, not progressive
        QCOMPARE(facts.components, 3);       // colour even for a grey picture
        // Quality 90 scales the standard luminance table by 20 %: its first entry 16 becomes 3.
        QCOMPARE(facts.firstQuantValue, 3);
    }

    // More colours than a GIF holds: a palette of full 8-bit colours made for the picture, each
    // pixel on its nearest palette colour, pure black and white exact.
    void gifPaletteMadeForManyColours()
    {
        // At 100 by 80 the gradient has many colours. One pure black and one pure white pixel are
        // planted to check they survive exactly.
        QImage picture = gradient(100, 80);
        picture.setPixel(3, 4, qRgb(0, 0, 0));
        picture.setPixel(50, 60, qRgb(255, 255, 255));
        TImageFileMaker::SaveGraphicToFile(path("many.gif"), picture);

        const QImage reopened = TPicture::LoadFromFile(path("many.gif"));
        QCOMPARE(reopened.size(), QSize(100, 80));
        const QList<QRgb> palette = reopened.colorTable();
        // More than 16 entries shows the palette is made for the picture rather than taken from a
        // small fixed set.
        QVERIFY2(palette.size() > 16 && palette.size() <= 256, qPrintable(QString::number(palette.size())));
        const auto distance = [](QRgb a, QRgb b) {
            const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
            return r * r + g * g + bl * bl;
        };
        qint64 error = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb source = picture.pixel(x, y);
                const QRgb written = reopened.pixel(x, y);
                for (const QRgb colour : palette)
                    QVERIFY(distance(source, written) <= distance(source, colour));
                error += std::abs(qRed(source) - qRed(written)) + std::abs(qGreen(source) - qGreen(written))
                         + std::abs(qBlue(source) - qBlue(written));
            }
        }
        QCOMPARE(reopened.pixel(3, 4), qRgb(0, 0, 0));
        QCOMPARE(reopened.pixel(50, 60), qRgb(255, 255, 255));
        // The palette is made from the picture: on average each pixel stays near its own colour.
        const double meanError = double(error) / (3.0 * 100 * 80);
        QVERIFY2(meanError < 6, qPrintable(QString::number(meanError)));
    }

    // 256 colours or fewer come back exactly, white as white.
    void gifKeepsColoursExact_data()
    {
        QTest::addColumn<QImage>("picture");

        const QRgb four[4] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 40), qRgb(20, 90, 250)};
        QImage few(40, 30, QImage::Format_RGB32);
        QImage all(32, 16, QImage::Format_RGB32);
        for (int y = 0; y < few.height(); ++y) {
            for (int x = 0; x < few.width(); ++x)
                few.setPixel(x, y, four[(x / 10 + y / 10) % 4]);
        }
        for (int i = 0; i < 256; ++i)
            all.setPixel(i % 32, i / 32 * 2, qRgb(i, 255 - i, (i * 7) % 256));
        for (int y = 1; y < all.height(); y += 2)
            std::memcpy(all.scanLine(y), all.constScanLine(y - 1), size_t(all.bytesPerLine()));
        QImage palette(20, 10, QImage::Format_Indexed8);
        // The palette holds a duplicate entry and a near-white one, and both must come back as
        // they are.
        palette.setColorTable({qRgb(255, 255, 255), qRgb(1, 2, 3), qRgb(1, 2, 3), qRgb(250, 251, 252)});
        for (int y = 0; y < palette.height(); ++y) {
            for (int x = 0; x < palette.width(); ++x)
                palette.setPixel(x, y, uint((x + y) % 4));
        }
        QTest::newRow("four colours") << few;
        QTest::newRow("256 colours") << all;
        QTest::newRow("palette picture") << palette;
        QTest::newRow("grey levels") << gradient().convertToFormat(QImage::Format_Grayscale8);
    }

    void gifKeepsColoursExact()
    {
        QFETCH(QImage, picture);

        TImageFileMaker::SaveGraphicToFile(path("few.gif"), picture);
        const QImage reopened = TPicture::LoadFromFile(path("few.gif"));
        // Both sides are converted to RGB32, so only the colours are compared and not the stored
        // format.
        QCOMPARE(reopened.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
    }

    // A BMP in the picture's own pixel format, read back exactly.
    void bmpKeepsPixelFormat_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("bitsPerPixel");

        QImage mono(13, 7, QImage::Format_Mono);
        mono.setColorTable({qRgb(10, 20, 30), qRgb(200, 210, 220)});
        QImage sixteen(13, 7, QImage::Format_Indexed8);
        QImage many(13, 7, QImage::Format_Indexed8);
        QList<QRgb> colours;
        for (int i = 0; i < 200; ++i)
            colours.append(qRgb(i, 255 - i, i / 2));
        sixteen.setColorTable(colours.mid(0, 16));
        many.setColorTable(colours);
        QImage alpha(13, 7, QImage::Format_ARGB32);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 13; ++x) {
                // Fills all four pictures in one pass. The index patterns keep inside each
                // palette: 2, 16 and 200 entries.
                mono.setPixel(x, y, uint((x + y) % 2));
                sixteen.setPixel(x, y, uint((x * y) % 16));
                many.setPixel(x, y, uint((x * 13 + y) % 200));
                alpha.setPixel(x, y, qRgba(x * 19, y * 30, 77, (x * y * 11) % 256));
            }
        }
        // The expected depth follows the picture: 2 colours give 1 bit, 16 give 4, 200 and grey
        // give 8, colour without alpha 24, and colour with alpha 32.
        QTest::newRow("1-bit palette") << mono << 1;
        QTest::newRow("16-colour palette") << sixteen << 4;
        QTest::newRow("200-colour palette") << many << 8;
        QTest::newRow("grey levels") << gradient(13, 7).convertToFormat(QImage::Format_Grayscale8) << 8;
        QTest::newRow("colour") << gradient(13, 7) << 24;
        QTest::newRow("colour with alpha") << alpha << 32;
    }

    void bmpKeepsPixelFormat()
    {
        QFETCH(QImage, picture);
        QFETCH(int, bitsPerPixel);

        TImageFileMaker::SaveGraphicToFile(path("a.bmp"), picture);
        const QByteArray bytes = readAll(path("a.bmp"));
        // Byte 28 is the low byte of the bit depth: 14 bytes of file header plus 14 bytes into the
        // info header.
        QCOMPARE(int(uchar(bytes[28])), bitsPerPixel);
        const QImage reopened = TPicture::LoadFromFile(path("a.bmp"));
        // The alpha picture must keep its alpha channel, and the others must not gain one.
        QCOMPARE(reopened.hasAlphaChannel(), picture.hasAlphaChannel());
        QCOMPARE(reopened.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
    }

    // Pictures that load also save, in every format: a 1-bit bitmap that declares 16 colours,
    // a palette picture whose pixels use indices beyond its colours.
    void loadedPictureSaves_data()
    {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("target");

        // 1 bit per pixel, but 16 colours declared, as some programs write.
        const QByteArray monoSixteen = readAll(QStringLiteral(SITEWICK_TEST_DATA "/one-bit-sixteen-colours.bmp"));
        // Two colours, pixels 0 to 7.
        const QByteArray beyond = bmpFile(8, 2, 8, 2, QByteArray::fromHex("0001020304050607" "0706050403020100"));
        // Every source is saved to each of the four formats, giving eight rows.
        for (const char *target : {"a.png", "a.gif", "a.bmp", "a.jpg"}) {
            QTest::addRow("1-bit bmp of 16 colours to %s", target) << "mono.bmp" << monoSixteen << QString(target);
            QTest::addRow("indices beyond the colours to %s", target) << "beyond.bmp" << beyond << QString(target);
        }
    }

    void loadedPictureSaves()
    {
        QFETCH(QString, sourceName);
        QFETCH(QByteArray, source);
        QFETCH(QString, target);

        writeAll(path(sourceName), source);
        const QImage picture = TPicture::LoadFromFile(path(sourceName));
        TImageFileMaker::SaveGraphicToFile(path(target), picture);
        const QImage reopened = TPicture::LoadFromFile(path(target));
        QCOMPARE(reopened.size(), picture.size());
        // JPEG is lossy, so for it only the size is checked.
        if (!target.endsWith(u".jpg"))
            QCOMPARE(reopened.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
    }

    void failedSaveNamesItsCause()
    {
        // One pixel wider than the 65500 named in the message.
        const QImage wide(65501, 1, QImage::Format_RGB32);
        const QString message = messageOf([&] { TImageFileMaker::SaveGraphicToFile(path("wide.jpg"), wide); });
        QCOMPARE(message, QStringLiteral("ファイル \"%1\" を作成できません。JPEG の幅と高さは 65500 ピクセルまでです。")
                              .arg(path("wide.jpg")));
        // The failed save leaves no file behind.
        QVERIFY(!QFileInfo::exists(path("wide.jpg")));
    }

    void replacesExistingFile()
    {
        // A longer existing file must be replaced whole; reading it back gives exactly the new
        // picture.
        writeAll(path("a.png"), QByteArray(100000, 'x'));
        TImageFileMaker::SaveGraphicToFile(path("a.png"), gradient());
        QCOMPARE(TPicture::LoadFromFile(path("a.png")).convertToFormat(QImage::Format_RGB32), gradient());
    }

    void unwritablePath()
    {
        // The folder `missing` is never created. Only the start of the message is checked, since
        // the cause appended after it may vary.
        const QString target = path("missing/a.png");
        const QString message = messageOf([&] { TImageFileMaker::SaveGraphicToFile(target, gradient()); });
        QVERIFY2(message.startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(target)), qPrintable(message));
    }

    void writeBase64File_data()
    {
        QTest::addColumn<QString>("base64");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("whole groups") << "QUJD" << QByteArray("ABC");
        QTest::newRow("padding") << "QQ==" << QByteArray("A");
        QTest::newRow("zero bytes kept") << "AAEAAg==" << QByteArray("\0\1\0\2", 4);
        // Text after the first padding is ignored.
        QTest::newRow("stops at the padding") << "QQ==QUJD" << QByteArray("A");
        QTest::newRow("empty text, empty file") << "" << QByteArray();
    }

    void writeBase64File()
    {
        QFETCH(QString, base64);
        QFETCH(QByteArray, bytes);

        writeAll(path("out.bin"), QByteArray(64, 'x'));   // a longer file is replaced whole
        TImageFileMaker::WriteBase64File(path("out.bin"), base64);
        QCOMPARE(readAll(path("out.bin")), bytes);
    }

    void makeImageFiles()
    {
        const QByteArray first("\x89PNG first\0bytes", 16);
        const QByteArray second("second picture");
        TOutputDataMap map;
        const auto add = [&map](const QString &name, const QString &fileName, const QByteArray &bytes) {
            // Encodes the bytes with TBase64 and inserts them under `name`, passing fileName for
            // both name arguments.
            InsertOutputData(map, name, std::make_unique<TOutputData>(fileName, fileName, QString::fromLatin1(TBase64::Encode(bytes))));
        };
        add("b_image", "same.png", second);   // sorts after a_image: its file wins
        add("a_image", "same.png", first);
        add("c_empty", "empty.png", QByteArray());   // a 0-byte picture: no file
        add("d_text", "", "text");
        add("e_own", "own.gif", first);
        InsertOutputData(map, "f_plain", std::make_unique<TOutputData>("text only", "", ""));

        const QString folder = FDir->path() + '/';
        const QStringList paths = TImageFileMaker::MakeImageFiles(map, folder);
        // One path for each file written, in key order (a_image, b_image, e_own), with the
        // repeated name listed twice. The empty picture and the entries with no file name give no
        // path.
        QCOMPARE(paths, QStringList({folder + "same.png", folder + "same.png", folder + "own.gif"}));
        QCOMPARE(readAll(folder + "same.png"), second);
        QCOMPARE(readAll(folder + "own.gif"), first);
        // Only two files exist: nothing is written for the empty picture or for the text entries.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"own.gif", "same.png"}));
    }

    void makeImageFilesStaysInFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        // A name with a folder part, either slash, or one that is . or .. is refused.
        QTest::newRow("parent folder") << "../escaped.png";
        QTest::newRow("sub folder") << "sub/a.png";
        QTest::newRow("backslash") << "sub\\a.png";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    void makeImageFilesStaysInFolder()
    {
        QFETCH(QString, fileName);

        // gen/sub exists so that "sub/a.png" would have somewhere to go if it were not refused.
        // "../escaped.png" would land in the temporary folder itself.
        QDir(FDir->path()).mkpath("gen/sub");
        const QString folder = FDir->filePath("gen") + '/';
        TOutputDataMap map;
        // This valid entry sorts before the bad one, yet must not be written either, because the
        // names are checked before any file is made.
        InsertOutputData(map, "a", std::make_unique<TOutputData>("a.png", "a.png", "QUJD"));
        InsertOutputData(map, "b", std::make_unique<TOutputData>(fileName, fileName, "QUJD"));

        QCOMPARE(messageOf([&] { TImageFileMaker::MakeImageFiles(map, folder); }),
                 QStringLiteral("画像ファイル名 \"%1\" は使えません。フォルダーを含まないファイル名を指定してください。").arg(fileName));
        // Refused before anything is written, inside the folder or out of it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(folder + "sub").entryList(QDir::Files), QStringList());
        QVERIFY(!QFileInfo::exists(FDir->filePath("escaped.png")));
    }
};

QTEST_GUILESS_MAIN(TestImageFileMaker)
#include "tst_imagefilemaker.moc"

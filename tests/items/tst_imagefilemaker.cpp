#include "common/Tbase64.h"
#include "items/TInputDataMap.h"
#include "platform/Exception.h"
#include "platform/Picture.h"
#include "items/TImageFileMaker.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// More than 256 colours, so that a GIF must reduce them.
QImage gradient(int width = 64, int height = 64)
{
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
}

// The JPEG's markers up to the first scan: the frame kind and the first quantisation value.
struct JpegFacts {
    int frameMarker = 0;   // 0xC0 baseline, 0xC2 progressive
    int components = 0;
    int firstQuantValue = -1;
};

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
            facts.components = d[i + 9];
        }
        if (marker == 0xDA)
            break;
        i += 2 + length;
    }
    return facts;
}

template<typename Call>
QString messageOf(Call call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}

} // namespace

class TestImageFileMaker : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FDir;

    QString path(const QString &name) const { return FDir->filePath(name); }

private slots:
    void init() { FDir = std::make_unique<QTemporaryDir>(); }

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
        if (format == "png" || format == "bmp")
            QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), gradient());
    }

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

        QDir(FDir->path()).mkpath("dir.png");
        QCOMPARE(messageOf([&] { TImageFileMaker::SaveGraphicToFile(path(name), gradient()); }), message);
        QVERIFY(!QFileInfo::exists(path(name)));
    }

    void emptyPictureRefused()
    {
        const QString message = messageOf([&] { TImageFileMaker::SaveGraphicToFile(path("a.png"), QImage()); });
        QCOMPARE(message, QStringLiteral("幅または高さが 0 の画像は保存できません。"));
        QVERIFY(!QFileInfo::exists(path("a.png")));
    }

    void jpegIsBaselineQuality90Colour()
    {
        QImage grey(32, 32, QImage::Format_Grayscale8);
        grey.fill(128);
        TImageFileMaker::SaveGraphicToFile(path("grey.jpg"), grey);
        const JpegFacts facts = jpegFacts(readAll(path("grey.jpg")));
        QCOMPARE(facts.frameMarker, 0xC0);   // baseline, not progressive
        QCOMPARE(facts.components, 3);       // colour even for a grey picture
        // Quality 90 scales the standard luminance table by 20 %: its first entry 16 becomes 3.
        QCOMPARE(facts.firstQuantValue, 3);
    }

    void gifHasAtMost256Colours()
    {
        const QImage picture = gradient(100, 80);
        TImageFileMaker::SaveGraphicToFile(path("many.gif"), picture);

        const QImage reopened = TPicture::LoadFromFile(path("many.gif")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(reopened.size(), QSize(100, 80));
        QSet<QRgb> colours;
        qint64 error = 0;
        for (int y = 0; y < reopened.height(); ++y) {
            for (int x = 0; x < reopened.width(); ++x) {
                const QRgb a = reopened.pixel(x, y);
                const QRgb b = picture.pixel(x, y);
                colours.insert(a);
                error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        }
        QVERIFY2(colours.size() > 16 && colours.size() <= 256, qPrintable(QString::number(colours.size())));
        // The palette is made from the picture: on average each pixel stays near its own colour.
        const double meanError = double(error) / (3.0 * 100 * 80);
        QVERIFY2(meanError < 12, qPrintable(QString::number(meanError)));
    }

    void gifKeepsFewColours()
    {
        const QRgb palette[4] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 40), qRgb(20, 90, 250)};
        QImage picture(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, palette[(x / 10 + y / 10) % 4]);
        }
        TImageFileMaker::SaveGraphicToFile(path("few.gif"), picture);

        // The quantiser works on 5 bits per channel, so a colour may move by less than 8.
        const QImage reopened = TPicture::LoadFromFile(path("few.gif")).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = reopened.pixel(x, y);
                const QRgb b = picture.pixel(x, y);
                QVERIFY(std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8
                        && std::abs(qBlue(a) - qBlue(b)) < 8);
            }
        }
    }

    void replacesExistingFile()
    {
        writeAll(path("a.png"), QByteArray(100000, 'x'));
        TImageFileMaker::SaveGraphicToFile(path("a.png"), gradient());
        QCOMPARE(TPicture::LoadFromFile(path("a.png")).convertToFormat(QImage::Format_RGB32), gradient());
    }

    void unwritablePath()
    {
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
        QCOMPARE(paths, QStringList({folder + "same.png", folder + "same.png", folder + "own.gif"}));
        QCOMPARE(readAll(folder + "same.png"), second);
        QCOMPARE(readAll(folder + "own.gif"), first);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"own.gif", "same.png"}));
    }

    void makeImageFilesStaysInFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folder") << "../escaped.png";
        QTest::newRow("sub folder") << "sub/a.png";
        QTest::newRow("backslash") << "sub\\a.png";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    void makeImageFilesStaysInFolder()
    {
        QFETCH(QString, fileName);

        QDir(FDir->path()).mkpath("gen/sub");
        const QString folder = FDir->filePath("gen") + '/';
        TOutputDataMap map;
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

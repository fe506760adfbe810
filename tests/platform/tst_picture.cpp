/*
 * Tests TPicture::LoadFromFile, which picks the decoder from the file extension and reports every
 * failure as an Exception whose message is compared exactly, with the file path filled in. Each
 * test encodes a generated picture with QImageWriter, writes it under a chosen name into a
 * temporary directory, then loads it back or expects a refusal. PNG bytes are also assembled by
 * hand, with a chunk builder and a CRC-32, to produce a header claiming a huge picture backed by
 * almost no data.
 */
#include "platform/Exception.h"
#include "platform/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage testPicture()
{
    // Each channel changes with x or y, so a shifted or flipped row changes pixels; x*4 reaches
    // 252 and y*5 reaches 235, both within 0..255.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 255));
    }
    return image;
}

// Sets QImageWriter's progressive-scan option, which the JPEG writer uses; qFatal stops the whole
// run if a format cannot be encoded.
QByteArray encode(const QImage &image, const QByteArray &format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode the test picture");
    return bytes;
}

// Most significant byte first, as PNG stores lengths and sizes; 30000 becomes the bytes 00 00 75
// 30.
QByteArray bigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// Bitwise CRC-32 with the reflected polynomial, as PNG requires. 0u - (crc & 1u) is all ones when
// the low bit is set and zero otherwise, so the polynomial is XORed in only for odd values.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes) {
        crc ^= static_cast<unsigned char>(b);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data only, while the CRC covers the type and the data.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    return bigEndian(quint32(data.size())) + body + bigEndian(crc32(body));
}

// A valid PNG header for a 30000 x 30000 RGB picture with a few bytes of image data:
// decoding it whole would need 3.6 GB.
QByteArray hugePngHeader()
{
    // qCompress puts a 4-byte uncompressed length in front of the zlib stream, which mid(4)
    // strips.
    const QByteArray compressed = qCompress(QByteArray(1000, '\0')).mid(4);   // zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
           + pngChunk("IHDR", bigEndian(30000) + bigEndian(30000) + QByteArray("\x08\x02\x00\x00\x00", 5))
           + pngChunk("IDAT", compressed) + pngChunk("IEND", {});
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private:
    // Shared by every test in the object; WriteOnly truncates, so a name used twice holds the
    // later bytes.
    QTemporaryDir FDir;

    // Any open failure or short write aborts the run, so a test never loads a partial file by
    // accident.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }

private slots:
    void loadsByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");

        QTest::newRow("png") << "a.png" << QByteArray("png");
        QTest::newRow("PNG") << "b.PNG" << QByteArray("png");
        QTest::newRow("jpg") << "c.jpg" << QByteArray("jpeg");
        QTest::newRow("JPEG") << "d.JPEG" << QByteArray("jpeg");
        QTest::newRow("bmp") << "e.Bmp" << QByteArray("bmp");
        QTest::newRow("ico") << "f.ico" << QByteArray("ico");
        QTest::newRow("dot in folder name") << "g.dir.x/h.png" << QByteArray("png");
    }

    void loadsByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);

        // Creates any folders in the name, such as "g.dir.x", before the file is written.
        QDir(FDir.path()).mkpath(QFileInfo(FDir.filePath(name)).path());
        const QImage image = TPicture::LoadFromFile(write(name, encode(testPicture(), format)));
        QCOMPARE(image.size(), QSize(64, 48));
        // JPEG is lossy, so only the size is checked for it.
        if (format != "jpeg")
            QCOMPARE(image.convertToFormat(QImage::Format_RGB32), testPicture());
    }

    void progressiveJpegLoads()
    {
        // Several scans, each with its own entropy-coded data, before the end marker.
        const QImage image = TPicture::LoadFromFile(write("progressive.jpg", encode(testPicture(), "jpeg", true)));
        QCOMPARE(image.size(), QSize(64, 48));
    }

    void jpegWithTrailingBytesLoads()
    {
        // Bytes after the JPEG end marker must be ignored, not treated as damage.
        const QImage image = TPicture::LoadFromFile(write("trailer.jpg", encode(testPicture(), "jpeg") + "trailer"));
        QCOMPARE(image.size(), QSize(64, 48));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        const QByteArray png = encode(testPicture(), "png");
        const QByteArray jpeg = encode(testPicture(), "jpeg");
        const QString damaged = QStringLiteral("画像ファイル \"%1\" は壊れているか、画像ではありません。");

        // The message quotes the extension with its case as written, as ".EMF" shows, and just "."
        // when there is none.
        QTest::newRow("unknown extension") << "a.tif" << png << "拡張子 .tif の画像形式は処理できません";
        QTest::newRow("no extension") << "picture" << png << "拡張子 . の画像形式は処理できません";
        // A dot in a folder name does not give the file an extension.
        QTest::newRow("dot only in a folder name") << "x.png/picture" << png << "拡張子 . の画像形式は処理できません";
        QTest::newRow("windows metafile") << "a.wmf" << png << "拡張子 .wmf の画像形式は処理できません";
        QTest::newRow("enhanced metafile") << "a.EMF" << png << "拡張子 .EMF の画像形式は処理できません";
        // PNG bytes under a .jpg name go to the JPEG decoder and fail as damaged; the content is
        // not sniffed.
        QTest::newRow("extension decides, not content") << "png.jpg" << png << damaged;
        QTest::newRow("not a picture") << "text.png" << QByteArray("this is plain text, not a picture\n") << damaged;
        QTest::newRow("0-byte png") << "empty.png" << QByteArray() << damaged;
        QTest::newRow("0-byte jpg") << "empty.jpg" << QByteArray() << damaged;
        QTest::newRow("0-byte gif") << "empty.gif" << QByteArray() << damaged;
        QTest::newRow("0-byte bmp") << "empty.bmp" << QByteArray() << damaged;
        QTest::newRow("0-byte ico") << "empty.ico" << QByteArray() << damaged;
        // A cut inside the first 200 bytes counts as damage, while cuts later in the data or a
        // missing two-byte end marker count as truncation.
        QTest::newRow("jpeg cut in its header") << "head.jpg" << jpeg.left(200) << damaged;
        QTest::newRow("jpeg cut in its data") << "half.jpg" << jpeg.left(jpeg.size() / 2)
                                              << "画像ファイル \"%1\" は途中で切れています。";
        QTest::newRow("jpeg without end marker") << "noend.jpg" << jpeg.left(jpeg.size() - 2)
                                                 << "画像ファイル \"%1\" は途中で切れています。";
        // A cut PNG is reported as damaged, not as truncated.
        QTest::newRow("png cut") << "half.png" << png.left(png.size() / 2) << damaged;
        QTest::newRow("30000 x 30000 png header") << "huge.png" << hugePngHeader()
                                                  << "画像ファイル \"%1\" は大きすぎて読み込めません。";
    }

    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);

        QDir(FDir.path()).mkpath(QFileInfo(FDir.filePath(name)).path());
        const QString path = write(name, bytes);
        try {
            TPicture::LoadFromFile(path);
            QFAIL("no exception");
        } catch (const Exception &e) {
            // Messages holding %1 get the file path filled in; the others must match as written.
            QCOMPARE(e.Message(), message.contains(u"%1") ? message.arg(path) : message);
        }
    }

    // Only the start of the message is fixed, and QVERIFY2 prints the actual message when it
    // differs.
    void missingFile()
    {
        const QString path = FDir.filePath("missing.png");
        try {
            TPicture::LoadFromFile(path);
            QFAIL("no exception");
        } catch (const EFOpenError &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("ファイル \"%1\" を開けません。").arg(path)),
                     qPrintable(e.Message()));
        }
    }
};

// Runs with a QCoreApplication and no GUI, which is enough for QImage reading and writing.
QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"

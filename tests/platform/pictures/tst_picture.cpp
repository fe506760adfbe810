/*
 * Checks that TPicture::LoadFromFile and LoadFromData decode PNG, JPEG, GIF, BMP and ICO pictures
 * chosen by file extension, match Qt's own readers where both read a file, and refuse damaged,
 * cut-off or oversized files with fixed messages. The helpers in the anonymous namespace build
 * test files in memory. Some go through Qt's writers, some through giflib and libjpeg directly,
 * and some are written byte by byte with computed lengths and CRCs, so that headers can claim
 * sizes their data cannot fill. Each test slot is fed row by row by its same-named _data slot.
 * Files that must exist on disk go into FDir, one temporary folder shared by all rows.
 */
#include "platform/runtime/Exception.h"
#include "platform/pictures/Picture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gif_lib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>

extern "C" {
#include <jpeglib.h>
}

namespace {

// A 64 x 48 gradient that lossless loads can be compared with pixel for pixel; x * 4 tops out at
// 252 and y * 5 at 235, so neither channel wraps.
QImage testPicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 255));
    }
    return image;
}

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

// PNG lengths and CRCs are high byte first: 0x01020304 gives the bytes 01 02 03 04.
QByteArray bigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// Bitwise reflected CRC-32 with polynomial 0xEDB88320, the checksum PNG stores after each chunk;
// 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
// XORed in without a branch.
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

// The length counts the data only, and the CRC covers type and data but not the length; an empty
// IEND chunk thus takes 12 bytes.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    return bigEndian(quint32(data.size())) + body + bigEndian(crc32(body));
}

// A PNG of side x side pixels of `bits` bits of grey (colour type 0) or colour (2) whose image
// data are `raw` compressed.
QByteArray pngFile(quint32 side, int bits, int colourType, const QByteArray &raw)
{
    // qCompress puts four bytes of uncompressed length in front; dropping them leaves the bare
    // zlib stream that IDAT holds.
    const QByteArray compressed = qCompress(raw, 9).mid(4);   // zlib stream
    // The IHDR data are width, height, depth, colour type and three zero bytes for compression,
    // filter and interlace method, 13 in all, so signature and header chunk take 8 + 25 = 33
    // bytes.
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
           + pngChunk("IHDR", bigEndian(side) + bigEndian(side) + char(bits) + char(colourType) + QByteArray(3, '\0'))
           + pngChunk("IDAT", compressed) + pngChunk("IEND", {});
}

// A compressed text chunk (zTXt, or iTXt in UTF-8) under the keyword "Comment".
QByteArray pngTextChunk(const QByteArray &type, const QByteArray &text)
{
    // iTXt's head is keyword, NUL, compression flag 1, method 0, then an empty language tag and an
    // empty translated keyword (12 bytes); zTXt's is keyword, NUL and method 0 (9 bytes).
    const QByteArray head = type == "iTXt" ? QByteArray("Comment\0\1\0\0\0", 12) : QByteArray("Comment\0\0", 9);
    return pngChunk(type, head + qCompress(text, 9).mid(4));
}

// The PNG with `chunks` after its header (before the image data) and `trailer` after its image
// data (before its end chunk).
QByteArray withPngChunks(const QByteArray &png, const QByteArray &chunks, const QByteArray &trailer = {})
{
    // 33 is the signature plus the IHDR chunk, and 12 is the empty IEND chunk, so everything
    // between them, IDAT included, stays in the middle.
    return png.left(33) + chunks + png.mid(33, png.size() - 33 - 12) + trailer + png.right(12);
}

// A valid PNG header for a side x side RGB picture with a few bytes of image data.
QByteArray hugePngHeader(quint32 side)
{
    // An RGB row of side pixels needs a filter byte plus 3 * side bytes, so 1000 zero bytes cannot
    // fill even the first row of a 10000-wide picture (30001 bytes).
    return pngFile(side, 8, 2, QByteArray(1000, '\0'));
}

// Low byte first, as BMP, ICO and GIF fields are; size 2 keeps only the two low bytes, so values
// over 65535 lose their high bits.
QByteArray littleEndian(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i)));
    return bytes;
}

// A BMP with a 40-byte header and `palette` (4 bytes a colour) before `data`.
QByteArray bmpFile(qint32 width, qint32 height, int bits, int compression, int colours, const QByteArray &data)
{
    // Each palette entry is 0x40 in all four bytes, so each given colour is the same grey; offset
    // is where pixels start, past the 14-byte file header, the 40-byte info header and the
    // palette.
    const QByteArray palette(colours * 4, '\x40');
    const quint32 offset = 14 + 40 + quint32(palette.size());
    // Info header fields in order: size 40, width, height, one plane, bits, compression, data
    // size, eight zero bytes of resolution, colours used and zero important colours.
    return "BM" + littleEndian(offset + quint32(data.size()), 4) + littleEndian(0, 4) + littleEndian(offset, 4)
           + littleEndian(40, 4) + littleEndian(quint32(width), 4) + littleEndian(quint32(height), 4)
           + littleEndian(1, 2) + littleEndian(quint32(bits), 2) + littleEndian(quint32(compression), 4)
           + littleEndian(quint32(data.size()), 4) + QByteArray(8, '\0') + littleEndian(quint32(colours), 4)
           + littleEndian(0, 4) + palette + data;
}

// An icon whose one picture is a bitmap of `bits` bits that names its size only in its bitmap
// header (the directory's 0 means "see there"), followed by `data`.
QByteArray icoFile(qint32 width, qint32 height, int bits, const QByteArray &data)
{
    // An icon's bitmap header gives twice the height, counting the colour rows and the mask rows
    // together.
    const QByteArray info = littleEndian(40, 4) + littleEndian(quint32(width), 4) + littleEndian(quint32(height * 2), 4)
                            + littleEndian(1, 2) + littleEndian(quint32(bits), 2) + QByteArray(24, '\0');
    // Directory: reserved 0, type 1, one entry; the entry's four zero bytes are width, height,
    // colour count and reserved, then planes, bits, the bitmap's byte count and its offset 22,
    // just past the 6-byte head and 16-byte entry.
    return littleEndian(0, 2) + littleEndian(1, 2) + littleEndian(1, 2) + QByteArray(4, '\0') + littleEndian(1, 2)
           + littleEndian(quint32(bits), 2) + littleEndian(quint32(info.size() + data.size()), 4)
           + littleEndian(22, 4) + info + data;
}

// A GIF written byte by byte: a 2-colour global palette, one picture of frameWidth x frameHeight
// at (0, 0) on a screen of screenWidth x screenHeight, with the given LZW data (its minimum
// code size and sub-blocks).
QByteArray rawGif(int screenWidth, int screenHeight, int frameWidth, int frameHeight, const QByteArray &lzw)
{
    // The rest of the screen fields and the palette come as one fixed string, then the ',' image
    // separator, zero left and top, the frame size, zero image flags, the LZW data and the ';'
    // trailer; sizes pass through littleEndian with size 2, so 65535 is the largest that survives.
    return "GIF89a" + littleEndian(quint32(screenWidth), 2) + littleEndian(quint32(screenHeight), 2)
           + QByteArray("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9) + ',' + littleEndian(0, 4)
           + littleEndian(quint32(frameWidth), 2) + littleEndian(quint32(frameHeight), 2) + '\0' + lzw + ';';
}

// One pixel of colour 0, coded: clear, 0, end.
const QByteArray OnePixelLzw("\x02\x02\x44\x01\x00", 5);

// Settings for gifFile, filled in member order by the tests' aggregates.
struct GifPicture
{
    // May be smaller than the frame, or 0 x 0.
    QSize screen;
    QRect frame;
    bool interlaced = false;
    // -1 writes no graphics control extension; otherwise the palette index shown as transparent.
    int transparent = -1;
    int background = 0;
    bool blank = false;
};

// A GIF written by giflib: an 8-colour global palette, one picture whose pixel (x, y) of the
// frame has index (x + 2y) % 8, or 0 throughout when blank.
QByteArray gifFile(const GifPicture &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int error = 0;
    // giflib hands bytes to this callback, which appends them to the QBuffer passed as EGifOpen's
    // user data; the lambda captures nothing, so it converts to the plain function pointer giflib
    // takes.
    GifFileType *gif = EGifOpen(&buffer, [](GifFileType *g, const GifByteType *data, int n) {
        return int(static_cast<QBuffer *>(g->UserData)->write(reinterpret_cast<const char *>(data), n));
    }, &error);
    // Eight colours make a 3-bit palette, matching the colour resolution 3 passed with the screen
    // description.
    GifColorType colours[8];
    for (int i = 0; i < 8; ++i)
        colours[i] = {GifByteType(i * 36), GifByteType(255 - i * 30), GifByteType(i * 17 + 3)};
    ColorMapObject *map = GifMakeMapObject(8, colours);
    EGifPutScreenDesc(gif, picture.screen.width(), picture.screen.height(), 3, picture.background, map);
    // The control extension must come before the image descriptor it applies to.
    if (picture.transparent >= 0) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, picture.transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    }
    const QRect &f = picture.frame;
    EGifPutImageDesc(gif, f.x(), f.y(), f.width(), f.height(), picture.interlaced, nullptr);
    // EGifPutLine writes rows in the order given, so an interlaced file is fed its four passes in
    // turn: for a height of 19 that is rows 0, 8, 16, then 4, 12, then 2, 6, 10, 14, 18, then the
    // odd rows.
    std::vector<int> rows;
    if (picture.interlaced) {
        for (const auto &[first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = first; y < f.height(); y += step)
                rows.push_back(y);
    } else {
        for (int y = 0; y < f.height(); ++y)
            rows.push_back(y);
    }
    for (const int y : rows) {
        std::vector<GifPixelType> line(size_t(f.width()));
        for (int x = 0; x < f.width(); ++x)
            line[size_t(x)] = GifPixelType(picture.blank ? 0 : (x + 2 * y) % 8);
        EGifPutLine(gif, line.data(), f.width());
    }
    // Closing writes the trailer and frees gif.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// A JPEG written by libjpeg itself, as Qt's writer cannot: Adobe's inverted CMYK as print
// software writes it, coded arithmetically, or progressive grey with a scan for every bit of
// every coefficient (694 scans); blank pictures are one grey throughout.
struct LibjpegPicture
{
    int width;
    int height;
    J_COLOR_SPACE space = JCS_CMYK;   // or JCS_RGB, JCS_GRAYSCALE
    // Arithmetic rather than Huffman entropy coding.
    bool arithmetic = false;
    bool blank = false;
    // Replaces the default scans with the 694-scan list; the list names only component 0, so the
    // tests pair it with grey pictures.
    bool everyBitAScan = false;
};

QByteArray libjpegFile(const LibjpegPicture &picture)
{
    // Output extends libjpeg's destination manager so that c->dest, which points at it, can be
    // cast back to reach bytes; libjpeg calls init once, empty each time the 4096-byte buffer
    // fills, and term at the end.
    struct Output : jpeg_destination_mgr
    {
        QByteArray bytes;
        JOCTET buffer[4096];
    } output;
    output.init_destination = [](j_compress_ptr c) {
        auto *o = static_cast<Output *>(c->dest);
        o->next_output_byte = o->buffer;
        o->free_in_buffer = sizeof o->buffer;
    };
    // Called only on a full buffer, so all of it is appended; returning TRUE lets libjpeg keep
    // writing.
    output.empty_output_buffer = [](j_compress_ptr c) -> boolean {
        auto *o = static_cast<Output *>(c->dest);
        o->bytes.append(reinterpret_cast<const char *>(o->buffer), sizeof o->buffer);
        o->next_output_byte = o->buffer;
        o->free_in_buffer = sizeof o->buffer;
        return TRUE;
    };
    output.term_destination = [](j_compress_ptr c) {
        auto *o = static_cast<Output *>(c->dest);
        // At the end only the filled part, buffer size minus free_in_buffer, is appended.
        o->bytes.append(reinterpret_cast<const char *>(o->buffer), qsizetype(sizeof o->buffer - o->free_in_buffer));
    };
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    info.dest = &output;
    // Samples per pixel follow the colour space: 4 for CMYK, 3 for RGB, 1 for grey.
    const int components = picture.space == JCS_CMYK ? 4 : picture.space == JCS_RGB ? 3 : 1;
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = components;
    info.in_color_space = picture.space;
    // Defaults come first because jpeg_set_defaults resets arith_code and scan_info.
    jpeg_set_defaults(&info);
    info.arith_code = picture.arithmetic;
    // Each entry names one component (index 0), the coefficient range Ss..Se and the bit positions
    // Ah, Al. The first scan is the DC coefficient in full; each AC coefficient k from 1 to 63
    // gets a first scan of bit 10 and above, then ten refinement scans adding bits 9 down to 0, so
    // 1 + 63 * 11 = 694 scans.
    std::vector<jpeg_scan_info> scans{{1, {0}, 0, 0, 0, 0}};
    for (int k = 1; k < DCTSIZE2 && picture.everyBitAScan; ++k) {
        scans.push_back({1, {0}, k, k, 0, 10});
        for (int bit = 10; bit > 0; --bit)
            scans.push_back({1, {0}, k, k, bit, bit - 1});
    }
    // info holds only a pointer into scans, which stays alive until compression ends below.
    if (picture.everyBitAScan) {
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    // Each sample starts at 128; blank pictures skip the inner loop, so every row stays that one
    // grey.
    std::vector<JSAMPLE> row(size_t(picture.width) * size_t(components), JSAMPLE(128));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width && !picture.blank; ++x) {
            JSAMPLE *p = &row[size_t(x) * size_t(components)];
            // Values wrap as they narrow to JSAMPLE, e.g. x = 40 gives 360 and so 104; only the
            // first `components` values are copied, so a grey picture keeps the x * 9 ramp.
            const JSAMPLE values[4] = {JSAMPLE(x * 9), JSAMPLE(y * 11), JSAMPLE((x + y) * 5), JSAMPLE(255 - x * 3)};
            std::copy(values, values + components, p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes the end marker and calls term_destination, so output.bytes is complete only
    // afterwards.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return output.bytes;
}

// The JPEG with the size in its frame header changed: its data then cannot fill the picture.
QByteArray withClaimedSize(QByteArray jpeg, int width, int height)
{
    // After the frame marker come a two-byte length and a one-byte precision, so bytes 5 to 8 hold
    // height and width high byte first: 12000 becomes 0x2E, 0xE0.
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg;
}

// Brings indexed and other formats to one 32-bit format so that images compare by the colours they
// show.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole run; it and what is written in it go when the test object
    // is destroyed.
    QTemporaryDir FDir;

    // The folder part of name must already exist; tests whose names hold a folder create it with
    // mkpath first.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }

private slots:
    // Upper, lower and mixed case extensions, and dots in a folder name, all leave the format to
    // the file name's own extension.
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

        // Creates the "g.dir.x" subfolder for that row; for the others the path already exists.
        QDir(FDir.path()).mkpath(QFileInfo(FDir.filePath(name)).path());
        const QImage image = TPicture::LoadFromFile(write(name, encode(testPicture(), format)));
        QCOMPARE(image.size(), QSize(64, 48));
        // JPEG is lossy, so only its size is checked; the other formats must give back
        // testPicture() exactly once in RGB32.
        if (format != "jpeg")
            QCOMPARE(image.convertToFormat(QImage::Format_RGB32), testPicture());
    }

    void progressiveJpegLoads()
    {
        // Several scans, each with its own entropy-coded data, before the end marker.
        const QImage image = TPicture::LoadFromFile(write("progressive.jpg", encode(testPicture(), "jpeg", true)));
        QCOMPARE(image.size(), QSize(64, 48));
    }

    // The JPEG decoder gives Qt's reader's pixels, format and metadata.
    void jpegDecodesAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QImage described = testPicture();
        described.setColorSpace(QColorSpace::SRgb);
        described.setText(QStringLiteral("Description"), QStringLiteral("写真"));
        // 5906 dots per metre is about 150 per inch; colour space, text and resolution must all
        // come through our decoder as through Qt's.
        described.setDotsPerMeterX(5906);
        described.setDotsPerMeterY(5906);
        QTest::newRow("colour, 4:2:0") << encode(testPicture(), "jpeg");
        QTest::newRow("progressive") << encode(testPicture(), "jpeg", true);
        QTest::newRow("grey") << encode(testPicture().convertToFormat(QImage::Format_Grayscale8), "jpeg");
        // Aggregate order is width, height, space, arithmetic, blank, everyBitAScan: a 37 x 21
        // CMYK picture, whose sides are not multiples of 8.
        QTest::newRow("CMYK") << libjpegFile({37, 21});
        QTest::newRow("arithmetic coding") << libjpegFile({37, 21, JCS_RGB, true});
        QTest::newRow("a scan for every bit") << libjpegFile({37, 21, JCS_GRAYSCALE, false, false, true});
        QTest::newRow("profile, comment and resolution") << encode(described, "jpeg");
    }

    void jpegDecodesAsQtDoes()
    {
        QFETCH(QByteArray, bytes);

        // The name only picks the decoder by its extension; both readers get the same bytes.
        const QImage ours = TPicture::LoadFromData(bytes, QStringLiteral("a.jpg"));
        const QImage qts = QImage::fromData(bytes, "jpeg");
        QVERIFY(!qts.isNull());
        QCOMPARE(ours.format(), qts.format());
        QCOMPARE(ours, qts);
        QCOMPARE(ours.colorSpace(), qts.colorSpace());
        QCOMPARE(ours.textKeys(), qts.textKeys());
        QCOMPARE(ours.text(QStringLiteral("Description")), qts.text(QStringLiteral("Description")));
        QCOMPARE(ours.dotsPerMeterX(), qts.dotsPerMeterX());
        QCOMPARE(ours.dotsPerMeterY(), qts.dotsPerMeterY());
    }

    // A colour JPEG shrunk while decoded holds the pixels the sampling names, and only them.
    void jpegSampledWhileDecoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("colour") << encode(testPicture(), "jpeg");
        QTest::newRow("progressive") << encode(testPicture(), "jpeg", true);
        QTest::newRow("CMYK") << libjpegFile({64, 48});
    }

    void jpegSampledWhileDecoded()
    {
        QFETCH(QByteArray, bytes);

        // Columns and Rows pick the source column and row of each output pixel in turn; repeats
        // (5, 5 and 1, 1), a column out of order, and the last column 63 and row 47 are all
        // allowed.
        const TPictureSampling sampling{{63, 0, 5, 5, 17}, {0, 1, 1, 30, 47}};
        QSize asked;
        // The callback receives the picture's full size before decoding and returns the sampling
        // to use.
        const QImage sampled = TPicture::LoadFromData(bytes, QStringLiteral("a.jpg"), [&](QSize size) {
            asked = size;
            return sampling;
        });
        const QImage whole = TPicture::LoadFromData(bytes, QStringLiteral("a.jpg"));
        QCOMPARE(asked, QSize(64, 48));
        QCOMPARE(sampled.size(), QSize(5, 5));
        QCOMPARE(sampled.format(), QImage::Format_RGB32);
        // Sampled (0, 3), for one, must equal whole (63, 30).
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x)
                QCOMPARE(sampled.pixel(x, y), whole.pixel(sampling.Columns[size_t(x)], sampling.Rows[size_t(y)]));
        }
        // A sampled JPEG whose data end early is refused all the same.
        const QByteArray cut = bytes.left(bytes.size() / 2) + "\xff\xd9";
        // The cut keeps half the file and then adds an end marker, so the refusal rests on missing
        // data alone.
        QVERIFY_THROWS_EXCEPTION(Exception, TPicture::LoadFromData(cut, QStringLiteral("a.jpg"), [&](QSize) { return sampling; }));
    }

    // The GIF decoder paints the first picture as Qt's reader does, but keeps the file's palette.
    void gifDecodesAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // Aggregates fill screen, frame, interlaced, transparent, background and blank in that
        // order; the background row puts a 5 x 4 frame at (3, 2) on a 12 x 10 screen with
        // background index 6.
        QTest::newRow("picture fills the screen") << gifFile({QSize(9, 7), QRect(0, 0, 9, 7)});
        QTest::newRow("interlaced") << gifFile({QSize(11, 19), QRect(0, 0, 11, 19), true});
        QTest::newRow("transparent colour") << gifFile({QSize(9, 7), QRect(0, 0, 9, 7), false, 3});
        QTest::newRow("background colour around the picture")
            << gifFile({QSize(12, 10), QRect(3, 2, 5, 4), false, -1, 6});
        QTest::newRow("transparent around the picture") << gifFile({QSize(12, 10), QRect(3, 2, 5, 4), false, 5});
        QTest::newRow("picture beyond the screen's edge") << gifFile({QSize(6, 5), QRect(2, 1, 8, 8)});
        QTest::newRow("no screen size") << gifFile({QSize(0, 0), QRect(1, 2, 5, 4)});
    }

    void gifDecodesAsQtDoes()
    {
        QFETCH(QByteArray, bytes);

        const QImage ours = TPicture::LoadFromData(bytes, QStringLiteral("a.gif"));
        const QImage qts = QImage::fromData(bytes, "gif");
        QVERIFY(!qts.isNull());
        // Ours must stay indexed with the file's palette, while Qt's format may differ; argb puts
        // both in one format so that only the colours shown, transparency included, are compared.
        QCOMPARE(ours.format(), QImage::Format_Indexed8);
        QCOMPARE(ours.hasAlphaChannel(), qts.hasAlphaChannel());
        QCOMPARE(argb(ours), argb(qts));
    }

    // A run-length BMP may end its picture early; what it skips is colour 0, never memory
    // left from before.
    void runLengthBmpEndsEarly()
    {
        // Sixteen 8-bit pixels a row, two colours: a run of three pixels of index 1, then the
        // end-of-bitmap escape. Rows are stored bottom up, so the run lands at x 0 to 2 of row 7
        // and the rest must be index 0.
        const QByteArray bytes = bmpFile(16, 8, 8, 1, 2, QByteArray("\x03\x01\x00\x01", 4));
        const QImage image = TPicture::LoadFromData(bytes, QStringLiteral("a.bmp"));
        QCOMPARE(image.size(), QSize(16, 8));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixelIndex(x, y), y == 7 && x < 3 ? 1 : 0);
        }
    }

    // Palette pictures whose pixels name colours the file never gave: those pixels get the
    // colours Qt gives them in 32-bit colour (black, white for the second of a 1-bit picture),
    // and painting the picture reads no colour from beyond its table.
    void paletteCoversEveryIndex_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QRgb>>("colours");   // of the picture's one row

        const QRgb grey = qRgb(0x40, 0x40, 0x40);   // every colour bmpFile gives
        const QRgb black = qRgb(0, 0, 0);
        // Two pixels each of index 0, 7 and 255, then the end-of-bitmap escape; with one palette
        // colour only the first two are grey.
        QTest::newRow("run-length 8-bit bmp of one colour, indices 7 and 255")
            << "rle.bmp" << bmpFile(6, 1, 8, 1, 1, QByteArray("\x02\x00\x02\x07\x02\xff\x00\x01", 8))
            << QList<QRgb>{grey, grey, black, black, black, black};
        // Indices 0 and 1 exist; 2 and 255 do not and must show black.
        QTest::newRow("8-bit bmp of two colours, indices 2 and 255")
            << "eight.bmp" << bmpFile(4, 1, 8, 0, 2, QByteArray("\x00\x01\x02\xff", 4))
            << QList<QRgb>{grey, grey, black, black};
        // Two pixels a byte, high nibble first: 0, 15, 0, 0, padded to four bytes.
        QTest::newRow("4-bit bmp of one colour, index 15")
            << "four.bmp" << bmpFile(4, 1, 4, 0, 1, QByteArray("\x0f\x00\x00\x00", 4)) << QList<QRgb>{grey, black, grey, grey};
        // 0x50 has the high bits 0101, so pixels 0, 1, 0, 1; index 1 is missing and shows white.
        QTest::newRow("1-bit bmp of one colour")
            << "one.bmp" << bmpFile(4, 1, 1, 0, 1, QByteArray("\x50\x00\x00\x00", 4))
            << QList<QRgb>{grey, qRgb(255, 255, 255), grey, qRgb(255, 255, 255)};
    }

    void paletteCoversEveryIndex()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QRgb>, colours);

        const QImage image = TPicture::LoadFromData(bytes, name);
        QCOMPARE(image.size(), QSize(int(colours.size()), 1));
        QImage painted(image.size(), QImage::Format_RGB32);
        QPainter painter(&painted);
        painter.drawImage(0, 0, image);
        painter.end();
        for (int x = 0; x < image.width(); ++x) {
            // The palette must have grown to cover each index used, and both pixel() and painting
            // through QPainter must give the expected colour.
            QVERIFY(image.pixelIndex(x, 0) < image.colorCount());
            QCOMPARE(image.pixel(x, 0), colours[x]);
            QCOMPARE(painted.pixel(x, 0), colours[x]);
        }
    }

    // A PNG's texts, compressed or not, come as Qt's reader gives them.
    void pngTextsAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        const QByteArray png = encode(testPicture(), "png");
        // 20 bytes repeated 200 times make 4000 bytes of Latin text; the Japanese text is UTF-8,
        // as iTXt holds it.
        const QByteArray latin = QByteArray("a long description, ").repeated(200);
        const QByteArray japanese = QStringLiteral("写真の説明。").repeated(200).toUtf8();
        QTest::newRow("zTXt") << withPngChunks(png, pngTextChunk("zTXt", latin));
        QTest::newRow("iTXt") << withPngChunks(png, pngTextChunk("iTXt", japanese));
        // A tEXt chunk before the image data and a zTXt chunk after it, so texts on both sides of
        // IDAT must be collected.
        QTest::newRow("after the image data, among others")
            << withPngChunks(png, pngChunk("tEXt", QByteArray("Title\0short", 11)), pngTextChunk("zTXt", latin));
    }

    void pngTextsAsQtReadsThem()
    {
        QFETCH(QByteArray, bytes);

        const QImage ours = TPicture::LoadFromData(bytes, QStringLiteral("a.png"));
        const QImage qts = QImage::fromData(bytes, "png");
        // Proves the built chunk was read at all, so two empty results cannot pass as equal.
        QVERIFY(!qts.text(QStringLiteral("Comment")).isEmpty());
        QCOMPARE(ours.textKeys(), qts.textKeys());
        QCOMPARE(ours.text(), qts.text());
        QCOMPARE(ours, qts);
    }

    void jpegWithTrailingBytesLoads()
    {
        // Bytes after the end marker are accepted, not refused.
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
        // Messages holding %1 get the file's path filled in by refused().
        const QString damaged = QStringLiteral("画像ファイル \"%1\" は壊れているか、画像ではありません。");

        // The message repeats the extension as written, case included, and a name with no dot in
        // its last part gives just ".".
        QTest::newRow("unknown extension") << "a.tif" << png << "拡張子 .tif の画像形式は処理できません";
        QTest::newRow("no extension") << "picture" << png << "拡張子 . の画像形式は処理できません";
        QTest::newRow("dot only in a folder name") << "x.png/picture" << png << "拡張子 . の画像形式は処理できません";
        QTest::newRow("windows metafile") << "a.wmf" << png << "拡張子 .wmf の画像形式は処理できません";
        QTest::newRow("enhanced metafile") << "a.EMF" << png << "拡張子 .EMF の画像形式は処理できません";
        // PNG bytes named .jpg go to the JPEG decoder and fail as damaged; content never overrides
        // the extension.
        QTest::newRow("extension decides, not content") << "png.jpg" << png << damaged;
        QTest::newRow("not a picture") << "text.png" << QByteArray("this is plain text, not a picture\n") << damaged;
        QTest::newRow("0-byte png") << "empty.png" << QByteArray() << damaged;
        QTest::newRow("0-byte jpg") << "empty.jpg" << QByteArray() << damaged;
        QTest::newRow("0-byte gif") << "empty.gif" << QByteArray() << damaged;
        QTest::newRow("0-byte bmp") << "empty.bmp" << QByteArray() << damaged;
        QTest::newRow("0-byte ico") << "empty.ico" << QByteArray() << damaged;
        // A cut inside the headers counts as damaged, while a cut in the coded data counts as cut
        // off.
        QTest::newRow("jpeg cut in its header") << "head.jpg" << jpeg.left(200) << damaged;
        QTest::newRow("jpeg cut in its data") << "half.jpg" << jpeg.left(jpeg.size() / 2)
                                              << "画像ファイル \"%1\" は途中で切れています。";
        QTest::newRow("jpeg without end marker") << "noend.jpg" << jpeg.left(jpeg.size() - 2)
                                                 << "画像ファイル \"%1\" は途中で切れています。";
        const QString cutOff = QStringLiteral("画像ファイル \"%1\" は途中で切れています。");
        QTest::newRow("png cut") << "half.png" << png.left(png.size() / 2) << cutOff;
        // Data that end early, or cannot fill what the header claims: refused before the
        // decoder takes memory for the picture.
        const QByteArray bmp = encode(testPicture(), "bmp");
        QTest::newRow("bmp cut after its first row")
            << "row.bmp" << encode(testPicture().copy(0, 0, 4, 4), "bmp").left(66) << cutOff;
        QTest::newRow("bmp cut in its rows") << "rows.bmp" << bmp.left(bmp.size() - 100) << cutOff;
        // A 4 x 4 8-bit picture needs 16 bytes of rows after its 256-colour palette and gets 8.
        QTest::newRow("8-bit bmp cut in its rows, after its palette")
            << "palette.bmp" << bmpFile(4, 4, 8, 0, 256, QByteArray(8, '\1')) << cutOff;
        // 8000 x 8000 at 3 bytes a pixel needs 192 million bytes; 64 are given.
        QTest::newRow("bmp header claims 8000 x 8000") << "claims.bmp" << bmpFile(8000, 8000, 24, 0, 0, QByteArray(64, '\0')) << cutOff;
        // 64 zero bytes are 32 end-of-line escapes, far short of 10000 rows.
        QTest::newRow("run-length bmp claims 10000 x 10000")
            << "claims-rle.bmp" << bmpFile(10000, 10000, 8, 1, 2, QByteArray(64, '\0')) << cutOff;
        // Two runs of four index-1 pixels around an end-of-line escape, then nothing: no
        // end-of-bitmap escape, and two rows never given.
        QTest::newRow("run-length bmp ends before its end marker")
            << "rle.bmp" << bmpFile(4, 4, 8, 1, 2, QByteArray("\x04\x01\x00\x00\x04\x01", 6)) << cutOff;
        // The directory gives 0 for both sides, so the claimed size comes from the bitmap header
        // alone.
        QTest::newRow("icon claims 8000 x 8000 in its bitmap header")
            << "claims.ico" << icoFile(8000, 8000, 32, QByteArray(64, '\0')) << cutOff;
        // A depth of 2 counts as damaged, not cut off.
        QTest::newRow("icon of a depth that is not decoded")
            << "two-bit.ico" << icoFile(4, 4, 2, QByteArray(64, '\0')) << damaged;
        const QByteArray gif = gifFile({QSize(64, 48), QRect(0, 0, 64, 48)});
        QTest::newRow("gif cut") << "half.gif" << gif.left(gif.size() / 2) << cutOff;
        // Dropping the last two bytes removes the block terminator and the ';' trailer.
        QTest::newRow("gif cut in its last block") << "end.gif" << gif.left(gif.size() - 2) << cutOff;
        // One pixel of LZW data for a 20000 x 20000 frame is cut off.
        QTest::newRow("gif picture larger than its data can fill")
            << "claims.gif" << rawGif(20000, 20000, 20000, 20000, OnePixelLzw) << cutOff;
        // A 1 x 1 frame on a 1536 x 65535 screen is refused as damaged, not as too large.
        QTest::newRow("gif screen far larger than its picture")
            << "screen.gif" << rawGif(1536, 65535, 1, 1, OnePixelLzw) << damaged;
        // Zeroing the first six bytes removes the signature; the .gif name alone does not get the
        // file accepted.
        QTest::newRow("gif name without a gif signature")
            << "unsigned.gif" << QByteArray(6, '\0') + rawGif(1536, 65535, 1, 1, OnePixelLzw).mid(6) << damaged;
        // An end marker after half the data still counts as cut off, not as a complete picture.
        QTest::newRow("jpeg cut in its data, end marker kept")
            << "marker.jpg" << jpeg.left(jpeg.size() / 2) + "\xff\xd9" << cutOff;
        // The frame header claims 12000 x 10000 while the data cover 64 x 48.
        QTest::newRow("jpeg header claims 12000 x 10000")
            << "claims.jpg" << withClaimedSize(jpeg, 12000, 10000) << cutOff;
        // The length field claims 0x6A000000, about 1.78 billion bytes, while only a few follow.
        QTest::newRow("png text chunk claims 1.7 GB")
            << "text.png" << png.left(33) + bigEndian(0x6A000000) + "tEXtComment\0" + QByteArray(25, 'x') << cutOff;
        // 10000 x 10000 with 1000 bytes of data is cut off, while the same data under 30000 x
        // 30000 is refused as too large, so size is judged there before the data.
        QTest::newRow("png header claims 10000 x 10000")
            << "claims.png" << hugePngHeader(10000) << cutOff;
        // 4097 x 4097 is 16,785,409 pixels, just over 4096 x 4096 = 16,777,216; these blank files
        // hold all their data, so the refusal rests on size.
        const QString tooLarge = QStringLiteral("画像ファイル \"%1\" は大きすぎて読み込めません。");
        QTest::newRow("30000 x 30000 png header") << "huge.png" << hugePngHeader(30000) << tooLarge;
        // Blank pictures of over 16 megapixels that a few kilobytes fill.
        QTest::newRow("arithmetic-coded jpeg of 4097 x 4097")
            << "blank.jpg" << libjpegFile({4097, 4097, JCS_RGB, true, true}) << tooLarge;
        QTest::newRow("gif of 4097 x 4097")
            << "blank.gif" << gifFile({QSize(4097, 4097), QRect(0, 0, 4097, 4097), false, -1, 0, true}) << tooLarge;
        // 8192 x 2100 is 17,203,200 pixels; the count comes from the frame, not the 16 x 16
        // screen.
        QTest::newRow("gif of 8192 x 2100 on a screen of 16 x 16")
            << "beyond.gif" << gifFile({QSize(16, 16), QRect(0, 0, 8192, 2100), false, -1, 0, true}) << tooLarge;
        // A few kilobytes of compressed text spell megabytes.
        const QByteArray text = QByteArray(1 << 20, 'a');
        // Three chunks of 1 MiB of 'a' each, two zTXt before the image data and one iTXt after.
        QTest::newRow("png texts inflate to 3 MB")
            << "texts.png" << withPngChunks(png, pngTextChunk("zTXt", text).repeated(2), pngTextChunk("iTXt", text)) << tooLarge;
        // Each row of 4097 one-bit pixels takes a filter byte plus 513 bytes, and all 4097 rows
        // are given as zeros, so the file is complete.
        QTest::newRow("1-bit png of 4097 x 4097")
            << "blank.png" << pngFile(4097, 1, 0, QByteArray(4097 * (1 + 513), '\0')) << tooLarge;
        // 2100 x 2100 is 4,410,000 pixels, but four full-size components hold 17,640,000 samples,
        // over 16,777,216.
        QTest::newRow("arithmetic-coded CMYK jpeg of 2100 x 2100, four components of full size")
            << "blank-cmyk.jpg" << libjpegFile({2100, 2100, JCS_CMYK, true, true}) << tooLarge;
        // Only 1,048,576 pixels, far under the 16-megapixel rows, yet refused as too large for its
        // 694 scans.
        QTest::newRow("jpeg of 1024 x 1024 in 694 scans")
            << "scans.jpg" << libjpegFile({1024, 1024, JCS_GRAYSCALE, true, true, true}) << tooLarge;
    }

    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);

        // Makes the folder for names such as "x.png/picture", whose only dot lies in the folder's
        // name.
        QDir(FDir.path()).mkpath(QFileInfo(FDir.filePath(name)).path());
        const QString path = write(name, bytes);
        try {
            // A load that returns fails the row.
            TPicture::LoadFromFile(path);
            QFAIL("no exception");
        } catch (const Exception &e) {
            // The message must match exactly, with the path in place of %1 where the message has
            // one.
            QCOMPARE(e.Message(), message.contains(u"%1") ? message.arg(path) : message);
        }
    }

    void missingFile()
    {
        // Nothing is written under this name, so opening fails with EFOpenError; only the start of
        // its message is fixed, and QVERIFY2 prints the whole message on failure.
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

// Builds main around a QCoreApplication, so no display is needed; the moc output for this file's
// Q_OBJECT class is included below.
QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"

/*
 * Checks how each kind of input data turns an entry into output: text with HTML escaping and line
 * breaks, dates by pattern, pull-down choices by index, and pictures copied as they are or
 * flattened, shrunk and re-encoded as Base64 file data. Every case builds an item with its
 * settings, makes a data object pointing at that item or at none, calls CreateOutputData and reads
 * Text, FileName and FileData from the result. initTestCase points TMPDIR at a folder under FRoot,
 * and cleanup demands that folder be empty after every row, so a temporary file left by a data
 * object fails the test. cleanup also restores the C locale that the date tests change.
 */
#include "items/TInputComboBox.h"
#include "items/TInputData.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "platform/text/DateTime.h"
#include "platform/runtime/Exception.h"
#include "items/TImageFileMaker.h"
#include "items/TInputImageMaker.h"
#include "platform/pictures/Picture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

namespace {

// A text kind must give no file name and no file data; if it does, the marker string returned
// makes the caller's QCOMPARE fail visibly.
QString outputText(TInputData &data)
{
    const std::unique_ptr<TOutputData> output = data.CreateOutputData();
    if (!output->FileName.isEmpty() || !output->FileData.isEmpty())
        return u"<unexpected file>"_qs;
    return output->Text;
}

// A picture with some detail, so that a shrunk or re-encoded copy differs from it.
QImage testPicture(int width, int height)
{
    // Worked example: pixel (10,4) gets red 70, green 20, blue 42; the modulo keeps every channel
    // in 0..255 for any size.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return image;
}

QByteArray readAll(const QString &path)
{
    // A missing or unreadable file gives an empty array, compared like any other content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Checks the full byte count was written, so the file on disk equals the row's data exactly.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The one picture item all image tests use; only shrinking and the maximum vary, and its caption
// begins the refusal messages checked in imageRefusedFileName.
std::unique_ptr<TInputImage> imageItem(bool zoomOut, int maxWidth = 100, int maxHeight = 100)
{
    auto item = std::make_unique<TInputImage>();
    item->SetCaption(u"写真"_qs);
    item->SetZoomOutImage(zoomOut);
    item->SetMaxImageWidth(maxWidth);
    item->SetMaxImageHeight(maxHeight);
    return item;
}

} // namespace

class TestInputData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void edit_data();
    void edit();
    void memo_data();
    void memo();
    void keepsItsOwnCopyOfTheItem();
    void dateTime_data();
    void dateTime();
    void dateTimeKindOneTakesToday();
    void comboBox_data();
    void comboBox();

    void imageZoomOut_data();
    void imageZoomOut();
    void imageZoomOutFlattensTransparency();
    void imageZoomOutKeepsPixelsAndBytes_data();
    void imageZoomOutKeepsPixelsAndBytes();
    void imageCopy_data();
    void imageCopy();
    void imageFailures_data();
    void imageFailures();
    void imageRefusedFileName_data();
    void imageRefusedFileName();
    void imageWithoutItem();

private:
    // Sources live under FRoot/src, apart from the tmp folder that cleanup requires empty.
    QString sourcePath(const QString &name) const { return FRoot.path() + u"/src/"_qs + name; }
    // Every temporary folder of the data objects is made here; it must be empty after each call.
    QString tempFolder() const { return FRoot.path() + u"/tmp"_qs; }

    // One temporary root for the whole run; src, tmp and the expected and copied files all go when
    // it is destroyed.
    QTemporaryDir FRoot;
};

void TestInputData::initTestCase()
{
    QVERIFY(FRoot.isValid());
    QVERIFY(QDir(FRoot.path()).mkdir(u"src"_qs));
    QVERIFY(QDir(FRoot.path()).mkdir(u"tmp"_qs));
    // QDir::tempPath reads TMPDIR on Unix-like systems; the QCOMPARE proves the redirect works,
    // since otherwise temporary files would land where cleanup cannot see them.
    qputenv("TMPDIR", QFile::encodeName(tempFolder()));
    QCOMPARE(QDir::tempPath(), tempFolder());
}

void TestInputData::cleanup()
{
    // Date rows change the default locale; restoring C after each row keeps later tests
    // independent of order.
    QLocale::setDefault(QLocale::c());
    // Hidden and System entries are included so that dot-files and any other leftovers count too.
    QVERIFY(QDir(tempFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// ---------------------------------------------------------------------------------------------
// Text kinds

void TestInputData::edit_data()
{
    QTest::addColumn<bool>("hasItem");
    QTest::addColumn<bool>("allowHtml");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The item's BlankValue is "<b>未入力</b>" in every row.
    QTest::newRow("empty gives the blank value raw") << true << false << "" << "<b>未入力</b>";
    QTest::newRow("a blank is not empty") << true << false << " " << " ";
    // Worked example: &, double quote, < and > become entities while the apostrophe stays as
    // typed.
    QTest::newRow("escaped, apostrophe kept") << true << false << R"(a&b"c<d>e'f)"
                                              << "a&amp;b&quot;c&lt;d&gt;e'f";
    // Text is always escaped as given, so an entity the user typed is escaped a second time.
    QTest::newRow("entity escaped again") << true << false << "&amp;" << "&amp;amp;";
    QTest::newRow("html allowed goes out unchanged") << true << true << R"(<a href="x">&</a>)"
                                                     << R"(<a href="x">&</a>)";
    // Without an item there are no settings: no escaping and no blank value, even for empty text.
    QTest::newRow("no item: text unchanged") << false << false << "<b>&</b>" << "<b>&</b>";
    QTest::newRow("no item: empty stays empty") << false << false << "" << "";
}

void TestInputData::edit()
{
    QFETCH(bool, hasItem);
    QFETCH(bool, allowHtml);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    TInputEdit item;
    item.SetBlankValue(u"<b>未入力</b>"_qs);
    item.SetAllowHtmlTag(allowHtml);
    // A null item pointer is accepted and means the data object has no settings to apply.
    TInputDataEdit data(hasItem ? &item : nullptr, text);
    QCOMPARE(outputText(data), expected);
}

void TestInputData::memo_data()
{
    QTest::addColumn<bool>("hasItem");
    QTest::addColumn<bool>("allowHtml");
    QTest::addColumn<bool>("convertBr");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The item's BlankValue is "<i>なし</i>\r\n" in every row.
    QTest::newRow("empty gives the blank value raw, breaks kept")
        << true << false << true << "" << "<i>なし</i>\r\n";
    // Worked example: a\r\nb\rc\nd holds three breaks of three kinds, and each gives one <br />,
    // so CR LF counts as a single break.
    QTest::newRow("CR LF, CR and LF each one br")
        << true << false << true << "a\r\nb\rc\nd" << "a<br />b<br />c<br />d";
    // LF followed by CR is not a pair, so each gives its own break.
    QTest::newRow("LF CR gives two") << true << false << true << "a\n\rb" << "a<br /><br />b";
    // Escaping runs before conversion: the typed tag is escaped, and only the real line break
    // becomes a tag.
    QTest::newRow("escaped before the breaks, typed br escaped")
        << true << false << true << "<br />&\r\nx" << "&lt;br /&gt;&amp;<br />x";
    QTest::newRow("html allowed: typed br kept")
        << true << true << true << "<br />&\r\nx" << "<br />&<br />x";
    // Without conversion the escaping still applies but CR LF stays in the text.
    QTest::newRow("no conversion: breaks stay")
        << true << false << false << "a<\r\nb" << "a&lt;\r\nb";
    QTest::newRow("no item: text unchanged")
        << false << false << true << "a<\r\nb" << "a<\r\nb";
}

void TestInputData::memo()
{
    QFETCH(bool, hasItem);
    QFETCH(bool, allowHtml);
    QFETCH(bool, convertBr);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    TInputMemo item;
    item.SetBlankValue(u"<i>なし</i>\r\n"_qs);
    item.SetAllowHtmlTag(allowHtml);
    item.SetConvertBr(convertBr);
    TInputDataMemo data(hasItem ? &item : nullptr, text);
    QCOMPARE(outputText(data), expected);
}

void TestInputData::keepsItsOwnCopyOfTheItem()
{
    auto item = std::make_unique<TInputEdit>();
    item->SetBlankValue(u"before"_qs);
    // The data object must copy the item's settings when it is made: the later change and the
    // deletion must not reach the output.
    TInputDataEdit data(item.get(), QString());
    item->SetBlankValue(u"after"_qs);
    // The item is destroyed here, so the output below can only come from the copy.
    item.reset();
    QCOMPARE(outputText(data), u"before"_qs);
}

// ---------------------------------------------------------------------------------------------
// Date and time

void TestInputData::dateTime_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("value1");
    QTest::addColumn<QDateTime>("value2");
    QTest::addColumn<QString>("expected");

    // Each value carries a date and a time, so a row shows which parts the kind takes.
    const QDateTime first(QDate(2024, 3, 5), QTime(13, 5, 9, 7));
    const QDateTime second(QDate(2001, 2, 3), QTime(8, 40, 30, 250));
    // In these patterns nn is minutes and mm is the month, except that mm right after an hour part
    // means minutes.
    const QString full = u"yyyy/mm/dd hh:nn:ss.zzz"_qs;

    // Kind 0 keeps only the date of value1; kind 2 joins the date of value1 with the time of
    // value2.
    QTest::newRow("0: date of value1 at midnight") << 0 << full << first << second << "2024/03/05 00:00:00.000";
    QTest::newRow("2: date of value1, time of value2") << 2 << full << first << second << "2024/03/05 08:40:30.250";
    QTest::newRow("2: mm after hour is the minute") << 2 << "yyyy/mm/dd hh:mm" << first << second << "2024/03/05 08:40";
    // Here value1 and value2 are swapped, so the time is 13:05:09, shown on a 12-hour clock as
    // 1:05 pm.
    QTest::newRow("2: 12-hour clock") << 2 << "h:nn am/pm" << second << first << "1:05 pm";
    // Quoted text in single or double quotes goes out literally; dddd and mmmm give weekday and
    // month names in the ja_JP locale set below.
    QTest::newRow("2: names and quoted text") << 2 << "dddd 'd' \"mm\" mmmm" << first << second << "火曜日 d mm 3月";
    QTest::newRow("0: empty pattern is the short date") << 0 << "" << first << second << "2024/03/05";
    // An empty pattern gives the short date, and the long time is added only when the time is not
    // midnight.
    QTest::newRow("2: empty pattern adds the long time") << 2 << "" << first << second << "2024/03/05 8:40:30";
    QTest::newRow("2: empty pattern at midnight: date alone")
        << 2 << "" << first << QDateTime(QDate(2001, 2, 3), QTime(0, 0)) << "2024/03/05";
    // On either side of the 1899-12-30 boundary the date still comes from value1 and the time from
    // value2.
    QTest::newRow("2: before 1899-12-30") << 2 << full << QDateTime(QDate(1850, 6, 1), QTime(1, 0))
                                          << QDateTime(QDate(1700, 1, 1), QTime(18, 0)) << "1850/06/01 18:00:00.000";
}

void TestInputData::dateTime()
{
    QFETCH(int, kind);
    QFETCH(QString, pattern);
    QFETCH(QDateTime, value1);
    QFETCH(QDateTime, value2);
    QFETCH(QString, expected);

    // The locale is set before the item is made; cleanup restores C afterwards.
    QLocale::setDefault(QLocale(u"ja_JP"_qs));
    TInputDateTime item;
    item.SetKind(kind);
    item.SetFormat(pattern);
    // Values go in as serial numbers from SerialDate::FromDateTime, the form the data object
    // takes.
    TInputDataDateTime data(&item, SerialDate::FromDateTime(value1), SerialDate::FromDateTime(value2));
    QCOMPARE(outputText(data), expected);

    // Without an item a date gives empty text, unlike edit and memo, whose text then goes out
    // unchanged.
    TInputDataDateTime withoutItem(nullptr, SerialDate::FromDateTime(value1), SerialDate::FromDateTime(value2));
    QCOMPARE(outputText(withoutItem), QString());
}

void TestInputData::dateTimeKindOneTakesToday()
{
    QLocale::setDefault(QLocale(u"ja_JP"_qs));
    TInputDateTime item;
    item.SetKind(1);
    item.SetFormat(u"yyyy/mm/dd hh:nn:ss"_qs);
    const double picked = SerialDate::FromDateTime(QDateTime(QDate(1999, 12, 31), QTime(7, 8, 9)));
    // Kind 1 keeps only the time of the picked value and takes the date from the clock when the
    // output is made; the 0.0 second value does not show in the text.
    TInputDataDateTime data(&item, picked, 0.0);

    const QDate before = QDate::currentDate();
    const QString text = outputText(data);
    const QDate after = QDate::currentDate();   // the day may turn while the text is made
    const QString suffix = u" 07:08:09"_qs;
    // Either day read around the call is accepted, so the test holds across midnight.
    QVERIFY2(text == before.toString(u"yyyy/MM/dd"_qs) + suffix || text == after.toString(u"yyyy/MM/dd"_qs) + suffix,
             qPrintable(text));
}

// ---------------------------------------------------------------------------------------------
// Pull-down

void TestInputData::comboBox_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first choice: its value, not its caption") << 0 << "red";
    // The choice's value goes out as stored, without the HTML escaping an edit applies.
    QTest::newRow("value as stored, not escaped") << 1 << "<b>blue</b> & co";
    QTest::newRow("nothing selected") << -1 << "";
    QTest::newRow("past the last choice") << 2 << "";
    // Extreme indices must give empty text as well, never a choice.
    QTest::newRow("far negative") << INT_MIN << "";
    QTest::newRow("far beyond") << INT_MAX << "";
}

void TestInputData::comboBox()
{
    QFETCH(int, index);
    QFETCH(QString, expected);

    TInputComboBox item;
    // Choices are pushed straight into FItems->FElements, each made from a caption and then a
    // value.
    item.FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(u"赤"_qs, u"red"_qs));
    item.FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(u"青"_qs, u"<b>blue</b> & co"_qs));
    TInputDataComboBox data(&item, index);
    QCOMPARE(outputText(data), expected);

    TInputDataComboBox withoutItem(nullptr, index);
    QCOMPARE(outputText(withoutItem), QString());
}

// ---------------------------------------------------------------------------------------------
// Pictures

void TestInputData::imageZoomOut_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QSize>("sourceSize");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expectedFormat");
    QTest::addColumn<QSize>("expectedSize");

    QTest::newRow("fits: PNG re-encoded as JPEG")
        << "fits.png" << QSize(40, 30) << QSize(100, 100) << "out.JPG" << QByteArray("jpeg") << QSize(40, 30);
    QTest::newRow("fits: JPEG re-encoded as PNG")
        << "fits.jpeg" << QSize(40, 30) << QSize(40, 30) << "out.png" << QByteArray("png") << QSize(40, 30);
    // A picture smaller than the maximum keeps its 10x12 size: shrinking never enlarges.
    QTest::newRow("never enlarged: BMP re-encoded as PNG")
        << "small.BMP" << QSize(10, 12) << QSize(1000, 1000) << "out.png" << QByteArray("png") << QSize(10, 12);
    QTest::newRow("fits: PNG re-encoded as BMP")
        << "fits2.png" << QSize(10, 12) << QSize(10, 12) << "out.Bmp" << QByteArray("bmp") << QSize(10, 12);
    // Worked example: 200x100 into 50x50 scales by 50/200, giving 50x25, so the aspect ratio is
    // kept.
    QTest::newRow("wider than the maximum: shrunk")
        << "wide.png" << QSize(200, 100) << QSize(50, 50) << "out.png" << QByteArray("png") << QSize(50, 25);
    // 30x60 into 100x20: height limits, factor 20/60, giving 10x20.
    QTest::newRow("taller than the maximum: shrunk, GIF written")
        << "tall.jpg" << QSize(30, 60) << QSize(100, 20) << "out.gif" << QByteArray("gif") << QSize(10, 20);
    // 64x64 into 32x100: width limits, factor 32/64, giving 32x32.
    QTest::newRow("GIF source") << "source.gif" << QSize(64, 64) << QSize(32, 100) << "out.jpeg"
                                << QByteArray("jpeg") << QSize(32, 32);
}

void TestInputData::imageZoomOut()
{
    QFETCH(QString, sourceName);
    QFETCH(QSize, sourceSize);
    QFETCH(QSize, maximum);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expectedFormat);
    QFETCH(QSize, expectedSize);

    const QString source = sourcePath(sourceName);
    const QImage picture = testPicture(sourceSize.width(), sourceSize.height());
    // jpg is mapped to the writer name jpeg; other suffixes are passed lower-cased as the format.
    if (sourceName.endsWith(u".gif"_qs))
        TImageFileMaker::SaveGraphicToFile(source, picture);   // Qt cannot write GIF
    else
        QVERIFY(picture.save(source, QFileInfo(sourceName).suffix().toLower() == u"jpg"_qs
                                         ? "jpeg"
                                         : QFileInfo(sourceName).suffix().toLower().toLatin1().constData()));

    const auto item = imageItem(true, maximum.width(), maximum.height());
    // The picture is read from source, while fileName only names the output and decides its
    // format.
    TInputDataImage data(item.get(), source, fileName);
    const std::unique_ptr<TOutputData> output = data.CreateOutputData();
    QCOMPARE(output->Text, fileName);
    QCOMPARE(output->FileName, fileName);

    // FileData holds the new file as Base64 text; decoding gives the bytes that would be written.
    QByteArray bytes = QByteArray::fromBase64(output->FileData.toLatin1());
    QVERIFY(bytes != readAll(source));   // every row changes the format or the size
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);   // the content, not a name, tells the format
    QCOMPARE(reader.format(), expectedFormat);
    const QImage written = reader.read();
    QVERIFY2(!written.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(written.size(), expectedSize);
}

void TestInputData::imageZoomOutFlattensTransparency()
{
    // 8x8 fits the default 100x100 maximum, so nothing is shrunk, yet the picture must still be
    // flattened.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(7, 7, qRgba(255, 0, 0, 255));
    const QString source = sourcePath(u"clear.png"_qs);
    QVERIFY(picture.save(source, "png"));

    const auto item = imageItem(true);
    TInputDataImage data(item.get(), source, u"out.png"_qs);
    const QImage written = QImage::fromData(QByteArray::fromBase64(data.CreateOutputData()->FileData.toLatin1()));
    QVERIFY(!written.hasAlphaChannel());
    // Transparent pixels come out white, so flattening paints onto white, not black.
    QCOMPARE(written.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(written.pixel(7, 7), qRgb(255, 0, 0));
}

namespace {

// Encodes in memory so each row carries its source as bytes; qFatal ends the run if the writer
// fails.
QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        qFatal("cannot encode the test picture");
    return bytes;
}

} // namespace

// However the picture is taken in, the file written is the one made by flattening the picture
// onto white at full size, then shrinking it: the same pixels, and the same bytes.
void TestInputData::imageZoomOutKeepsPixelsAndBytes_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<QString>("fileName");

    // A picture with a colour space, a text entry and a resolution: extras like these in the
    // source must not change the bytes written.
    QImage described = testPicture(301, 199);
    described.setColorSpace(QColorSpace::SRgb);
    described.setText(u"Description"_qs, u"写真"_qs);
    described.setDotsPerMeterX(11811);
    described.setDotsPerMeterY(11811);
    // Alpha varies as (x*y)%256, so partly transparent pixels must be blended onto white.
    QImage clear(97, 61, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y) {
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(x * 2, y * 4, 90, (x * y) % 256));
    }
    const QByteArray jpeg = encoded(testPicture(301, 199), "jpeg");
    QTest::newRow("colour JPEG, shrunk") << "a.jpg" << jpeg << QSize(64, 64) << "out.png";
    // From 301x199, a 100x37 maximum is limited by height rather than width.
    QTest::newRow("colour JPEG, shrunk, to JPEG") << "a.jpg" << jpeg << QSize(100, 37) << "out.jpg";
    // A picture that fits is not shrunk but is still flattened and re-encoded.
    QTest::newRow("colour JPEG that fits") << "a.jpg" << jpeg << QSize(400, 400) << "out.png";
    QTest::newRow("JPEG with profile, comment and resolution")
        << "b.jpg" << encoded(described, "jpeg") << QSize(50, 50) << "out.jpg";
    QTest::newRow("grey JPEG") << "c.jpg" << encoded(testPicture(301, 199).convertToFormat(QImage::Format_Grayscale8), "jpeg")
                               << QSize(64, 64) << "out.png";
    QTest::newRow("transparent PNG") << "d.png" << encoded(clear, "png") << QSize(40, 40) << "out.png";
    QTest::newRow("palette PNG") << "e.png" << encoded(testPicture(97, 61).convertToFormat(QImage::Format_Indexed8), "png")
                                 << QSize(40, 40) << "out.png";
    QTest::newRow("16-bit grey PNG") << "g.png" << encoded(testPicture(97, 61).convertToFormat(QImage::Format_Grayscale16), "png")
                                     << QSize(40, 40) << "out.png";
    // The fixed 1-bit bitmap with a 16-colour table, cut down to at most 3x3.
    QTest::newRow("1-bit BMP") << "f.bmp" << readAll(QStringLiteral(SITEWICK_TEST_DATA "/one-bit-sixteen-colours.bmp"))
                               << QSize(3, 3) << "out.bmp";
}

void TestInputData::imageZoomOutKeepsPixelsAndBytes()
{
    QFETCH(QString, sourceName);
    QFETCH(QByteArray, source);
    QFETCH(QSize, maximum);
    QFETCH(QString, fileName);

    writeBytes(sourcePath(sourceName), source);
    const auto item = imageItem(true, maximum.width(), maximum.height());
    TInputDataImage data(item.get(), sourcePath(sourceName), fileName);
    const QByteArray written = QByteArray::fromBase64(data.CreateOutputData()->FileData.toLatin1());

    // The expected file is built independently: load, paint on white at full size, shrink and save
    // with the same writer; equal bytes then show the data object takes this same path.
    const QImage picture = TPicture::LoadFromFile(sourcePath(sourceName));
    QImage bitmap(picture.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, picture);
    painter.end();
    // ZoomOut takes the maximum height before the width.
    TInputImageMaker::ZoomOut(bitmap, maximum.height(), maximum.width());
    // Named with the output's suffix so the writer picks the same format as for fileName.
    const QString expected = FRoot.path() + u"/expected."_qs + QFileInfo(fileName).suffix();
    TImageFileMaker::SaveGraphicToFile(expected, bitmap);
    QCOMPARE(written, readAll(expected));
}

void TestInputData::imageCopy_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileName");

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    testPicture(20, 10).save(&buffer, "png");

    // Without shrinking the bytes are copied as they are; a PNG under a .jpg name is not
    // converted.
    QTest::newRow("PNG under a JPEG name: bytes kept") << "a.png" << png << "out.jpg";
    // The explicit length 16 keeps the embedded zero byte and the two bytes after it.
    QTest::newRow("not a picture: bytes kept") << "b.png" << QByteArray("not a picture\0\x01\xff", 16) << "出力.png";
    QTest::newRow("unknown extensions: bytes kept") << "c.tif" << QByteArray("II*\0", 4) << "out.tif";
    // An empty file gives empty FileData, as the isEmpty comparison in imageCopy requires.
    QTest::newRow("0 bytes: no data") << "d.png" << QByteArray() << "empty.png";
}

void TestInputData::imageCopy()
{
    QFETCH(QString, sourceName);
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);

    const QString source = sourcePath(sourceName);
    writeBytes(source, content);

    const auto item = imageItem(false, 1, 1);   // the maximum does not count without shrinking
    TInputDataImage data(item.get(), source, fileName);
    const std::unique_ptr<TOutputData> output = data.CreateOutputData();
    QCOMPARE(output->Text, fileName);
    QCOMPARE(output->FileName, fileName);
    QCOMPARE(output->FileData.isEmpty(), content.isEmpty());

    // The data come back as the file through the picture file maker's own decoder.
    const QString copy = FRoot.path() + u"/copy.bin"_qs;
    // WriteBase64File decodes the data and writes it; reading it back must give the source bytes
    // exactly, the empty file included.
    TImageFileMaker::WriteBase64File(copy, output->FileData);
    QCOMPARE(readAll(copy), content);
    QVERIFY(QFile::remove(copy));
    QCOMPARE(readAll(source), content);   // the source is left as it was
}

void TestInputData::imageFailures_data()
{
    QTest::addColumn<bool>("zoomOut");
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("messagePart");

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    testPicture(64, 64).save(&buffer, "jpeg");

    QTest::newRow("not a picture") << true << "text.png" << QByteArray("hello") << "out.png" << "text.png";
    // Half of a valid JPEG, so decoding fails part of the way through.
    QTest::newRow("truncated JPEG") << true << "cut.jpg" << jpeg.left(jpeg.size() / 2) << "out.png" << "cut.jpg";
    // QByteArray("") is empty but not null, so imageFailures writes a 0-byte file; the null
    // QByteArray() in the next row leaves no file at all.
    QTest::newRow("0-byte picture") << true << "zero.gif" << QByteArray("") << "out.png" << "zero.gif";
    QTest::newRow("missing picture") << true << "missing.png" << QByteArray() << "out.png" << "missing.png";
    // The source extension is refused even though the content is a valid JPEG.
    QTest::newRow("unknown source extension")
        << true << "picture.tif" << jpeg << "out.png" << "拡張子 .tif の画像形式は処理できません";
    QTest::newRow("metafile source") << true << "picture.emf" << jpeg << "out.png" << "拡張子 .emf の画像形式は処理できません";
    // An unknown and a missing output extension give the same message.
    QTest::newRow("unknown output extension")
        << true << "fine.jpg" << jpeg << "out.tif" << "拡張子から画像形式が判定できません。";
    QTest::newRow("output without extension")
        << true << "fine.jpg" << jpeg << "out" << "拡張子から画像形式が判定できません。";
    // When copying, the message is expected to name the output file rather than the source.
    QTest::newRow("copy: missing picture") << false << "missing.png" << QByteArray() << "out.png" << "out.png";
}

void TestInputData::imageFailures()
{
    QFETCH(bool, zoomOut);
    QFETCH(QString, sourceName);
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);
    QFETCH(QString, messagePart);

    const QString source = sourcePath(sourceName);
    // Removes any file left at this name by an earlier row, so null content really means no file.
    QFile::remove(source);
    if (!content.isNull())
        writeBytes(source, content);

    const auto item = imageItem(zoomOut);
    TInputDataImage data(item.get(), source, fileName);
    try {
        data.CreateOutputData();
        // Reaching this line means CreateOutputData returned instead of throwing.
        QFAIL("no exception");
    } catch (const Exception &e) {
        QVERIFY2(e.Message().contains(messagePart), qPrintable(e.Message()));
    }
    // cleanup() checks that the picture's temporary folder is gone.
}

void TestInputData::imageRefusedFileName_data()
{
    QTest::addColumn<bool>("zoomOut");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");

    const QString folder = u"写真の画像ファイル名にフォルダーは指定できません。"_qs;
    // A parent folder, a sub-folder, a backslash, an absolute path, . and .. are all refused with
    // the same message, in copy and in shrink mode alike.
    QTest::newRow("parent folder, copy") << false << "../escaped.png" << folder;
    QTest::newRow("parent folder, shrink") << true << "../escaped.png" << folder;
    QTest::newRow("sub-folder") << false << "sub/escaped.png" << folder;
    QTest::newRow("backslash") << false << "..\\escaped.png" << folder;
    QTest::newRow("absolute path") << true << FRoot.path() + u"/escaped.png"_qs << folder;
    QTest::newRow("dot") << false << "." << folder;
    QTest::newRow("dot dot") << false << ".." << folder;
    // An empty name has a message of its own.
    QTest::newRow("empty") << false << "" << u"写真の画像ファイル名が入力されていません。"_qs;
}

void TestInputData::imageRefusedFileName()
{
    QFETCH(bool, zoomOut);
    QFETCH(QString, fileName);
    QFETCH(QString, expected);

    const QString source = sourcePath(u"good.png"_qs);
    QVERIFY(testPicture(4, 4).save(source, "png"));
    // FRoot's entries are listed before and after, so no file such as escaped.png may appear there
    // after the refusal.
    const QStringList before = QDir(FRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const auto item = imageItem(zoomOut);
    TInputDataImage data(item.get(), source, fileName);
    try {
        data.CreateOutputData();
        QFAIL("no exception");
    } catch (const Exception &e) {
        QCOMPARE(e.Message(), expected);
    }
    QCOMPARE(QDir(FRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestInputData::imageWithoutItem()
{
    // Without an item there are no settings to make a picture by: no file work at all.
    TInputDataImage data(nullptr, sourcePath(u"missing.png"_qs), u"../out.png"_qs);
    // With an item, the missing source or the parent-folder name would throw; here all three
    // fields come back empty and nothing is thrown.
    const std::unique_ptr<TOutputData> output = data.CreateOutputData();
    QCOMPARE(output->Text, QString());
    QCOMPARE(output->FileName, QString());
    QCOMPARE(output->FileData, QString());
}

// QTEST_MAIN runs initTestCase once, then each slot once per data row with cleanup after each; the
// moc include is needed for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestInputData)
#include "tst_inputdata.moc"

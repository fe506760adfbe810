/*
 * Tests the FTP directory-listing parser on Unix `ls -l` and MS-DOS (IIS) layouts. Table rows feed
 * one line and a reference time to ParseLine and check the returned name, date, size, attribute
 * text and folder flag. Other rows must come back empty. Parse is then run on whole listings,
 * where mixed line ends and junk lines occur and where, for DOS folders, the name column is judged
 * from the listing as a whole rather than from each line. Names are compared as raw bytes, so
 * non-UTF-8 names must pass through unchanged.
 */
#include "platform/ftpclient/FtpListParser.h"

#include <QTest>

// Each *_data slot fills a QTest table whose rows are run, one by one, by the slot of the same
// name without the suffix.
class TestFtpListParser : public QObject
{
    Q_OBJECT

private slots:
    void parseLine_data();
    void parseLine();
    void skippedLines_data();
    void skippedLines();
    void wholeListing();
    void dosNameColumn_data();
    void dosNameColumn();
};

namespace {

// Fixed reference time, so year inference for "Mmm dd HH:MM" rows does not depend on the day the
// test runs; for example, Dec 24 18:00 in 2024 lies more than a day after this, so it must be read
// as 2023.
const QDateTime Now(QDate(2024, 6, 15), QTime(12, 0));

// Builds a local-time QDateTime; hour and minute default to 0 because lines that give a year
// instead of a time are expected at midnight.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

// Columns are fetched by parseLine; "attribute" is the mode text for Unix lines and empty for DOS
// lines.
void TestFtpListParser::parseLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("isDir");

    // Unix: "Mmm dd HH:MM" takes the year that is not more than a day ahead of now.
    QTest::newRow("unix file, time this year")
        << QByteArray("-rw-r--r--   1 owner    group        1234 Mar  5 12:34 index.html") << Now
        << QByteArray("index.html") << at(2024, 3, 5, 12, 34) << qint64(1234) << "-rw-r--r--" << false;
    // Dec 24 2024 would be more than six months after Now, so the parser must step back a year.
    QTest::newRow("unix time later in the year is last year")
        << QByteArray("-rw-r--r--   1 owner    group          10 Dec 24 18:00 card.txt") << Now
        << QByteArray("card.txt") << at(2023, 12, 24, 18, 0) << qint64(10) << "-rw-r--r--" << false;
    // Jun 16 2024 01:00 is 13 hours after Now, inside the one-day allowance for servers in other
    // time zones, so the year stays 2024.
    QTest::newRow("unix time tomorrow stays this year (time zones)")
        << QByteArray("-rw-r--r--   1 owner    group          10 Jun 16 01:00 early.txt") << Now
        << QByteArray("early.txt") << at(2024, 6, 16, 1, 0) << qint64(10) << "-rw-r--r--" << false;
    // Now is 10 January 2025: 29 February cannot fall in 2025, so the previous year, 2024, which
    // has that day, is expected.
    QTest::newRow("unix 29 February before a common year")
        << QByteArray("-rw-r--r--   1 owner    group          10 Feb 29 10:00 leap.txt")
        << QDateTime(QDate(2025, 1, 10), QTime(9, 0))
        << QByteArray("leap.txt") << at(2024, 2, 29, 10, 0) << qint64(10) << "-rw-r--r--" << false;
    // A year in place of the time gives no clock time, so the expected date is at 00:00.
    QTest::newRow("unix year given: 00:00")
        << QByteArray("drwxr-xr-x   2 owner    group        4096 Nov 30  2021 images") << Now
        << QByteArray("images") << at(2021, 11, 30) << qint64(4096) << "drwxr-xr-x" << true;
    QTest::newRow("unix blanks in the name")
        << QByteArray("-rw-r--r--   1 owner    group           5 Jan  2  2020 my file  name.txt") << Now
        << QByteArray("my file  name.txt") << at(2020, 1, 2) << qint64(5) << "-rw-r--r--" << false;
    // Two blanks follow the year; only one is a separator, so the second is kept as part of the
    // name.
    QTest::newRow("unix leading blank belongs to the name")
        << QByteArray("-rw-r--r--   1 owner    group           5 Jan  2  2020  lead.txt") << Now
        << QByteArray(" lead.txt") << at(2020, 1, 2) << qint64(5) << "-rw-r--r--" << false;
    // The name's UTF-8 bytes, with their inner blank, must come back unchanged.
    QTest::newRow("unix Japanese name")
        << QByteArray("-rw-r--r--   1 owner    group          12 Mar  5 12:34 日本語 ファイル.html") << Now
        << QByteArray("日本語 ファイル.html") << at(2024, 3, 5, 12, 34) << qint64(12) << "-rw-r--r--" << false;
    // Shift_JIS bytes of "日本語", as an old Japanese server lists them (vsftpd prints the day as "05").
    QTest::newRow("unix Shift_JIS name kept byte for byte")
        << QByteArray("drwxr-xr-x    2 1000     1000         4096 Mar 05 12:34 \x93\xfa\x96\x7b\x8c\xea") << Now
        << QByteArray("\x93\xfa\x96\x7b\x8c\xea") << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxr-xr-x" << true;
    // For a link, the " -> target" part is dropped and IsDir stays false whatever the target is;
    // Size is the link's own 11.
    QTest::newRow("unix link to a folder is no folder, target cut")
        << QByteArray("lrwxrwxrwx   1 owner    group          11 Mar  5 12:34 current -> releases/v2") << Now
        << QByteArray("current") << at(2024, 3, 5, 12, 34) << qint64(11) << "lrwxrwxrwx" << false;
    QTest::newRow("unix link with blanks on both sides")
        << QByteArray("lrwxrwxrwx   1 owner    group           7 Mar  5 12:34 my link -> target dir") << Now
        << QByteArray("my link") << at(2024, 3, 5, 12, 34) << qint64(7) << "lrwxrwxrwx" << false;
    // The arrow is cut only from lines whose mode starts with "l", so a plain file keeps it in its
    // name.
    QTest::newRow("unix arrow in a plain file's name stays")
        << QByteArray("-rw-r--r--   1 owner    group           3 Mar  5 12:34 a -> b") << Now
        << QByteArray("a -> b") << at(2024, 3, 5, 12, 34) << qint64(3) << "-rw-r--r--" << false;
    // The trailing "+" is dropped: Attribute keeps just the ten mode characters.
    QTest::newRow("unix ACL mark after the mode")
        << QByteArray("drwxr-xr-x+  3 owner    group        4096 Mar  5 12:34 shared") << Now
        << QByteArray("shared") << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxr-xr-x" << true;
    QTest::newRow("unix sticky folder")
        << QByteArray("drwxrwxrwt   2 root     root         4096 Mar  5 12:34 tmp") << Now
        << QByteArray("tmp") << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxrwxrwt" << true;
    // With one owner column fewer, the size must still be found as the number just before the
    // month.
    QTest::newRow("unix without group column")
        << QByteArray("-rw-r--r--   1 owner        1234 Mar  5 12:34 nogroup.txt") << Now
        << QByteArray("nogroup.txt") << at(2024, 3, 5, 12, 34) << qint64(1234) << "-rw-r--r--" << false;
    // 5368709120 exceeds 2^32 (4294967296), so this row passes only if Size keeps more than 32
    // bits.
    QTest::newRow("unix size above 32 bits")
        << QByteArray("-rw-r--r--   1 owner    group  5368709120 Mar  5 12:34 big.iso") << Now
        << QByteArray("big.iso") << at(2024, 3, 5, 12, 34) << qint64(5368709120) << "-rw-r--r--" << false;
    // ParseLine does not filter "." and ".."; callers that want them hidden must skip them
    // themselves.
    QTest::newRow("unix folder itself")
        << QByteArray("drwxr-xr-x   2 owner    group        4096 Mar  5 12:34 .") << Now
        << QByteArray(".") << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxr-xr-x" << true;
    QTest::newRow("unix parent folder")
        << QByteArray("drwxr-xr-x   9 owner    group        4096 Mar  5 12:34 ..") << Now
        << QByteArray("..") << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxr-xr-x" << true;
    // A device line has "major, minor" where the size would be; the expected Size is the number
    // after the comma.
    QTest::newRow("unix character device")
        << QByteArray("crw-rw-rw-   1 root     root       1,   3 Mar  5 12:34 null") << Now
        << QByteArray("null") << at(2024, 3, 5, 12, 34) << qint64(3) << "crw-rw-rw-" << false;

    // MS-DOS (IIS): no attribute text; folders are "<DIR>" with size 0.
    QTest::newRow("dos folder")
        << QByteArray("03-05-20  12:34PM       <DIR>          images") << Now
        << QByteArray("images") << at(2020, 3, 5, 12, 34) << qint64(0) << "" << true;
    // Two-digit year 99 maps to 1999; 01:02AM is 1:02.
    QTest::newRow("dos file in the morning, year 99")
        << QByteArray("11-30-99  01:02AM                 1234 index.html") << Now
        << QByteArray("index.html") << at(1999, 11, 30, 1, 2) << qint64(1234) << "" << false;
    // 12:00AM is hour 0, not 12.
    QTest::newRow("dos midnight")
        << QByteArray("01-02-03  12:00AM                    5 midnight.txt") << Now
        << QByteArray("midnight.txt") << at(2003, 1, 2, 0, 0) << qint64(5) << "" << false;
    // 09:15PM becomes 21:15.
    QTest::newRow("dos evening, blanks in the name")
        << QByteArray("07-04-21  09:15PM                   20 my page.html") << Now
        << QByteArray("my page.html") << at(2021, 7, 4, 21, 15) << qint64(20) << "" << false;
    // Together with the next row this fixes the two-digit pivot: 00–68 map to 20xx, 69–99 to 19xx.
    QTest::newRow("dos year 68 is 2068")
        << QByteArray("01-01-68  10:00AM                    1 a.txt") << Now
        << QByteArray("a.txt") << at(2068, 1, 1, 10, 0) << qint64(1) << "" << false;
    QTest::newRow("dos year 69 is 1969")
        << QByteArray("01-01-69  10:00AM                    1 b.txt") << Now
        << QByteArray("b.txt") << at(1969, 1, 1, 10, 0) << qint64(1) << "" << false;
    // Without an AM/PM suffix the hour is taken as it stands.
    QTest::newRow("dos four-digit year, 24-hour clock")
        << QByteArray("03-05-2020  14:34       <DIR>          dir24") << Now
        << QByteArray("dir24") << at(2020, 3, 5, 14, 34) << qint64(0) << "" << true;
    // The name starts after exactly one blank after the size; further blanks are the name's.
    QTest::newRow("dos leading blank after a size")
        << QByteArray("12-14-26  05:20PM                 1234  lead.txt") << Now
        << QByteArray(" lead.txt") << at(2026, 12, 14, 17, 20) << qint64(1234) << "" << false;
    // Alone, a "<DIR>" line takes the ten blanks IIS puts after "<DIR>" as padding.
    QTest::newRow("dos leading blank after <DIR>, line alone")
        << QByteArray("12-14-26  05:20PM       <DIR>           lead dir") << Now
        << QByteArray(" lead dir") << at(2026, 12, 14, 17, 20) << qint64(0) << "" << true;
    // Blanks after the name are not trimmed.
    QTest::newRow("dos trailing blanks")
        << QByteArray("12-14-26  05:20PM                    7 trail.txt  ") << Now
        << QByteArray("trail.txt  ") << at(2026, 12, 14, 17, 20) << qint64(7) << "" << false;
    QTest::newRow("dos Shift_JIS folder")
        << QByteArray("12-14-26  05:20PM       <DIR>          \x93\xfa\x96\x7b") << Now
        << QByteArray("\x93\xfa\x96\x7b") << at(2026, 12, 14, 17, 20) << qint64(0) << "" << true;
    // The scan is linear in the line: long runs of blanks take no backtracking.
    QTest::newRow("dos 200,000 blanks before the name")
        << "12-14-26  05:20PM       <DIR>" + QByteArray(200'000, ' ') + "far" << Now
        << QByteArray(200'000 - 10, ' ') + "far" << at(2026, 12, 14, 17, 20) << qint64(0) << "" << true;
}

// QVERIFY stops the row before an empty optional is dereferenced; Size is cast because QTEST needs
// the value's type to match the column's qint64.
void TestFtpListParser::parseLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QDateTime, now);

    const std::optional<TFtpListEntry> entry = TFtpListParser::ParseLine(line, now);
    QVERIFY(entry);
    QTEST(entry->Name, "name");
    QTEST(entry->Date, "date");
    QTEST(qint64(entry->Size), "size");
    QTEST(entry->Attribute, "attribute");
    QTEST(entry->IsDir, "isDir");
}

// Every row here must make ParseLine return an empty optional rather than a half-filled entry.
void TestFtpListParser::skippedLines_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("total") << QByteArray("total 48");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("mode alone") << QByteArray("drwxr-xr-x");
    QTest::newRow("no name") << QByteArray("-rw-r--r--   1 owner    group           3 Mar  5 12:34");
    // The single blank after the time leaves an empty name, which counts as no entry.
    QTest::newRow("empty name") << QByteArray("-rw-r--r--   1 owner    group           3 Mar  5 12:34 ");
    // An impossible date is rejected rather than rolled over into March.
    QTest::newRow("no such day") << QByteArray("-rw-r--r--   1 owner    group           3 Feb 30  2020 x");
    QTest::newRow("no such hour") << QByteArray("-rw-r--r--   1 owner    group           3 Mar  5 25:10 x");
    // Only English three-letter month names are recognised.
    QTest::newRow("Japanese month") << QByteArray("-rw-r--r--   1 owner    group           3 3月  5 12:34 x");
    QTest::newRow("no size before the date") << QByteArray("-rw-r--r--   1 owner    group Mar  5 12:34 x");
    // A first character that is not a known file-type letter means the line is not a Unix entry.
    QTest::newRow("not a mode") << QByteArray("xrw-r--r--   1 owner    group           3 Mar  5 12:34 x");
    QTest::newRow("error text") << QByteArray("ls: cannot open directory .: Permission denied");
    QTest::newRow("reply line") << QByteArray("226 Transfer complete.");
    QTest::newRow("dos no such month") << QByteArray("13-05-20  12:34PM       <DIR>          bad");
    // On a 12-hour clock an hour above 12 is rejected rather than wrapped.
    QTest::newRow("dos hour 13 PM") << QByteArray("03-05-20  13:34PM                    1 bad");
    QTest::newRow("dos without name") << QByteArray("03-05-20  12:34PM                    1");
    // After the ten blanks of "<DIR>" padding nothing is left, so there is no name.
    QTest::newRow("dos <DIR> without name") << QByteArray("03-05-20  12:34PM       <DIR>          ");
    // The size must be followed by a blank before the name.
    QTest::newRow("dos size glued to the name") << QByteArray("03-05-20  12:34PM 1x");
    // With no size or "<DIR>" in the long blank run, the line must be rejected, and quickly, since
    // no backtracking is expected.
    QTest::newRow("dos 200,000 blanks and no size")
        << "12-14-26  05:20PM" + QByteArray(200'000, ' ') + "x";
}

// Rejection does not depend on the reference time, so the shared Now is used.
void TestFtpListParser::skippedLines()
{
    QFETCH(QByteArray, line);
    QVERIFY(!TFtpListParser::ParseLine(line, Now));
}

// Entries must come back in listing order, not sorted, from a listing that mixes CR LF with a bare
// LF, a "total" line, a junk line and a trailing empty line.
void TestFtpListParser::wholeListing()
{
    const QByteArray listing(
        "total 12\r\n"
        "drwxr-xr-x   2 owner    group        4096 Mar  5 12:34 b folder\r\n"
        "not an entry\r\n"
        "-rw-r--r--   1 owner    group          99 Jan  2  2020 a.txt\r\n"
        "lrwxrwxrwx   1 owner    group           8 Mar  5 12:34 c -> b folder\n"
        "\r\n");
    const std::vector<TFtpListEntry> entries = TFtpListParser::Parse(listing, Now);
    // Three of the six lines are entries: "total", "not an entry" and the final empty line are
    // dropped.
    QCOMPARE(entries.size(), size_t(3));
    QCOMPARE(entries[0].Name, QByteArray("b folder"));
    QVERIFY(entries[0].IsDir);
    QCOMPARE(entries[1].Name, QByteArray("a.txt"));
    QCOMPARE(entries[1].Size, 99);
    // The link's " -> b folder" is cut, leaving "c", even though its target has a blank in it.
    QCOMPARE(entries[2].Name, QByteArray("c"));
    QVERIFY(!entries[2].IsDir);

    // Empty input and a listing of only a "total" line both give an empty vector.
    QVERIFY(TFtpListParser::Parse(QByteArray(), Now).empty());
    QVERIFY(TFtpListParser::Parse("total 0\r\n", Now).empty());
}

// File lines fix where names start, one blank after their size; folder lines in the same listing
// are then read from that column, so blanks from there on belong to the name.
void TestFtpListParser::dosNameColumn_data()
{
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QList<QByteArray>>("names");

    // IIS with its 12-hour clock: names start in column 39.
    QTest::newRow("IIS, AM/PM")
        << QByteArray("12-14-26  05:20PM       <DIR>           lead dir\r\n"
                      "12-14-26  05:20PM       <DIR>          plain dir\r\n"
                      "12-14-26  05:20PM                 1234 index.html\r\n")
        << QList<QByteArray>{" lead dir", "plain dir", "index.html"};
    // With a 24-hour clock the column is 37: the ten blanks after "<DIR>" are not all padding.
    QTest::newRow("IIS, 24-hour clock")
        << QByteArray("12-14-26  05:20       <DIR>           lead dir\r\n"
                      "12-14-26  05:20       <DIR>                   many\r\n"
                      "12-14-26  05:20                    5 a.txt\r\n")
        << QList<QByteArray>{" lead dir", "         many", "a.txt"};
    // A server that pads less: a name before the column starts where it starts.
    QTest::newRow("fewer blanks after <DIR> than the column")
        << QByteArray("12-14-26  05:20PM       <DIR>   short\r\n"
                      "12-14-26  05:20PM                 1234 index.html\r\n")
        << QList<QByteArray>{"short", "index.html"};
    // With no file line to fix the column, the ten blanks after "<DIR>" are taken as padding:
    // thirteen blanks leave "   three".
    QTest::newRow("only folders: ten blanks of padding")
        << QByteArray("12-14-26  05:20PM       <DIR>             three\r\n"
                      "12-14-26  05:20PM       <DIR>          trail  \r\n")
        << QList<QByteArray>{"   three", "trail  "};
}

// Names are collected in the order Parse returns them, so the comparison also checks order.
void TestFtpListParser::dosNameColumn()
{
    QFETCH(QByteArray, listing);
    QFETCH(QList<QByteArray>, names);

    QList<QByteArray> parsed;
    for (const TFtpListEntry &entry : TFtpListParser::Parse(listing, Now))
        parsed << entry.Name;
    QCOMPARE(parsed, names);
}

// No QApplication is created: parsing needs no event loop.
QTEST_APPLESS_MAIN(TestFtpListParser)
#include "tst_ftplistparser.moc"

/*
 * Tests TFtpListParser against fixed listing lines, each row pairing one raw line with a reference
 * "now" from which the parser infers missing years. ParseLine yields an optional entry: parseLine
 * checks every field of a filled result, and skippedLines checks that unusable lines yield
 * nothing. Parse takes a whole listing, splits it into lines and keeps only the parsable ones,
 * which wholeListing checks.
 */
#include "platform/FtpListParser.h"

#include <QTest>

class TestFtpListParser : public QObject
{
    Q_OBJECT

private slots:
    void parseLine_data();
    void parseLine();
    void skippedLines_data();
    void skippedLines();
    void wholeListing();
};

namespace {

// Fixed reference time so the year inference in the Unix rows gives the same result on any day the
// test runs.
const QDateTime Now(QDate(2024, 6, 15), QTime(12, 0));

// Seconds are always zero; hour and minute default to 0 for rows whose listing shows a year
// instead of a time.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

// Attribute is the mode text with any trailing mark removed, and empty for DOS lines; size is
// qint64 so values above 32 bits fit.
void TestFtpListParser::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("isDir");

    // Unix: "Mmm dd HH:MM" takes the year that is not more than a day ahead of now.
    QTest::newRow("unix file, time this year")
        << "-rw-r--r--   1 owner    group        1234 Mar  5 12:34 index.html" << Now
        << "index.html" << at(2024, 3, 5, 12, 34) << qint64(1234) << "-rw-r--r--" << false;
    // With Now at 2024-06-15 12:00, 2024-12-24 18:00 lies more than a day ahead, so the parser
    // must fall back to 2023.
    QTest::newRow("unix time later in the year is last year")
        << "-rw-r--r--   1 owner    group          10 Dec 24 18:00 card.txt" << Now
        << "card.txt" << at(2023, 12, 24, 18, 0) << qint64(10) << "-rw-r--r--" << false;
    // 2024-06-16 01:00 is only 13 hours after Now, inside the one-day allowance, so the year stays
    // 2024.
    QTest::newRow("unix time tomorrow stays this year (time zones)")
        << "-rw-r--r--   1 owner    group          10 Jun 16 01:00 early.txt" << Now
        << "early.txt" << at(2024, 6, 16, 1, 0) << qint64(10) << "-rw-r--r--" << false;
    // Now is 2025-01-10; 2025-02-29 does not exist and would lie ahead anyway, so the entry must
    // land on 2024, which has that day.
    QTest::newRow("unix 29 February before a common year")
        << "-rw-r--r--   1 owner    group          10 Feb 29 10:00 leap.txt"
        << QDateTime(QDate(2025, 1, 10), QTime(9, 0))
        << "leap.txt" << at(2024, 2, 29, 10, 0) << qint64(10) << "-rw-r--r--" << false;
    // A year in the time column leaves the time at midnight.
    QTest::newRow("unix year given: 00:00")
        << "drwxr-xr-x   2 owner    group        4096 Nov 30  2021 images" << Now
        << "images" << at(2021, 11, 30) << qint64(4096) << "drwxr-xr-x" << true;
    QTest::newRow("unix blanks in the name")
        << "-rw-r--r--   1 owner    group           5 Jan  2  2020 my file  name.txt" << Now
        << "my file  name.txt" << at(2020, 1, 2) << qint64(5) << "-rw-r--r--" << false;
    // Exactly one blank after the date column separates it from the name, so the second blank here
    // is part of the name.
    QTest::newRow("unix leading blank belongs to the name")
        << "-rw-r--r--   1 owner    group           5 Jan  2  2020  lead.txt" << Now
        << " lead.txt" << at(2020, 1, 2) << qint64(5) << "-rw-r--r--" << false;
    QTest::newRow("unix Japanese name")
        << "-rw-r--r--   1 owner    group          12 Mar  5 12:34 日本語 ファイル.html" << Now
        << "日本語 ファイル.html" << at(2024, 3, 5, 12, 34) << qint64(12) << "-rw-r--r--" << false;
    // For an "l" mode the text from " -> " on is dropped, and IsDir stays false whatever the
    // target is.
    QTest::newRow("unix link to a folder is no folder, target cut")
        << "lrwxrwxrwx   1 owner    group          11 Mar  5 12:34 current -> releases/v2" << Now
        << "current" << at(2024, 3, 5, 12, 34) << qint64(11) << "lrwxrwxrwx" << false;
    QTest::newRow("unix link with blanks on both sides")
        << "lrwxrwxrwx   1 owner    group           7 Mar  5 12:34 my link -> target dir" << Now
        << "my link" << at(2024, 3, 5, 12, 34) << qint64(7) << "lrwxrwxrwx" << false;
    // The arrow is only cut for links; a regular file keeps it in its name.
    QTest::newRow("unix arrow in a plain file's name stays")
        << "-rw-r--r--   1 owner    group           3 Mar  5 12:34 a -> b" << Now
        << "a -> b" << at(2024, 3, 5, 12, 34) << qint64(3) << "-rw-r--r--" << false;
    // The "+" after the mode is not part of the attribute.
    QTest::newRow("unix ACL mark after the mode")
        << "drwxr-xr-x+  3 owner    group        4096 Mar  5 12:34 shared" << Now
        << "shared" << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxr-xr-x" << true;
    QTest::newRow("unix sticky folder")
        << "drwxrwxrwt   2 root     root         4096 Mar  5 12:34 tmp" << Now
        << "tmp" << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxrwxrwt" << true;
    // Owner alone, with no group, must still place size and date correctly, so columns cannot be
    // counted from the left.
    QTest::newRow("unix without group column")
        << "-rw-r--r--   1 owner        1234 Mar  5 12:34 nogroup.txt" << Now
        << "nogroup.txt" << at(2024, 3, 5, 12, 34) << qint64(1234) << "-rw-r--r--" << false;
    // 5368709120 is 5 × 2^30, beyond any 32-bit size.
    QTest::newRow("unix size above 32 bits")
        << "-rw-r--r--   1 owner    group  5368709120 Mar  5 12:34 big.iso" << Now
        << "big.iso" << at(2024, 3, 5, 12, 34) << qint64(5368709120) << "-rw-r--r--" << false;
    QTest::newRow("unix folder itself")
        << "drwxr-xr-x   2 owner    group        4096 Mar  5 12:34 ." << Now
        << "." << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxr-xr-x" << true;
    QTest::newRow("unix parent folder")
        << "drwxr-xr-x   9 owner    group        4096 Mar  5 12:34 .." << Now
        << ".." << at(2024, 3, 5, 12, 34) << qint64(4096) << "drwxr-xr-x" << true;
    // A device shows "major, minor" where the size goes; the number after the comma, 3, becomes
    // Size.
    QTest::newRow("unix character device")
        << "crw-rw-rw-   1 root     root       1,   3 Mar  5 12:34 null" << Now
        << "null" << at(2024, 3, 5, 12, 34) << qint64(3) << "crw-rw-rw-" << false;

    // MS-DOS (IIS): no attribute text; folders are "<DIR>" with size 0.
    QTest::newRow("dos folder")
        << "03-05-20  12:34PM       <DIR>          images" << Now
        << "images" << at(2020, 3, 5, 12, 34) << qint64(0) << "" << true;
    // Two-digit year 99 becomes 1999, and 01:02AM stays hour 1.
    QTest::newRow("dos file in the morning, year 99")
        << "11-30-99  01:02AM                 1234 index.html" << Now
        << "index.html" << at(1999, 11, 30, 1, 2) << qint64(1234) << "" << false;
    // 12:00AM is hour 0, not 12.
    QTest::newRow("dos midnight")
        << "01-02-03  12:00AM                    5 midnight.txt" << Now
        << "midnight.txt" << at(2003, 1, 2, 0, 0) << qint64(5) << "" << false;
    // 09:15PM adds 12 hours, giving 21:15.
    QTest::newRow("dos evening, blanks in the name")
        << "07-04-21  09:15PM                   20 my page.html" << Now
        << "my page.html" << at(2021, 7, 4, 21, 15) << qint64(20) << "" << false;
    // Two-digit years up to 68 go to 20xx.
    QTest::newRow("dos year 68 is 2068")
        << "01-01-68  10:00AM                    1 a.txt" << Now
        << "a.txt" << at(2068, 1, 1, 10, 0) << qint64(1) << "" << false;
    // From 69 on, two-digit years go to 19xx.
    QTest::newRow("dos year 69 is 1969")
        << "01-01-69  10:00AM                    1 b.txt" << Now
        << "b.txt" << at(1969, 1, 1, 10, 0) << qint64(1) << "" << false;
    // Without AM/PM the hour is read as a 24-hour clock, and the year may have four digits.
    QTest::newRow("dos four-digit year, 24-hour clock")
        << "03-05-2020  14:34       <DIR>          dir24" << Now
        << "dir24" << at(2020, 3, 5, 14, 34) << qint64(0) << "" << true;
}

// QVERIFY ends the row on an empty result, so the field checks below never read an empty optional.
void TestFtpListParser::parseLine()
{
    QFETCH(QString, line);
    QFETCH(QDateTime, now);

    const std::optional<TFtpListEntry> entry = TFtpListParser::ParseLine(line, now);
    QVERIFY(entry);
    QTEST(entry->Name, "name");
    QTEST(entry->Date, "date");
    // Cast so the comparison runs against the column's qint64 type whatever integer type Size has.
    QTEST(qint64(entry->Size), "size");
    QTEST(entry->Attribute, "attribute");
    QTEST(entry->IsDir, "isDir");
}

// Every row must make ParseLine return no entry.
void TestFtpListParser::skippedLines_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("total") << "total 48";
    QTest::newRow("empty") << "";
    QTest::newRow("mode alone") << "drwxr-xr-x";
    QTest::newRow("no name") << "-rw-r--r--   1 owner    group           3 Mar  5 12:34";
    QTest::newRow("empty name") << "-rw-r--r--   1 owner    group           3 Mar  5 12:34 ";
    // An impossible date such as 30 February must reject the line, not roll over into March.
    QTest::newRow("no such day") << "-rw-r--r--   1 owner    group           3 Feb 30  2020 x";
    QTest::newRow("no such hour") << "-rw-r--r--   1 owner    group           3 Mar  5 25:10 x";
    // Only English month abbreviations are accepted.
    QTest::newRow("Japanese month") << "-rw-r--r--   1 owner    group           3 3月  5 12:34 x";
    // The date must be preceded by a numeric size column.
    QTest::newRow("no size before the date") << "-rw-r--r--   1 owner    group Mar  5 12:34 x";
    // The first character must be a known entry type letter; "x" is not one.
    QTest::newRow("not a mode") << "xrw-r--r--   1 owner    group           3 Mar  5 12:34 x";
    QTest::newRow("error text") << "ls: cannot open directory .: Permission denied";
    QTest::newRow("reply line") << "226 Transfer complete.";
    QTest::newRow("dos no such month") << "13-05-20  12:34PM       <DIR>          bad";
    // On a 12-hour clock, hour 13 with PM is out of range and rejects the line.
    QTest::newRow("dos hour 13 PM") << "03-05-20  13:34PM                    1 bad";
    QTest::newRow("dos without name") << "03-05-20  12:34PM                    1";
}

// Uses the shared Now; none of these lines depends on the year inference.
void TestFtpListParser::skippedLines()
{
    QFETCH(QString, line);
    QVERIFY(!TFtpListParser::ParseLine(line, Now));
}

// The listing mixes CRLF and bare LF endings and ends in an empty line, and it holds a "total"
// line and a line of plain text; only three entries must come out, in input order rather than
// sorted.
void TestFtpListParser::wholeListing()
{
    const QString listing = QStringLiteral(
        "total 12\r\n"
        "drwxr-xr-x   2 owner    group        4096 Mar  5 12:34 b folder\r\n"
        "not an entry\r\n"
        "-rw-r--r--   1 owner    group          99 Jan  2  2020 a.txt\r\n"
        "lrwxrwxrwx   1 owner    group           8 Mar  5 12:34 c -> b folder\n"
        "\r\n");
    const std::vector<TFtpListEntry> entries = TFtpListParser::Parse(listing, Now);
    QCOMPARE(entries.size(), size_t(3));
    QCOMPARE(entries[0].Name, QStringLiteral("b folder"));
    QVERIFY(entries[0].IsDir);
    QCOMPARE(entries[1].Name, QStringLiteral("a.txt"));
    QCOMPARE(entries[1].Size, 99);
    // The link's name is cut at the arrow even though its target contains a blank.
    QCOMPARE(entries[2].Name, QStringLiteral("c"));
    QVERIFY(!entries[2].IsDir);

    // Empty input and a listing holding only "total" both give an empty vector.
    QVERIFY(TFtpListParser::Parse(QString(), Now).empty());
    QVERIFY(TFtpListParser::Parse(QStringLiteral("total 0\r\n"), Now).empty());
}

// No application object is created; the parser needs none.
QTEST_APPLESS_MAIN(TestFtpListParser)
#include "tst_ftplistparser.moc"

/*
 * Checks FormatDateTime and SerialDate, which hold a moment as a double: whole days counted from
 * 1899/12/30, with the fraction as the time of day. The formatting tests share one table layout
 * through formatColumns and row, and each of them runs checkFormat, which sets the default QLocale
 * from the row and formats the row's date and time. cleanup puts the C locale back after every
 * test function so that no locale leaks into the next one. Other tests cover the edges of the
 * serial range, round trips between serials and QDateTime, the clock readers, and how
 * ReadLocalTimeZoneOnce leaves TZ.
 */
#include "platform/text/DateTime.h"
#include "platform/runtime/Exception.h"

#include <QLocale>
#include <QTest>

#include <QScopeGuard>

#include <cmath>
#include <limits>
#include <optional>

// A Tuesday afternoon, with every time field distinct.
static const QDate Day(2024, 3, 5);
// Every field differs, so a token that prints the wrong field shows; 7 ms tests the padding of z.
static const QTime Afternoon(13, 5, 9, 7);
// An hour below ten and 40 ms show the leading zeros of hh and zzz.
static const QTime Morning(9, 5, 3, 40);

class TestDateTime : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void tokens_data();
    void tokens() { checkFormat(); }
    void minuteAfterHour_data();
    void minuteAfterHour() { checkFormat(); }
    void twelveHourClock_data();
    void twelveHourClock() { checkFormat(); }
    void quotedText_data();
    void quotedText() { checkFormat(); }
    void localeFormats_data();
    void localeFormats() { checkFormat(); }
    void emptyPattern_data();
    void emptyPattern() { checkFormat(); }

    void formatSerial_data();
    void formatSerial();
    void maximumLength_data();
    void maximumLength();

    void serialToDateTime_data();
    void serialToDateTime();
    void dateTimeToSerial_data();
    void dateTimeToSerial();
    void outOfRange_data();
    void outOfRange();
    void invalidInputThrows();
    void clock();
    void localTimeZoneReadOnce_data();
    void localTimeZoneReadOnce();

private:
    static void formatColumns();
    // Adds one row in the formatColumns layout; date defaults to Day, so most rows give only a
    // time.
    static void row(const char *name, const char *locale, QTime time, const QString &pattern,
                    const QString &expected, QDate date = Day);
    void checkFormat();
};

void TestDateTime::formatColumns()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
}

void TestDateTime::row(const char *name, const char *locale, QTime time, const QString &pattern,
                       const QString &expected, QDate date)
{
    QTest::newRow(name) << QString::fromLatin1(locale) << date << time << pattern << expected;
}

void TestDateTime::checkFormat()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(FormatDateTime(pattern, SerialDate::FromDate(date, time)), expected);
}

void TestDateTime::tokens_data()
{
    formatColumns();
    // A run of one letter is a token whose length picks the form: d is the day, dd is padded, ddd
    // and dddd are the weekday names, ddddd and dddddd are the locale's short and long dates, and
    // longer runs act as the longest form.
    row("d", "ja_JP", Afternoon, "d", "5");
    row("dd", "ja_JP", Afternoon, "dd", "05");
    row("ddd short weekday", "ja_JP", Afternoon, "ddd", "火");
    row("dddd long weekday", "ja_JP", Afternoon, "dddd", "火曜日");
    row("ddddd short date", "ja_JP", Afternoon, "ddddd", "2024/03/05");
    row("dddddd long date", "ja_JP", Afternoon, "dddddd", "2024年3月5日火曜日");
    row("ddddddd is long date", "ja_JP", Afternoon, "ddddddd", "2024年3月5日火曜日");
    row("ddd en", "en_US", Afternoon, "ddd", "Tue");
    row("dddd en", "en_US", Afternoon, "dddd", "Tuesday");
    // A two-digit day shows that d only leaves out a leading zero and never cuts digits.
    row("d two digits", "ja_JP", Afternoon, "d", "25", QDate(2024, 3, 25));

    row("m", "ja_JP", Afternoon, "m", "3");
    row("mm", "ja_JP", Afternoon, "mm", "03");
    row("mmm", "ja_JP", Afternoon, "mmm", "3月");
    row("mmmm", "ja_JP", Afternoon, "mmmm", "3月");
    row("mmm en", "en_US", Afternoon, "mmm", "Mar");
    row("mmmm en", "en_US", Afternoon, "mmmm", "March");
    row("mmmmmm is long name", "en_US", Afternoon, "mmmmmm", "March");
    row("mm two digits", "ja_JP", Afternoon, "m mm", "11 11", QDate(2024, 11, 5));

    // y and yy both give the last two digits; three letters or more give the full year.
    row("y", "ja_JP", Afternoon, "y", "24");
    row("yy", "ja_JP", Afternoon, "yy", "24");
    row("yyy", "ja_JP", Afternoon, "yyy", "2024");
    row("yyyy", "ja_JP", Afternoon, "yyyy", "2024");
    row("yyyyy", "ja_JP", Afternoon, "yyyyy", "2024");
    row("year 2000", "ja_JP", Afternoon, "yy y", "00 00", QDate(2000, 1, 1));
    // Year 987 shows that yyyy pads to four digits and that yy takes the last two, 87.
    row("year below 1000", "ja_JP", Afternoon, "yyyy yy", "0987 87", QDate(987, 6, 1));

    row("h afternoon", "ja_JP", Afternoon, "h", "13");
    row("hh afternoon", "ja_JP", Afternoon, "hh", "13");
    // Runs longer than two of h, n or s act as two letters, and zzzz acts as zzz.
    row("hhh counts as hh", "ja_JP", Morning, "hhh", "09");
    row("h morning", "ja_JP", Morning, "h", "9");
    row("hh morning", "ja_JP", Morning, "hh", "09");
    row("n", "ja_JP", Afternoon, "n", "5");
    row("nn", "ja_JP", Afternoon, "nn", "05");
    row("nnn counts as nn", "ja_JP", Afternoon, "nnn", "05");
    row("s", "ja_JP", Afternoon, "s", "9");
    row("ss", "ja_JP", Afternoon, "ss", "09");
    row("sss counts as ss", "ja_JP", Afternoon, "sss", "09");
    row("z", "ja_JP", Afternoon, "z", "7");
    row("zz", "ja_JP", Afternoon, "zz", "07");
    row("zzz", "ja_JP", Afternoon, "zzz", "007");
    row("zzzz counts as zzz", "ja_JP", Morning, "zzzz", "040");

    row("t short time", "ja_JP", Afternoon, "t", "13:05");
    row("tt long time", "ja_JP", Afternoon, "tt", "13:05:09");
    row("ttt is long time", "ja_JP", Afternoon, "ttt", "13:05:09");
    row("c", "ja_JP", Afternoon, "c", "2024/03/05 13:05:09");

    // e is the year in the era, and eeeee pads it to five digits; g and gg give the locale's era
    // name.
    row("e year in era", "ja_JP", Afternoon, "e", "2024");
    row("eeeee padded", "ja_JP", Afternoon, "eeeee", "02024");
    row("g era name", "ja_JP", Afternoon, "g", "西暦");
    row("gg era name", "ja_JP", Afternoon, "gg", "西暦");
    row("gg en", "en_US", Afternoon, "gg", "A.D.");

    // Token letters match in either case.
    row("upper case letters", "ja_JP", Afternoon, "YYYY/MM/DD HH:NN:SS.ZZZ", "2024/03/05 13:05:09.007");
    // A change of case ends a run: "Dd" is two d tokens, each giving 5, not one dd.
    row("case change splits a run", "ja_JP", Afternoon, "Dd mM", "55 33");
    // Characters that are not tokens, including letters such as x and b and non-ASCII text, are
    // copied as written.
    row("other characters", "ja_JP", Afternoon, "#1-x_b年", "#1-x_b年");
}

void TestDateTime::minuteAfterHour_data()
{
    formatColumns();
    // An m right after an hour token is the minute, as nn is; elsewhere it is the month.
    row("listing pattern", "ja_JP", Afternoon, "yyyy/mm/dd hh:nn:ss", "2024/03/05 13:05:09");
    row("mm in place of nn", "ja_JP", Afternoon, "yyyy/mm/dd hh:mm:ss", "2024/03/05 13:05:09");
    row("hh:mm", "ja_JP", Afternoon, "hh:mm", "13:05");
    row("h:m", "ja_JP", Afternoon, "h:m", "13:5");
    row("hhmm", "ja_JP", Afternoon, "hhmm", "1305");
    // mm that comes before any hour is the month, 03.
    row("mm before hh is month", "ja_JP", Afternoon, "mm hh", "03 13");
    row("quoted text between", "ja_JP", Afternoon, "hh'x'mm", "13x05");
    row("non-ASCII letter between", "ja_JP", Afternoon, "hh時mm", "13時05");
    // Quoted text, non-ASCII letters and separators between hh and mm keep the minute reading; an
    // ASCII letter such as x breaks it, so mm after "hh x" is the month.
    row("other letter between", "ja_JP", Afternoon, "hh x mm", "13 x 03");
    // Only the first m run after an hour becomes the minute; a second mm, or an mm after nn or dd,
    // falls back to the month.
    row("second mm follows a minute", "ja_JP", Afternoon, "hh:mm:mm", "13:05:03");
    row("after nn", "ja_JP", Afternoon, "hh:nn:mm", "13:05:03");
    // Three m or more stay the month name even after an hour.
    row("mmm after hour is a name", "ja_JP", Afternoon, "hh mmm", "13 3月");
    row("after d", "ja_JP", Afternoon, "hh/dd/mm", "13/05/03");
    row("twelve-hour", "en_US", Afternoon, "h:mm am/pm", "1:05 pm");
}

void TestDateTime::twelveHourClock_data()
{
    formatColumns();
    // An am/pm marker turns h and hh into the twelve-hour clock; the marker prints with its letter
    // cases as written, a/p prints one letter, and ampm prints the locale's own designators.
    row("am/pm afternoon", "ja_JP", Afternoon, "h am/pm", "1 pm");
    row("am/pm morning", "ja_JP", Morning, "h am/pm", "9 am");
    row("AM/PM with hh", "ja_JP", Afternoon, "hh AM/PM", "01 PM");
    row("am/pm case as written, afternoon", "ja_JP", Afternoon, "h Am/pM", "1 pM");
    row("am/pm case as written, morning", "ja_JP", Morning, "h Am/pM", "9 Am");
    row("a/p afternoon", "ja_JP", Afternoon, "h a/p", "1 p");
    row("A/P morning", "ja_JP", Morning, "h A/P", "9 A");
    row("ampm ja afternoon", "ja_JP", Afternoon, "h ampm", "1 午後");
    row("ampm ja morning", "ja_JP", Morning, "h ampm", "9 午前");
    row("AMPM en", "en_US", Afternoon, "h AMPM", "1 PM");
    // The marker works when it comes before the hour too.
    row("ampm before the hour", "ja_JP", Afternoon, "AmPm h", "午後 1");
    row("am/pm before the hour", "ja_JP", Afternoon, "am/pm hh", "pm 01");
    // On the twelve-hour clock 0 becomes 12 and hours 13 to 23 lose twelve, so 23 becomes 11.
    row("midnight is 12 am", "ja_JP", QTime(0, 30), "h:nn am/pm", "12:30 am");
    row("noon is 12 pm", "ja_JP", QTime(12, 0), "h am/pm", "12 pm");
    row("23 is 11 pm", "ja_JP", QTime(23, 59), "hh a/p", "11 p");
    // A marker inside quotes is only text and changes no hour.
    row("quoted am/pm is text", "ja_JP", Afternoon, "hh 'am/pm'", "13 am/pm");
    row("double-quoted a/p is text", "ja_JP", Afternoon, "hh \"a/p\"", "13 a/p");
    // A marker reaches hours only up to the next h: in "h h am/pm" the second h stands between the
    // first and the marker, so the first stays 13 and the second prints 1.
    row("only up to the next hour", "ja_JP", Afternoon, "h h am/pm", "13 1 pm");
    // Other letters between the hour and the marker do not stop it.
    row("other letters skipped", "ja_JP", Afternoon, "h x am/pm", "1 x pm");
    // Only the first a after the hour is looked at. It begins "aaa", the short weekday, not a
    // marker, so h stays 13, while the later am/pm is still printed as pm.
    row("only the first a counts", "ja_JP", Afternoon, "h aaa am/pm", "13 火 pm");
    row("aaa", "ja_JP", Afternoon, "aaa", "火");
    row("aaaa", "ja_JP", Afternoon, "aaaa", "火曜日");
    row("aaaa any case", "en_US", Afternoon, "AaAa", "Tuesday");
    // Five a are aaaa, the long weekday, followed by one a copied as text.
    row("aaaaa", "en_US", Afternoon, "aaaaa", "Tuesdaya");
    // A single a that starts no marker is copied.
    row("lone a copied", "ja_JP", Afternoon, "a A", "a A");
}

void TestDateTime::quotedText_data()
{
    formatColumns();
    row("apostrophes", "ja_JP", Afternoon, "'yyyy'", "yyyy");
    row("double quotes", "ja_JP", Afternoon, "\"hh:nn\"", "hh:nn");
    row("japanese units", "ja_JP", Afternoon, "yyyy'年'm'月'd'日'", "2024年3月5日");
    // Two quotes in a row end one part and start another; they do not stand for a quote, so
    // 'it''s' gives its.
    row("two quoted parts", "ja_JP", Afternoon, "'it''s'", "its");
    row("other quote inside", "ja_JP", Afternoon, "'a\"b' \"c'd\"", "a\"b c'd");
    // A quote with no partner quotes everything that follows it.
    row("unclosed runs to the end", "ja_JP", Afternoon, "yyyy 'unclosed mm", "2024 unclosed mm");
    row("empty quotes", "ja_JP", Afternoon, "''\"\"", "");
    // Outside quotes, / and : become the locale's date and time separators, here . and : for
    // de_DE; inside quotes they stay as written.
    row("separators in quotes stay", "de_DE", Afternoon, "'/:' /:", "/: .:");
}

void TestDateTime::localeFormats_data()
{
    formatColumns();
    row("en_US listing pattern", "en_US", Afternoon, "yyyy/mm/dd hh:nn:ss", "2024/03/05 13:05:09");
    row("C listing pattern", "C", Afternoon, "yyyy/mm/dd hh:nn:ss", "2024/03/05 13:05:09");
    row("de_DE separators", "de_DE", Afternoon, "yyyy/mm/dd hh:nn:ss", "2024.03.05 13:05:09");
    row("fi_FI separators", "fi_FI", Afternoon, "yyyy/mm/dd hh:nn:ss", "2024.03.05 13.05.09");
    row("en_US short date", "en_US", Afternoon, "ddddd", "3/5/24");
    row("en_US long date", "en_US", Afternoon, "dddddd", "Tuesday, March 5, 2024");
    row("en_US short time", "en_US", Afternoon, "t", "1:05 PM");
    row("en_US long time", "en_US", Afternoon, "tt", "1:05:09 PM");
    row("en_US long time morning", "en_US", Morning, "tt", "9:05:03 AM");
    // Quoted words inside the locale's own date format come out as words, not as tokens.
    row("quoted words in a locale format", "pt_BR", Afternoon, "dddddd", "terça-feira, 5 de março de 2024");
    row("de_DE short date", "de_DE", Afternoon, "ddddd", "05.03.24");
    row("de_DE long time", "de_DE", Morning, "tt", "09:05:03");
    row("fi_FI long time", "fi_FI", Afternoon, "tt", "13.05.09");
    // ko_KR puts its designator before the hour in its own time format.
    row("ko_KR designator first", "ko_KR", Afternoon, "t", "오후 1:05");
    row("ko_KR long time", "ko_KR", Afternoon, "tt", "오후 1:05:09");
    row("C c", "C", Afternoon, "c", "5 Mar 2024 13:05:09");
    // The AM/PM inside the locale's time format does not make the later hh twelve-hour, and mm
    // after hh is still the minute.
    row("locale formats keep their own state", "en_US", Afternoon, "t hh:mm", "1:05 PM 13:05");
}

void TestDateTime::emptyPattern_data()
{
    formatColumns();
    // An empty pattern acts as c: the short date, plus the long time when the time is not midnight
    // to the second.
    row("ja with time", "ja_JP", Afternoon, "", "2024/03/05 13:05:09");
    row("ja at midnight", "ja_JP", QTime(0, 0), "", "2024/03/05");
    // 500 ms alone is below a second, so only the date shows.
    row("milliseconds alone do not count", "ja_JP", QTime(0, 0, 0, 500), "", "2024/03/05");
    row("one second counts", "ja_JP", QTime(0, 0, 1), "", "2024/03/05 0:00:01");
    row("en with time", "en_US", Afternoon, "", "3/5/24 1:05:09 PM");
    row("en at midnight", "en_US", QTime(0, 0), "", "3/5/24");
    row("c is the same", "en_US", QTime(0, 0), "c", "3/5/24");
}

void TestDateTime::formatSerial_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "1899/12/30 00:00:00";
    QTest::newRow("-1") << -1.0 << "1899/12/29 00:00:00";
    // The whole part of a negative serial counts days back while the fraction still counts time
    // forward: -1.25 is day -1, 1899/12/29, at 0.25 × 24 = 06:00.
    QTest::newRow("-1.25 counts the time forward") << -1.25 << "1899/12/29 06:00:00";
    QTest::newRow("-0.25 is on the epoch day") << -0.25 << "1899/12/30 06:00:00";
    QTest::newRow("2.75") << 2.75 << "1900/01/01 18:00:00";
    // 0.99999999999 days is about 86399999.999 ms, which rounds to 86400000 ms, one whole day, so
    // the date moves on.
    QTest::newRow("rounded to the millisecond") << 0.99999999999 << "1899/12/31 00:00:00";
}

void TestDateTime::formatSerial()
{
    QFETCH(double, serial);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale("ja_JP"));
    QCOMPARE(FormatDateTime("yyyy/mm/dd hh:nn:ss", serial), expected);
}

void TestDateTime::maximumLength_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Output is limited to 256 UTF-16 units, whether it comes from plain text, quoted text, locale
    // formats or padding.
    QTest::newRow("256 kept") << QString(256, u'x') << QString(256, u'x');
    QTest::newRow("plain text cut") << QString(300, u'x') << QString(256, u'x');
    QTest::newRow("quoted text cut") << "'" + QString(300, u'y') + "'" << QString(256, u'y');
    const QString longDate = "2024年3月5日火曜日-";
    QTest::newRow("locale formats cut") << QString("dddddd-").repeated(30) << longDate.repeated(30).left(256);
    // The padding asked for by 300 e is held to 256 characters in all, so 252 zeros come before
    // the four digits of 2024.
    QTest::newRow("padding cut") << QString(300, u'e') << QString(252, u'0') + "2024";
    // The emoji would take units 256 and 257, so the whole pair is dropped rather than split,
    // leaving 255 units.
    QTest::newRow("no half surrogate pair") << QString(255, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80")
                                            << QString(255, u'x');
}

void TestDateTime::maximumLength()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale("ja_JP"));
    QCOMPARE(FormatDateTime(pattern, SerialDate::FromDate(Day, Afternoon)), expected);
}

void TestDateTime::serialToDateTime_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("1") << 1.0 << QDateTime(QDate(1899, 12, 31), QTime(0, 0));
    QTest::newRow("0.5") << 0.5 << QDateTime(QDate(1899, 12, 30), QTime(12, 0));
    QTest::newRow("-1") << -1.0 << QDateTime(QDate(1899, 12, 29), QTime(0, 0));
    QTest::newRow("-1.25") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
    QTest::newRow("-0.25") << -0.25 << QDateTime(QDate(1899, 12, 30), QTime(6, 0));
    // -2.75: day -2 is 1899/12/28, and 0.75 of a day is 18:00.
    QTest::newRow("-2.75") << -2.75 << QDateTime(QDate(1899, 12, 28), QTime(18, 0));
    // 45356 days after 1899/12/30 is Day, and .5 adds noon.
    QTest::newRow("2024 noon") << 45356.5 << QDateTime(Day, QTime(12, 0));
    QTest::newRow("first day") << -693593.0 << QDateTime(QDate(1, 1, 1), QTime(0, 0));
    QTest::newRow("first day noon") << -693593.5 << QDateTime(QDate(1, 1, 1), QTime(12, 0));
    // Day 2958465 is 9999/12/31, and the fraction is 86399999 of 86400000 ms, which is
    // 23:59:59.999.
    QTest::newRow("last moment") << 2958465.0 + 86399999.0 / 86400000.0
                                 << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    QTest::newRow("rounded up to the next day") << 0.99999999999 << QDateTime(QDate(1899, 12, 31), QTime(0, 0));
    // 0.4 ms rounds down to the nearest millisecond, leaving noon exactly.
    QTest::newRow("rounded to the millisecond") << 0.5 + 0.4 / 86400000.0
                                                << QDateTime(QDate(1899, 12, 30), QTime(12, 0));
}

void TestDateTime::serialToDateTime()
{
    QFETCH(double, serial);
    QFETCH(QDateTime, expected);
    // ToDate and ToTime must agree with the parts of ToDateTime.
    QCOMPARE(SerialDate::ToDateTime(serial), expected);
    QCOMPARE(SerialDate::ToDate(serial), expected.date());
    QCOMPARE(SerialDate::ToTime(serial), expected.time());
}

void TestDateTime::dateTimeToSerial_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("epoch 06:00") << QDateTime(QDate(1899, 12, 30), QTime(6, 0)) << 0.25;
    // The negative rule in reverse: 06:00 on the day before the epoch is day -1 with 0.25 of time,
    // written -1.25.
    QTest::newRow("day before 06:00") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    QTest::newRow("day before 18:00") << QDateTime(QDate(1899, 12, 28), QTime(18, 0)) << -2.75;
    QTest::newRow("2024 noon") << QDateTime(Day, QTime(12, 0)) << 45356.5;
    QTest::newRow("first day") << QDateTime(QDate(1, 1, 1), QTime(0, 0)) << -693593.0;
    QTest::newRow("last day") << QDateTime(QDate(9999, 12, 31), QTime(18, 0)) << 2958465.75;
}

void TestDateTime::dateTimeToSerial()
{
    QFETCH(QDateTime, value);
    QFETCH(double, expected);
    QCOMPARE(SerialDate::FromDateTime(value), expected);
    QCOMPARE(SerialDate::FromDate(value.date(), value.time()), expected);
    // Back again, to the millisecond.
    QCOMPARE(SerialDate::ToDateTime(expected), value);

    // Adding 123 ms checks that the serial keeps millisecond precision both ways.
    const QDateTime withMilliseconds = value.addMSecs(123);
    QCOMPARE(SerialDate::ToDateTime(SerialDate::FromDateTime(withMilliseconds)), withMilliseconds);
}

void TestDateTime::outOfRange_data()
{
    QTest::addColumn<double>("serial");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("before year 1") << -693594.0;
    QTest::newRow("after year 9999") << 2958466.0;
    // At millisecond precision this serial rounds to 2958466, the first day past 9999/12/31.
    QTest::newRow("rounds past year 9999") << 2958465.99999999999;
    QTest::newRow("huge") << 1e300;
}

void TestDateTime::outOfRange()
{
    QFETCH(double, serial);
    // Out of range, each reader returns an invalid value, while FormatDateTime throws.
    QVERIFY(!SerialDate::ToDateTime(serial).isValid());
    QVERIFY(!SerialDate::ToDate(serial).isValid());
    QVERIFY(!SerialDate::ToTime(serial).isValid());
    QVERIFY_THROWS_EXCEPTION(Exception, FormatDateTime("yyyy", serial));
}

void TestDateTime::invalidInputThrows()
{
    QVERIFY_THROWS_EXCEPTION(Exception, SerialDate::FromDateTime(QDateTime()));
    QVERIFY_THROWS_EXCEPTION(Exception, SerialDate::FromDate(QDate()));
    // Years 10000 and -1 lie outside the serial range, which runs from 1/1/1 to 9999/12/31.
    QVERIFY_THROWS_EXCEPTION(Exception, SerialDate::FromDate(QDate(10000, 1, 1)));
    QVERIFY_THROWS_EXCEPTION(Exception, SerialDate::FromDate(QDate(-1, 12, 31)));
    QVERIFY_THROWS_EXCEPTION(Exception, SerialDate::FromTime(QTime(25, 0)));
    // A valid time alone gives its fraction of the day: 18:00 is 0.75.
    QCOMPARE(SerialDate::FromTime(QTime(18, 0)), 0.75);
}

void TestDateTime::clock()
{
    // The date is read before and after the call, so a midnight that falls during the call cannot
    // fail the test.
    const QDate dayBefore = QDate::currentDate();
    const double today = SerialDate::Date();
    const QDate dayAfter = QDate::currentDate();
    // Date() has no time part, so its value is a whole number.
    QCOMPARE(today, std::floor(today));
    QVERIFY(SerialDate::ToDate(today) == dayBefore || SerialDate::ToDate(today) == dayAfter);

    // Now() must fall between two readings taken around it.
    const double before = SerialDate::FromDateTime(QDateTime::currentDateTime());
    const double now = SerialDate::Now();
    const double after = SerialDate::FromDateTime(QDateTime::currentDateTime());
    QVERIFY(before <= now && now <= after);

    const double time = SerialDate::Time();
    // Time() is only the fraction of the day, from 0 up to but not including 1.
    QVERIFY(time >= 0.0 && time < 1.0);
}

// Each row: TZ before the call (absent: unset) and after it.
void TestDateTime::localTimeZoneReadOnce_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("unset: the zone file named") << QByteArray() << QByteArray(":/etc/localtime");
    QTest::newRow("a zone kept") << QByteArray("Asia/Tokyo") << QByteArray("Asia/Tokyo");
    QTest::newRow("empty (UTC) kept") << QByteArray("") << QByteArray("");
}

void TestDateTime::localTimeZoneReadOnce()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // The process's TZ is saved and then put back by the scope guard, so a row's setting does not
    // reach later tests.
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
    const auto restore = qScopeGuard([&] { saved ? qputenv("TZ", *saved) : qunsetenv("TZ"); });
    before.isNull() ? qunsetenv("TZ") : qputenv("TZ", before);
    // The same local time stands for the same moment before the call and after it.
    const QDateTime local(Day, Afternoon);
    // The moment is taken before ReadLocalTimeZoneOnce, so the last check shows that setting TZ
    // did not move the local zone.
    const qint64 moment = local.toMSecsSinceEpoch();
    ReadLocalTimeZoneOnce();
    QVERIFY(qEnvironmentVariableIsSet("TZ"));
    QCOMPARE(qgetenv("TZ"), after);
    QCOMPARE(QDateTime(Day, Afternoon).toMSecsSinceEpoch(), moment);
}

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"

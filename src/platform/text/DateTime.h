#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The system's date-time value is the serial date: a double counting days since 1899-12-30 00:00,
// whose fraction is the time of day. Before that day the whole part counts back while the
// fraction still counts forward, so -1.25 is 1899-12-29 06:00 (and -0.25, like 0.25, is
// 1899-12-30 06:00). Serial dates name days from 0001-01-01 to 9999-12-31 and are read to the
// millisecond, rounded. They carry no time zone: the date and time are those of a clock.
namespace SerialDate {

// The serial date of the date and time as the QDateTime shows them (no zone conversion).
// Throws Exception when the value is invalid or its year lies outside 1 to 9999.
double FromDateTime(const QDateTime &value);
// As FromDateTime, for a date and a time of day given apart.
double FromDate(const QDate &date, const QTime &time = QTime(0, 0));
// The time of day alone (a serial date on 1899-12-30). Throws Exception for an invalid time.
double FromTime(const QTime &time);

// The date and time that the serial date names, in local time; an invalid QDateTime when the
// value is not a number or lies outside the range above.
QDateTime ToDateTime(double value);
// The date part; an invalid QDate outside the range.
QDate ToDate(double value);
// The time of day; an invalid QTime outside the range.
QTime ToTime(double value);

// The system clock's date and time.
double Now();
// Today at 00:00.
double Date();
// The time of day now, without a date.
double Time();

} // namespace SerialDate

// The serial date `value` written by `pattern`: the date-time pattern language of the date items
// (d, m, y, h, n, s, z, t, c, am/pm, quoted text, ...; an empty pattern means "c"), with the
// names, separators and default formats of QLocale() at the time of the call. At most 256
// characters. Throws Exception when `value` names no date in the serial date's range.
QString FormatDateTime(const QString &pattern, double value);

// Has the C library read the system's time zone once for the whole run, as it does when TZ names
// the zone file. With TZ unset it reads /etc/localtime again at every conversion of a local time,
// and a large project's date pickers convert thousands of times while it opens. A TZ already
// set is left as it is. Call it first in main, before any thread starts.
void ReadLocalTimeZoneOnce();

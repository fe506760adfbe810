#include "platform/text/DateTime.h"

#include "platform/runtime/Exception.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 EpochJulianDay = 2415019;   // 1899-12-30
constexpr qint64 MinDay = -693593;           // 0001-01-01
constexpr qint64 MaxDay = 2958465;           // 9999-12-31
constexpr qsizetype MaxLength = 256;

QString InvalidValueMessage()
{
    return QStringLiteral("日付と時刻の値が無効です。");
}

struct Decoded {
    QDate date;
    QTime time;
};

// The value is rounded to the millisecond before it is split, so that 0.9999999999 is the next
// day at 00:00 rather than 23:59:59.999 shown as a seconds token of 60.
std::optional<Decoded> Decode(double value)
{
    if (!(value > double(MinDay - 1) && value < double(MaxDay + 1)))   // NaN fails here too
        return std::nullopt;
    const qint64 ms = std::llround(value * double(MSecsPerDay));
    const qint64 days = ms / MSecsPerDay;   // towards zero: the fraction of a negative value counts forward
    if (days < MinDay || days > MaxDay)
        return std::nullopt;
    const int timeMs = int(std::llabs(ms) % MSecsPerDay);
    return Decoded{QDate::fromJulianDay(EpochJulianDay + days), QTime::fromMSecsSinceStartOfDay(timeMs)};
}

double Encode(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999)
        throw Exception(InvalidValueMessage());
    const double days = double(date.toJulianDay() - EpochJulianDay);
    const double fraction = double(time.msecsSinceStartOfDay()) / double(MSecsPerDay);
    return days < 0 ? days - fraction : days + fraction;
}

// ---------------------------------------------------------------------------------------------
// The locale's values in the terms of our pattern language.
//
// QLocale gives its default formats in Qt's pattern language; they are rewritten into ours:
// Qt's d/M/y/h/H/m/s/z/AP fields become d/m/y/h/n/s/z/ampm, literal text is quoted, and the
// time-zone field t is dropped because serial dates carry no zone. The long time format is the
// short one with the seconds added after the minutes (H:mm -> H:mm:ss, h:mm AP -> h:mm:ss AP):
// Qt's long time formats add zone names and wording ("H時mm分ss秒 t") where users of the date
// items expect a plain 13:05:09. Qt's ap and AP both become ampm, which prints the locale's
// designators as the locale spells them. The date and time separators are the first punctuation
// or symbol between the fields of the short date and short time formats ("/" and ":" when there
// is none). Qt knows no era names; the Gregorian calendar has a single era in the serial date's
// range, named 西暦 in Japanese and A.D. elsewhere, and the year within it is the year itself.

struct QtPiece {
    QChar field;   // null for literal text
    qsizetype count = 0;
    QString text;
};

bool IsQtField(QChar c)
{
    return QStringView(u"dMyhHmszaAt").contains(c);
}

std::vector<QtPiece> SplitQtPattern(QStringView pattern)
{
    std::vector<QtPiece> pieces;
    auto literal = [&pieces](QStringView text) {
        if (pieces.empty() || !pieces.back().field.isNull())
            pieces.push_back({});
        pieces.back().text += text;
    };
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < n && pattern[i + 1] == u'\'') {   // '' is one apostrophe, quoted or not
                literal(u"'");
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < n && pattern[j + 1] == u'\'') {
                        literal(u"'");
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal(pattern.mid(j, 1));
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (!IsQtField(c)) {
            literal(pattern.mid(i, 1));
            ++i;
            continue;
        }
        qsizetype count = 1;
        if (c == u'a' || c == u'A') {
            if (i + 1 < n && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P'))
                count = 2;
        } else {
            while (i + count < n && pattern[i + count] == c)
                ++count;
        }
        pieces.push_back({c, count, {}});
        i += count;
    }
    return pieces;
}

// The first punctuation or symbol that stands between two fields.
QChar SeparatorOf(const std::vector<QtPiece> &pieces, QChar fallback)
{
    bool afterField = false;
    for (const QtPiece &piece : pieces) {
        if (!piece.field.isNull()) {
            afterField = true;
            continue;
        }
        if (!afterField)
            continue;
        for (QChar c : piece.text) {
            if (c.isPunct() || c.isSymbol())
                return c;
        }
    }
    return fallback;
}

void AppendQuoted(QString &out, const QString &text)
{
    // Double quotes around everything but a double quote, which goes between apostrophes.
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'"') {
            out += QStringView(u"'\"'");
            ++i;
            continue;
        }
        qsizetype end = text.indexOf(u'"', i);
        if (end < 0)
            end = text.size();
        out += u'"' + text.mid(i, end - i) + u'"';
        i = end;
    }
}

QString ToOurPattern(std::vector<QtPiece> pieces, bool addSeconds)
{
    std::erase_if(pieces, [](const QtPiece &p) { return p.field == u't'; });
    if (!pieces.empty() && pieces.front().field.isNull())
        pieces.front().text = pieces.front().text.trimmed();
    if (!pieces.empty() && pieces.back().field.isNull())
        pieces.back().text = pieces.back().text.trimmed();
    const bool hasSeconds = std::any_of(pieces.begin(), pieces.end(),
                                        [](const QtPiece &p) { return p.field == u's'; });

    QString out;
    for (const QtPiece &p : pieces) {
        const char16_t f = p.field.unicode();
        const qsizetype count = p.count;
        switch (f) {
        case 0:
            AppendQuoted(out, p.text);
            break;
        case u'd':
            out += QString(std::min<qsizetype>(count, 4), u'd');
            break;
        case u'M':
            out += QString(std::min<qsizetype>(count, 4), u'm');
            break;
        case u'y':
            out += QStringView(count <= 2 ? u"yy" : u"yyyy");
            break;
        case u'h':
        case u'H':
            out += QStringView(count == 1 ? u"h" : u"hh");
            break;
        case u'm':
            out += QStringView(count == 1 ? u"n" : u"nn");
            if (addSeconds && !hasSeconds)
                out += QStringView(u":ss");
            break;
        case u's':
            out += QStringView(count == 1 ? u"s" : u"ss");
            break;
        case u'z':
            out += QStringView(count == 1 ? u"z" : u"zzz");
            break;
        case u'a':
        case u'A':
            out += QStringView(u"ampm");
            break;
        }
    }
    return out;
}

struct LocaleValues {
    QLocale locale;
    QChar dateSeparator;
    QChar timeSeparator;
    QString shortDate;
    QString longDate;
    QString shortTime;
    QString longTime;
    QString eraName;

    LocaleValues()
    {
        const auto shortDatePieces = SplitQtPattern(locale.dateFormat(QLocale::ShortFormat));
        const auto shortTimePieces = SplitQtPattern(locale.timeFormat(QLocale::ShortFormat));
        dateSeparator = SeparatorOf(shortDatePieces, u'/');
        timeSeparator = SeparatorOf(shortTimePieces, u':');
        shortDate = ToOurPattern(shortDatePieces, false);
        longDate = ToOurPattern(SplitQtPattern(locale.dateFormat(QLocale::LongFormat)), false);
        shortTime = ToOurPattern(shortTimePieces, false);
        longTime = ToOurPattern(shortTimePieces, true);
        eraName = locale.language() == QLocale::Japanese ? QStringLiteral("西暦") : QStringLiteral("A.D.");
    }
};

// ---------------------------------------------------------------------------------------------

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

QChar AsciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 32)) : c;
}

bool StartsWithNoCase(QStringView text, qsizetype at, QStringView prefix)
{
    return text.mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

class Formatter
{
public:
    explicit Formatter(const Decoded &value) : FDate(value.date), FTime(value.time) {}

    // Each pattern, the locale's own ones included, keeps its own "last letter" and 12-hour state.
    void Append(QStringView pattern)
    {
        QChar lastLetter;
        bool twelveHour = false;
        const qsizetype n = pattern.size();
        qsizetype i = 0;
        while (i < n && FOut.size() <= MaxLength) {   // one more than kept, to see a split pair
            const QChar c = pattern[i];
            if (c == u'"' || c == u'\'') {
                qsizetype end = pattern.indexOf(c, i + 1);
                if (end < 0)
                    end = n;
                FOut += pattern.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            if (c == u'/') {
                FOut += Locale().dateSeparator;
                ++i;
                continue;
            }
            if (c == u':') {
                FOut += Locale().timeSeparator;
                ++i;
                continue;
            }
            if (!IsAsciiLetter(c)) {
                FOut += c;
                ++i;
                continue;
            }

            const QChar token = AsciiUpper(c);
            const bool afterHour = lastLetter == u'H';
            lastLetter = token;
            if (token == u'A') {
                i += AppendA(pattern, i, twelveHour);
                continue;
            }
            qsizetype count = 1;
            while (i + count < n && pattern[i + count] == c)
                ++count;
            switch (token.unicode()) {
            case u'C':
                Append(Locale().shortDate);
                if (FTime.hour() != 0 || FTime.minute() != 0 || FTime.second() != 0) {
                    FOut += u' ';
                    Append(Locale().longTime);
                }
                break;
            case u'D':
                AppendDay(count);
                break;
            case u'M':
                if (afterHour && count <= 2) {
                    AppendNumber(FTime.minute(), count);
                    lastLetter = u'N';
                } else if (count <= 2) {
                    AppendNumber(FDate.month(), count);
                } else {
                    FOut += Locale().locale.monthName(FDate.month(),
                                                      count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                }
                break;
            case u'Y':
                if (count <= 2)
                    AppendNumber(FDate.year() % 100, 2);
                else
                    AppendNumber(FDate.year(), 4);
                break;
            case u'E':
                AppendNumber(FDate.year(), count);
                break;
            case u'G':
                FOut += Locale().eraName;
                break;
            case u'H':
                if (!twelveHour)
                    twelveHour = AmPmFollows(pattern, i + count);
                AppendHour(count, twelveHour);
                break;
            case u'N':
                AppendNumber(FTime.minute(), std::min<qsizetype>(count, 2));
                break;
            case u'S':
                AppendNumber(FTime.second(), std::min<qsizetype>(count, 2));
                break;
            case u'Z':
                AppendNumber(FTime.msec(), std::min<qsizetype>(count, 3));
                break;
            case u'T':
                Append(count == 1 ? Locale().shortTime : Locale().longTime);
                break;
            default:
                FOut += pattern.mid(i, count);
                break;
            }
            i += count;
        }
    }

    QString Result() const
    {
        if (FOut.size() <= MaxLength)
            return FOut;
        // Never keep half of a surrogate pair.
        const qsizetype length = FOut[MaxLength - 1].isHighSurrogate() ? MaxLength - 1 : MaxLength;
        return FOut.left(length);
    }

private:
    const LocaleValues &Locale()
    {
        if (!FLocale)
            FLocale.emplace();
        return *FLocale;
    }

    void AppendNumber(int value, qsizetype digits)
    {
        FOut += QString::number(value).rightJustified(std::min(digits, MaxLength), u'0');
    }

    void AppendDay(qsizetype count)
    {
        switch (count) {
        case 1:
        case 2:
            AppendNumber(FDate.day(), count);
            break;
        case 3:
            FOut += Locale().locale.dayName(FDate.dayOfWeek(), QLocale::ShortFormat);
            break;
        case 4:
            FOut += Locale().locale.dayName(FDate.dayOfWeek(), QLocale::LongFormat);
            break;
        case 5:
            Append(Locale().shortDate);
            break;
        default:
            Append(Locale().longDate);
            break;
        }
    }

    void AppendHour(qsizetype count, bool twelveHour)
    {
        int hour = FTime.hour();
        if (twelveHour) {
            if (hour == 0)
                hour = 12;
            else if (hour > 12)
                hour -= 12;
        }
        AppendNumber(hour, std::min<qsizetype>(count, 2));
    }

    // The a-tokens at `at`; returns how many pattern characters they took.
    qsizetype AppendA(QStringView pattern, qsizetype at, bool &twelveHour)
    {
        const bool morning = FTime.hour() < 12;
        if (StartsWithNoCase(pattern, at, u"am/pm")) {
            FOut += pattern.mid(morning ? at : at + 3, 2);
            twelveHour = true;
            return 5;
        }
        if (StartsWithNoCase(pattern, at, u"a/p")) {
            FOut += pattern[morning ? at : at + 2];
            twelveHour = true;
            return 3;
        }
        if (StartsWithNoCase(pattern, at, u"ampm")) {
            FOut += morning ? Locale().locale.amText() : Locale().locale.pmText();
            twelveHour = true;
            return 4;
        }
        if (StartsWithNoCase(pattern, at, u"aaaa")) {
            FOut += Locale().locale.dayName(FDate.dayOfWeek(), QLocale::LongFormat);
            return 4;
        }
        if (StartsWithNoCase(pattern, at, u"aaa")) {
            FOut += Locale().locale.dayName(FDate.dayOfWeek(), QLocale::ShortFormat);
            return 3;
        }
        FOut += pattern[at];
        return 1;
    }

    // Whether the first "a" after an hour token, outside quoted text and before the next hour
    // token, begins an am/pm, a/p or ampm token: such an hour is on the 12-hour clock.
    static bool AmPmFollows(QStringView pattern, qsizetype from)
    {
        const qsizetype n = pattern.size();
        for (qsizetype i = from; i < n; ++i) {
            const QChar c = pattern[i];
            if (c == u'h' || c == u'H')
                return false;
            if (c == u'"' || c == u'\'') {
                const qsizetype end = pattern.indexOf(c, i + 1);
                if (end < 0)
                    return false;
                i = end;
                continue;
            }
            if (c == u'a' || c == u'A')
                return StartsWithNoCase(pattern, i, u"am/pm") || StartsWithNoCase(pattern, i, u"a/p")
                    || StartsWithNoCase(pattern, i, u"ampm");
        }
        return false;
    }

    QDate FDate;
    QTime FTime;
    std::optional<LocaleValues> FLocale;
    QString FOut;
};

} // namespace

namespace SerialDate {

double FromDateTime(const QDateTime &value)
{
    if (!value.isValid())
        throw Exception(InvalidValueMessage());
    return Encode(value.date(), value.time());
}

double FromDate(const QDate &date, const QTime &time)
{
    return Encode(date, time);
}

double FromTime(const QTime &time)
{
    return Encode(QDate::fromJulianDay(EpochJulianDay), time);
}

QDateTime ToDateTime(double value)
{
    const auto decoded = Decode(value);
    return decoded ? QDateTime(decoded->date, decoded->time) : QDateTime();
}

QDate ToDate(double value)
{
    const auto decoded = Decode(value);
    return decoded ? decoded->date : QDate();
}

QTime ToTime(double value)
{
    const auto decoded = Decode(value);
    return decoded ? decoded->time : QTime();
}

double Now()
{
    return FromDateTime(QDateTime::currentDateTime());
}

double Date()
{
    return FromDate(QDate::currentDate());
}

double Time()
{
    return FromTime(QTime::currentTime());
}

} // namespace SerialDate

QString FormatDateTime(const QString &pattern, double value)
{
    const auto decoded = Decode(value);
    if (!decoded)
        throw Exception(InvalidValueMessage());
    Formatter formatter(*decoded);
    formatter.Append(pattern.isEmpty() ? QStringView(u"c") : QStringView(pattern));
    return formatter.Result();
}

void ReadLocalTimeZoneOnce()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

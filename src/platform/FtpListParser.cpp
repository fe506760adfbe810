#include "platform/FtpListParser.h"

#include <QRegularExpression>

namespace {

struct Token {
    qsizetype begin;
    qsizetype end;
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Whitespace-separated fields with their places in the line, so that the name can be taken
// from the line itself with its blanks.
std::vector<Token> tokenize(QStringView line)
{
    std::vector<Token> tokens;
    qsizetype pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos == line.size())
            break;
        const qsizetype begin = pos;
        while (pos < line.size() && !isBlank(line[pos]))
            ++pos;
        tokens.push_back({begin, pos});
    }
    return tokens;
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// 1..12 for an English month abbreviation as "ls" prints it, 0 otherwise.
int monthNumber(QStringView text)
{
    static const char16_t *const months[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    for (int i = 0; i < 12; ++i)
        if (text.compare(QStringView(months[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool isUnixModeString(QStringView mode)
{
    if (mode.size() < 10 || !QStringView(u"-dlbcpsD").contains(mode[0]))
        return false;
    for (qsizetype i = 1; i < 10; ++i)
        if (!QStringView(u"-rwxsStTlL").contains(mode[i]))
            return false;
    return true;
}

// "HH:MM" of a recent entry, or a four-digit year of an old one.
struct TimeOrYear {
    QTime time;
    int year = 0;
};

std::optional<TimeOrYear> parseTimeOrYear(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        if (text.size() != 4 || !allDigits(text))
            return std::nullopt;
        return TimeOrYear{QTime(), text.toInt()};
    }
    const QStringView hours = text.first(colon);
    const QStringView minutes = text.sliced(colon + 1);
    if (hours.size() > 2 || minutes.size() != 2 || !allDigits(hours) || !allDigits(minutes))
        return std::nullopt;
    const QTime time(hours.toInt(), minutes.toInt());
    if (!time.isValid())
        return std::nullopt;
    return TimeOrYear{time, 0};
}

// The date of "Mmm dd HH:MM": this year, or the year before when that would put the entry
// more than a day in the future (the server shows the time only for entries of the last months).
QDateTime inferYear(int month, int day, QTime time, const QDateTime &now)
{
    const QDateTime latest = now.addDays(1);
    for (int year = now.date().year(); year >= now.date().year() - 4; --year) {
        // A 29 February that the current year lacks belongs to the last leap year.
        const QDate date(year, month, day);
        if (!date.isValid())
            continue;
        const QDateTime candidate(date, time);
        if (candidate <= latest)
            return candidate;
    }
    return QDateTime();
}

int expandTwoDigitYear(int year)
{
    return year < 69 ? 2000 + year : 1900 + year;
}

} // namespace

std::vector<TFtpListEntry> TFtpListParser::Parse(const QString &listing, const QDateTime &now)
{
    std::vector<TFtpListEntry> entries;
    for (QStringView line : QStringView(listing).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (std::optional<TFtpListEntry> entry = ParseLine(line, now))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<TFtpListEntry> TFtpListParser::ParseLine(QStringView line, const QDateTime &now)
{
    if (line.isEmpty())
        return std::nullopt;
    if (line[0].isDigit())
        return ParseDosLine(line);
    return ParseUnixLine(line, now);
}

std::optional<TFtpListEntry> TFtpListParser::ParseUnixLine(QStringView line, const QDateTime &now)
{
    // "total N" fails this test too.
    if (!isUnixModeString(line))
        return std::nullopt;

    // The fields between the mode and the date vary (link count, owner, group, a device's
    // "major, minor"), so the date is found as the first "Mmm dd HH:MM|YYYY" after a size.
    const std::vector<Token> tokens = tokenize(line);
    auto text = [&](size_t i) { return line.sliced(tokens[i].begin, tokens[i].end - tokens[i].begin); };
    for (size_t i = 2; i + 2 < tokens.size(); ++i) {
        const int month = monthNumber(text(i));
        if (month == 0 || !allDigits(text(i - 1)))
            continue;
        const QStringView dayText = text(i + 1);
        if (dayText.size() > 2 || !allDigits(dayText))
            continue;
        const std::optional<TimeOrYear> timeOrYear = parseTimeOrYear(text(i + 2));
        if (!timeOrYear)
            continue;

        bool sizeOk = false;
        const qlonglong size = text(i - 1).toLongLong(&sizeOk);
        if (!sizeOk)
            return std::nullopt;

        const int day = dayText.toInt();
        QDateTime date;
        if (timeOrYear->year != 0) {
            const QDate d(timeOrYear->year, month, day);
            if (d.isValid())
                date = QDateTime(d, QTime(0, 0));
        } else {
            date = inferYear(month, day, timeOrYear->time, now);
        }
        if (!date.isValid())
            return std::nullopt;

        // "ls" puts exactly one blank before the name; any further blanks belong to the name.
        const qsizetype nameStart = tokens[i + 2].end + 1;
        if (nameStart >= line.size())
            return std::nullopt;
        QStringView name = line.sliced(nameStart);
        const QChar type = line[0];
        if (type == u'l') {
            const qsizetype arrow = name.indexOf(u" -> ");
            if (arrow >= 0)
                name = name.first(arrow);
        }
        if (name.isEmpty())
            return std::nullopt;

        TFtpListEntry entry;
        entry.Name = name.toString();
        entry.Date = date;
        entry.Size = size;
        entry.Attribute = line.first(10).toString();
        entry.IsDir = type == u'd';
        return entry;
    }
    return std::nullopt;
}

std::optional<TFtpListEntry> TFtpListParser::ParseDosLine(QStringView line)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;

    const int month = match.capturedView(1).toInt();
    const int day = match.capturedView(2).toInt();
    int year = match.capturedView(3).toInt();
    if (match.capturedView(3).size() == 2)
        year = expandTwoDigitYear(year);
    int hour = match.capturedView(4).toInt();
    const int minute = match.capturedView(5).toInt();
    const QStringView meridiem = match.capturedView(6);
    if (!meridiem.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool pm = meridiem[0].toUpper() == u'P';
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    TFtpListEntry entry;
    entry.Name = match.captured(8);
    entry.Date = QDateTime(date, time);
    entry.IsDir = match.capturedView(7) == u"<DIR>";
    if (!entry.IsDir) {
        bool sizeOk = false;
        entry.Size = match.capturedView(7).toLongLong(&sizeOk);
        if (!sizeOk)
            return std::nullopt;
    }
    return entry;
}

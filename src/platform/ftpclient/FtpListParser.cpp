#include "platform/ftpclient/FtpListParser.h"

#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool oneOf(const char *set, char c)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

bool allDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

struct Token {
    qsizetype begin;
    qsizetype end;
};

// Whitespace-separated fields with their places in the line, so that the name can be taken
// from the line itself with its blanks.
std::vector<Token> tokenize(QByteArrayView line)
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

// 1..12 for an English month abbreviation as "ls" prints it, 0 otherwise.
int monthNumber(QByteArrayView text)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (text.compare(QByteArrayView(months[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool isUnixModeString(QByteArrayView mode)
{
    if (mode.size() < 10 || !oneOf("-dlbcpsD", mode[0]))
        return false;
    for (qsizetype i = 1; i < 10; ++i)
        if (!oneOf("-rwxsStTlL", mode[i]))
            return false;
    return true;
}

// "HH:MM" of a recent entry, or a four-digit year of an old one.
struct TimeOrYear {
    QTime time;
    int year = 0;
};

std::optional<TimeOrYear> parseTimeOrYear(QByteArrayView text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon < 0) {
        if (text.size() != 4 || !allDigits(text))
            return std::nullopt;
        return TimeOrYear{QTime(), text.toInt()};
    }
    const QByteArrayView hours = text.first(colon);
    const QByteArrayView minutes = text.sliced(colon + 1);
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

std::optional<TFtpListEntry> parseUnixLine(QByteArrayView line, const QDateTime &now)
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
        const QByteArrayView dayText = text(i + 1);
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
        QByteArrayView name = line.sliced(nameStart);
        const char type = line[0];
        if (type == 'l') {
            const qsizetype arrow = name.indexOf(" -> ");
            if (arrow >= 0)
                name = name.first(arrow);
        }
        if (name.isEmpty())
            return std::nullopt;

        TFtpListEntry entry;
        entry.Name = name.toByteArray();
        entry.Date = date;
        entry.Size = size;
        entry.Attribute = QString::fromLatin1(line.first(10));
        entry.IsDir = type == 'd';
        return entry;
    }
    return std::nullopt;
}

// Reads the fields of an MS-DOS line from left to right; each step looks at each byte once.
class DosScanner
{
public:
    explicit DosScanner(QByteArrayView line) : FLine(line) {}

    qsizetype Pos() const { return FPos; }
    bool AtEnd() const { return FPos == FLine.size(); }

    // A number of `min` to `max` digits.
    std::optional<int> Number(int min, int max)
    {
        int value = 0;
        int count = 0;
        while (count < max && !AtEnd() && isDigit(FLine[FPos])) {
            value = value * 10 + (FLine[FPos++] - '0');
            ++count;
        }
        return count >= min ? std::optional<int>(value) : std::nullopt;
    }

    bool Skip(char c)
    {
        if (AtEnd() || FLine[FPos] != c)
            return false;
        ++FPos;
        return true;
    }

    bool Skip(QByteArrayView text, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        if (FLine.size() - FPos < text.size() || FLine.sliced(FPos, text.size()).compare(text, cs) != 0)
            return false;
        FPos += text.size();
        return true;
    }

    qsizetype Blanks()
    {
        const qsizetype start = FPos;
        while (!AtEnd() && isBlank(FLine[FPos]))
            ++FPos;
        return FPos - start;
    }

    QByteArrayView Digits()
    {
        const qsizetype start = FPos;
        while (!AtEnd() && isDigit(FLine[FPos]))
            ++FPos;
        return FLine.sliced(start, FPos - start);
    }

private:
    QByteArrayView FLine;
    qsizetype FPos = 0;
};

int expandTwoDigitYear(int year)
{
    return year < 69 ? 2000 + year : 1900 + year;
}

// An MS-DOS entry and, for a size line, the column where its name starts.
struct DosEntry {
    TFtpListEntry entry;
    qsizetype nameColumn = -1;
};

// `dirNameColumn`: the listing's name column, or -1 when it has no size line.
std::optional<DosEntry> parseDosLine(QByteArrayView line, qsizetype dirNameColumn)
{
    DosScanner scan(line);
    const std::optional<int> month = scan.Number(2, 2);
    if (!month || !scan.Skip('-'))
        return std::nullopt;
    const std::optional<int> day = scan.Number(2, 2);
    if (!day || !scan.Skip('-'))
        return std::nullopt;
    const qsizetype yearStart = scan.Pos();
    std::optional<int> year = scan.Number(2, 4);
    if (!year || scan.Pos() - yearStart == 3)
        return std::nullopt;
    if (scan.Pos() - yearStart == 2)
        year = expandTwoDigitYear(*year);
    if (scan.Blanks() == 0)
        return std::nullopt;

    std::optional<int> hour = scan.Number(1, 2);
    if (!hour || !scan.Skip(':'))
        return std::nullopt;
    const std::optional<int> minute = scan.Number(2, 2);
    if (!minute)
        return std::nullopt;
    qsizetype blanks = scan.Blanks();
    const bool am = scan.Skip("AM", Qt::CaseInsensitive);
    const bool pm = !am && scan.Skip("PM", Qt::CaseInsensitive);
    if (am || pm) {
        if (*hour < 1 || *hour > 12)
            return std::nullopt;
        hour = *hour % 12 + (pm ? 12 : 0);
        blanks = scan.Blanks();
    }
    if (blanks == 0)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    DosEntry dos;
    TFtpListEntry &entry = dos.entry;
    entry.Date = QDateTime(date, time);
    qsizetype nameStart = 0;
    if (scan.Skip("<DIR>")) {
        entry.IsDir = true;
        const qsizetype dirEnd = scan.Pos();
        const qsizetype firstNonBlank = dirEnd + scan.Blanks();
        const qsizetype column = dirNameColumn >= 0 ? dirNameColumn : dirEnd + 10;
        nameStart = std::max(dirEnd + 1, std::min(firstNonBlank, column));
        if (firstNonBlank == dirEnd)
            return std::nullopt;
    } else {
        bool sizeOk = false;
        entry.Size = scan.Digits().toLongLong(&sizeOk);
        if (!sizeOk || !scan.Skip(' '))
            return std::nullopt;
        nameStart = scan.Pos();
        dos.nameColumn = nameStart;
    }
    if (nameStart >= line.size())
        return std::nullopt;
    entry.Name = line.sliced(nameStart).toByteArray();
    return dos;
}

std::optional<TFtpListEntry> parseLine(QByteArrayView line, const QDateTime &now, qsizetype dirNameColumn)
{
    if (line.isEmpty())
        return std::nullopt;
    if (isDigit(line[0])) {
        std::optional<DosEntry> dos = parseDosLine(line, dirNameColumn);
        return dos ? std::optional<TFtpListEntry>(std::move(dos->entry)) : std::nullopt;
    }
    return parseUnixLine(line, now);
}

template <typename Visit>
void forEachLine(QByteArrayView listing, Visit visit)
{
    qsizetype start = 0;
    while (start < listing.size()) {
        qsizetype end = listing.indexOf('\n', start);
        if (end < 0)
            end = listing.size();
        QByteArrayView line = listing.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!visit(line))
            return;
        start = end + 1;
    }
}

} // namespace

std::vector<TFtpListEntry> TFtpListParser::Parse(QByteArrayView listing, const QDateTime &now)
{
    // The names of "<DIR>" lines start where those of the size lines do.
    qsizetype nameColumn = -1;
    forEachLine(listing, [&](QByteArrayView line) {
        if (!line.isEmpty() && isDigit(line[0]))
            if (const std::optional<DosEntry> dos = parseDosLine(line, -1))
                nameColumn = dos->nameColumn;
        return nameColumn < 0;
    });

    std::vector<TFtpListEntry> entries;
    forEachLine(listing, [&](QByteArrayView line) {
        if (std::optional<TFtpListEntry> entry = parseLine(line, now, nameColumn))
            entries.push_back(std::move(*entry));
        return true;
    });
    return entries;
}

std::optional<TFtpListEntry> TFtpListParser::ParseLine(QByteArrayView line, const QDateTime &now)
{
    return parseLine(line, now, -1);
}

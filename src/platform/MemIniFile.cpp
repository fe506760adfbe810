#include "platform/MemIniFile.h"

#include "platform/Exception.h"
#include "platform/StrToInt.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

QStringView trimmed(QStringView s)
{
    const QChar *begin = s.begin();
    const QChar *end = s.end();
    while (begin < end && begin->unicode() <= u' ')
        ++begin;
    while (end > begin && end[-1].unicode() <= u' ')
        --end;
    return QStringView(begin, end);
}

bool isSectionHeader(QStringView line)
{
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

// Names are nearly always ASCII, and QChar::toUpper is a call into Qt's tables per character:
// looking up the keys of a large section spent most of its time there.
char16_t upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    return c.toUpper().unicode();
}

// What a character adds to a name's hash: the same for all characters that upper() maps to
// one, so that names equal ignoring case hash equal; for ASCII, bit 5 cleared.
char16_t hashFold(char16_t u)
{
    if (u >= 0x80) {
        u = QChar(u).toUpper().unicode();
        if (u >= 0x80)
            return u;
    }
    return char16_t(u & ~0x20u);
}

} // namespace

bool operator==(IniName a, IniName b) noexcept
{
    if (a.text.size() != b.text.size())
        return false;
    // Names are nearly always looked up as they were written.
    if (a.text == b.text)
        return true;
    for (auto x = a.text.begin(), y = b.text.begin(); x != a.text.end(); ++x, ++y) {
        if (*x != *y && upper(*x) != upper(*y))
            return false;
    }
    return true;
}

size_t qHash(IniName name, size_t seed) noexcept
{
    // Four characters at a time: each group of folded characters makes one 64-bit word, and a
    // group of ASCII characters (the usual names) is folded at once.
    constexpr uint64_t NotAscii = 0xFF80FF80FF80FF80ULL;
    constexpr uint64_t Bit5 = 0x0020002000200020ULL;
    const char16_t *p = name.text.utf16();
    const qsizetype size = name.text.size();
    const char16_t *const end = p + size;
    uint64_t h = (seed ^ 0x9E3779B97F4A7C15ULL) + uint64_t(size);
    const auto add = [&h](char16_t(&group)[4]) {
        uint64_t word;
        std::memcpy(&word, group, sizeof word);
        if ((word & NotAscii) == 0) {
            word &= ~Bit5;
        } else {
            for (char16_t &c : group)
                c = hashFold(c);
            std::memcpy(&word, group, sizeof word);
        }
        h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    };
    for (qsizetype groups = size / 4; groups > 0; --groups, p += 4) {
        char16_t group[4];
        std::memcpy(group, p, sizeof group);
        add(group);
    }
    if (p != end) {
        char16_t group[4] = {};
        std::copy(p, end, group);
        add(group);
    }
    // Names such as "InputItem0" .. "InputItem49999" differ only in their last characters; mixed
    // like this they spread over the whole table instead of filling one run of it.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return size_t(h);
}

namespace {

// Sections with more lines than this keep a table of their keys.
constexpr size_t SmallSection = 24;

// A name's hash for the tables, seeded per process as Qt's own tables are, so that no file can
// be made whose names all meet in one run of slots.
size_t hashOf(QStringView name)
{
    return qHash(IniName{name}, QHashSeed::globalSeed());
}

} // namespace

qsizetype TMemIniFile::Section::find(QStringView key, size_t *hashOfKey) const
{
    if (tableSize == 0) {
        for (size_t i = lines.size(); i-- > 0;) {
            if (lines[i].isKey && IniName{lines[i].key} == IniName{key})
                return qsizetype(i);
        }
        return -1;
    }
    // Keys are mostly read and written in the order they stand, so the line after the one found
    // last is tried before the table.
    const size_t next = lastFound + 1;
    if (next < lines.size() && lines[next].isKey && !lines[next].shadowed
        && IniName{lines[next].key} == IniName{key}) {
        lastFound = next;
        return qsizetype(next);
    }
    const size_t hash = hashOf(key);
    if (hashOfKey)
        *hashOfKey = hash;
    const size_t mask = tableSize - 1;
    for (size_t slot = hash & mask; table[slot] != 0; slot = (slot + 1) & mask) {
        const size_t i = table[slot] - 1;
        if (lines[i].hash == hash && IniName{lines[i].key} == IniName{key}) {
            lastFound = i;
            return qsizetype(i);
        }
    }
    return -1;
}

void TMemIniFile::Section::append(Line line)
{
    lines.push_back(std::move(line));
    if (tableSize == 0) {
        if (lines.size() > SmallSection)
            index();
        return;
    }
    // Grown to twice what the lines need, so that a section written key by key makes its
    // table anew only each time its size doubles.
    if (lines.size() * 2 > tableSize)
        fill(lines.size() * 4);
    else
        enter(lines.size() - 1);
}

void TMemIniFile::Section::index()
{
    for (Line &line : lines) {
        if (line.isKey)
            line.hash = hashOf(line.key);
    }
    fill(lines.size() * 2);
}

void TMemIniFile::Section::fill(size_t least)
{
    tableSize = 64;
    while (tableSize < least)
        tableSize *= 2;
    table = std::make_unique<uint32_t[]>(tableSize);
    // In line order, so that of repeated keys the last one stands.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isKey)
            enter(i);
    }
}

void TMemIniFile::Section::enter(size_t i)
{
    const size_t mask = tableSize - 1;
    size_t slot = lines[i].hash & mask;
    for (; table[slot] != 0; slot = (slot + 1) & mask) {
        Line &other = lines[table[slot] - 1];
        if (other.hash == lines[i].hash && IniName{other.key} == IniName{lines[i].key}) {
            other.shadowed = true;
            break;
        }
    }
    table[slot] = uint32_t(i + 1);
}

TMemIniFile::TMemIniFile() = default;

TMemIniFile::TMemIniFile(const QString &fileName)
    : FFileName(fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(fileName, file.errorString());
    SetText(DecodeTextFile(bytes, &FEncoding));
}

void TMemIniFile::SetText(const QString &text)
{
    FSections.clear();
    FSectionIndex.clear();
    FLastSection = -1;
    // The lines that count are first taken as views of the text, from the first section on; each
    // section's lines are then made at their final number, not moved again and again as a large
    // section grows.
    std::vector<QStringView> kept;
    kept.reserve(size_t(text.count(u'\n')) + 1);
    qsizetype pos = 0;
    const qsizetype n = text.size();
    const QChar *const data = text.constData();
    // Line ends are searched for with Qt's vectorised search rather than one character at a
    // time: the LF ahead is kept until passed, so lines ending in CR alone stay linear too.
    qsizetype nextLf = -1;
    while (pos < n) {
        if (nextLf < pos) {
            nextLf = text.indexOf(u'\n', pos);
            if (nextLf < 0)
                nextLf = n;
        }
        const qsizetype cr = QStringView(text).sliced(pos, nextLf - pos).indexOf(u'\r');
        const qsizetype end = cr < 0 ? nextLf : pos + cr;
        const QStringView line = trimmed(QStringView(text).sliced(pos, end - pos));
        pos = end;
        if (pos < n && data[pos] == u'\r')
            ++pos;
        if (pos < n && data[pos] == u'\n')
            ++pos;
        if (!line.isEmpty() && line.front() != u';' && (!kept.empty() || isSectionHeader(line)))
            kept.push_back(line);
    }

    for (size_t i = 0; i < kept.size();) {
        size_t end = i + 1;
        while (end < kept.size() && !isSectionHeader(kept[end]))
            ++end;
        Section section;
        section.name = trimmed(kept[i].sliced(1, kept[i].size() - 2)).toString();
        section.lines.reserve(end - i - 1);
        for (++i; i < end; ++i) {
            Line &entry = section.lines.emplace_back();
            const qsizetype eq = kept[i].indexOf(u'=');
            if (eq < 0) {
                entry.value = kept[i].toString();
            } else {
                entry.isKey = true;
                entry.key = trimmed(kept[i].first(eq)).toString();
                entry.value = trimmed(kept[i].sliced(eq + 1)).toString();
            }
        }
        if (section.lines.size() > SmallSection)
            section.index();
        FSections.push_back(std::move(section));
        FSectionIndex.insert(Name{FSections.back().name}, qsizetype(FSections.size() - 1));
    }
}

QString TMemIniFile::GetText() const
{
    // Sized first and appended piece by piece: a file of many keys is written without growing
    // the text again and again or building each line apart.
    qsizetype size = 0;
    for (const Section &section : FSections) {
        size += section.name.size() + 6;
        for (const Line &line : section.lines)
            size += line.key.size() + 1 + line.value.size() + 2;
    }
    QString text;
    text.reserve(size);
    for (const Section &section : FSections) {
        text += u'[';
        text += section.name;
        text += QLatin1String("]\r\n");
        for (const Line &line : section.lines) {
            if (line.isKey) {
                text += line.key;
                text += u'=';
            }
            text += line.value;
            text += QLatin1String("\r\n");
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

qsizetype TMemIniFile::findSection(QStringView name) const
{
    // Readers and writers go through one section's keys in a row: the section found last is
    // tried before the table.
    if (FLastSection >= 0 && IniName{FSections[size_t(FLastSection)].name} == IniName{name})
        return FLastSection;
    const auto s = FSectionIndex.constFind(Name(name));
    if (s == FSectionIndex.cend())
        return -1;
    FLastSection = *s;
    return FLastSection;
}

const TMemIniFile::Line *TMemIniFile::findKey(const QString &section, const QString &key) const
{
    const qsizetype s = findSection(section);
    if (s < 0)
        return nullptr;
    const Section &found = FSections[size_t(s)];
    const qsizetype line = found.find(key);
    return line < 0 ? nullptr : &found.lines[size_t(line)];
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line *line = findKey(section, key);
    return line ? line->value : defaultValue;
}

int32_t TMemIniFile::ReadInteger(const QString &section, const QString &key, int32_t defaultValue) const
{
    const Line *line = findKey(section, key);
    return line ? StrToIntDef(line->value, defaultValue) : defaultValue;
}

bool TMemIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    names.reserve(qsizetype(FSections.size()));
    for (const Section &section : FSections)
        names.append(section.name);
    return names;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const qsizetype s = findSection(section);
    if (s < 0)
        return keys;
    for (const Line &line : FSections[size_t(s)].lines) {
        if (line.isKey)
            keys.append(line.key);
    }
    return keys;
}

bool TMemIniFile::CanHold(QStringView text)
{
    return !text.contains(u'\r') && !text.contains(u'\n');
}

QString TMemIniFile::Trimmed(QStringView text)
{
    return trimmed(text).toString();
}

void TMemIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    qsizetype s = findSection(section);
    size_t hash = 0;
    const qsizetype line = s < 0 ? -1 : FSections[size_t(s)].find(key, &hash);
    // A name the file holds already has no line break; only new ones need a look.
    if (!CanHold(value) || (s < 0 && !CanHold(section)) || (line < 0 && !CanHold(key)))
        throw Exception(
            QStringLiteral("改行を含む名前や値は書き込めません。([%1] %2)").arg(section, key));
    if (line >= 0) {
        FSections[size_t(s)].lines[size_t(line)].value = value;
        return;
    }
    if (s < 0) {
        Section added;
        added.name = section;
        FSections.push_back(std::move(added));
        s = FLastSection = qsizetype(FSections.size() - 1);
        FSectionIndex.insert(Name{FSections.back().name}, s);
    }
    FSections[size_t(s)].append(Line{key, value, true, false, hash});
}

void TMemIniFile::WriteInteger(const QString &section, const QString &key, int32_t value)
{
    WriteString(section, key, QString::number(value));
}

void TMemIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::UpdateFile() const
{
    if (FFileName.isEmpty())
        throw EFCreateError(FFileName, QStringLiteral("ファイル名がありません。"));
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(FFileName, file.errorString());
    file.write(EncodeTextFile(GetText(), FEncoding));
    if (!file.commit())
        throw EFCreateError(FFileName, file.errorString());
}

#include "platform/text/MemIniFile.h"

#include "platform/runtime/Exception.h"
#include "platform/text/StrToInt.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <utility>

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
    const qsizetype size = a.text.size();
    if (b.text.size() != size)
        return false;
    // Names are nearly always looked up as they were written.
    const char16_t *x = a.text.utf16();
    const char16_t *y = b.text.utf16();
    if (size == 0 || std::memcmp(x, y, size_t(size) * sizeof *x) == 0)
        return true;
    for (qsizetype i = 0; i < size; ++i) {
        if (x[i] != y[i] && upper(x[i]) != upper(y[i]))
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
uint32_t hashOf(QStringView name)
{
    return uint32_t(qHash(IniName{name}, QHashSeed::globalSeed()));
}

} // namespace

template <typename Same>
size_t TMemIniFile::NameTable::probe(uint32_t hash, Same same) const
{
    const uint64_t *const table = FSlots.get();
    const size_t mask = FSize - 1;
    size_t slot = hash & mask;
    while (table[slot] != 0 && !(uint32_t(table[slot] >> 32) == hash && same(uint32_t(table[slot]) - 1)))
        slot = (slot + 1) & mask;
    return slot;
}

template <typename Entries>
qsizetype TMemIniFile::NameTable::find(const Entries &entries, QStringView name, uint32_t hash) const
{
    if (FSize == 0)
        return -1;
    const size_t slot = probe(hash, [&](size_t i) { return IniName{entries[i].name} == IniName{name}; });
    return FSlots[slot] != 0 ? qsizetype(uint32_t(FSlots[slot])) - 1 : -1;
}

template <typename Entries>
void TMemIniFile::NameTable::add(const Entries &entries, uint32_t hash)
{
    // Made twice as large whenever it would be more than half full, so that a list added to
    // one entry at a time is not entered again and again.
    if (entries.size() * 2 > FSize)
        resize(entries.size() * 2);
    FSlots[probe(hash, [](size_t) { return false; })] = uint64_t(hash) << 32 | uint32_t(entries.size());
}

void TMemIniFile::NameTable::resize(size_t least)
{
    size_t size = 64;
    while (size < least)
        size *= 2;
    std::unique_ptr<uint64_t[]> old = std::exchange(FSlots, std::make_unique<uint64_t[]>(size));
    const size_t oldSize = std::exchange(FSize, size);
    // The names in a table differ: each goes to the first free slot its hash leads to.
    for (size_t i = 0; i < oldSize; ++i) {
        if (old[i] != 0)
            FSlots[probe(uint32_t(old[i] >> 32), [](size_t) { return false; })] = old[i];
    }
}

template <typename Entries>
void TMemIniFile::NameTable::fill(Entries &entries, size_t least)
{
    FSize = 0;
    resize(least);
    // In order, so that of repeated names the last one stands.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].named)
            continue;
        const uint32_t hash = hashOf(entries[i].name);
        const size_t slot = probe(hash, [&](size_t other) {
            return IniName{entries[other].name} == IniName{entries[i].name};
        });
        if (FSlots[slot] != 0)
            entries[uint32_t(FSlots[slot]) - 1].shadowed = true;
        FSlots[slot] = uint64_t(hash) << 32 | uint32_t(i + 1);
    }
}

qsizetype TMemIniFile::Section::find(QStringView key, uint32_t *hashOfKey) const
{
    if (keys.empty()) {
        for (size_t i = lines.size(); i-- > 0;) {
            if (lines[i].named && IniName{lines[i].name} == IniName{key})
                return qsizetype(i);
        }
        return -1;
    }
    // Keys are mostly read and written in the order they stand, so the line after the one found
    // last is tried before the table.
    const size_t next = lastFound + 1;
    if (next < lines.size() && lines[next].named && !lines[next].shadowed
        && IniName{lines[next].name} == IniName{key}) {
        lastFound = next;
        return qsizetype(next);
    }
    const uint32_t hash = hashOf(key);
    if (hashOfKey)
        *hashOfKey = hash;
    const qsizetype found = keys.find(lines, key, hash);
    if (found >= 0)
        lastFound = size_t(found);
    return found;
}

void TMemIniFile::Section::append(const Line &line, uint32_t hash)
{
    lines.push_back(line);
    if (!keys.empty())
        keys.add(lines, hash);
    else if (lines.size() > SmallSection)
        keys.fill(lines, lines.size() * 2);
}

void TMemIniFile::Section::adopt(std::vector<Line> &gathered)
{
    // Made at their final number; `gathered` keeps its room for the next section.
    lines.assign(gathered.begin(), gathered.end());
    gathered.clear();
    if (lines.size() > SmallSection)
        keys.fill(lines, lines.size() * 2);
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
    if (readPieces(file))
        return;
    // Not UTF-8 without a BOM: read whole, in the encoding the file is found to have.
    if (!file.seek(0))
        throw EFOpenError(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(fileName, file.errorString());
    SetText(DecodeTextFile(bytes, &FEncoding));
}

bool TMemIniFile::readPieces(QFile &file)
{
    if (CodePage::SystemAnsi() != CodePage::Utf8)
        return false;
    // The usual file, UTF-8 without a BOM, is read and decoded a piece of whole lines at a
    // time: each piece is parsed while it is fresh in the processor's cache, and, where its lines
    // end in LF, neither the file's bytes nor its text are ever held in one block of their size.
    constexpr qint64 PieceBytes = 32 * 1024;
    clear();
    FEncoding = TextFileEncoding::Ansi;
    std::vector<Line> pending;
    QByteArray bytes;
    bool first = true;
    while (true) {
        const QByteArray read = file.read(PieceBytes);
        if (file.error() != QFileDevice::NoError)
            throw EFOpenError(FFileName, file.errorString());
        if (first && (read.startsWith("\xFF\xFE") || read.startsWith("\xFE\xFF") || read.startsWith("\xEF\xBB\xBF")))
            return false;
        first = false;
        bytes += read;
        const bool end = read.isEmpty() || file.atEnd();
        // Up to the last line break (which is never part of a longer UTF-8 sequence), or all
        // at the end. Only the bytes just read are searched: those kept from before hold none.
        const qsizetype lf = read.lastIndexOf('\n');
        const qsizetype cut = end ? bytes.size() : lf < 0 ? 0 : bytes.size() - read.size() + lf + 1;
        if (cut > 0) {
            bool valid = false;
            FPieces.push_back(CodePage::ToUnicodeUtf8(QByteArrayView(bytes).first(cut), &valid));
            if (!valid) {
                clear();
                return false;
            }
            parse(FPieces.back(), pending);
            bytes.remove(0, cut);
        }
        if (end)
            break;
        // Room for as many sections as the rest of the file holds at the rate of its start, so
        // that the list is not copied again and again as it grows; no more than a section per
        // 16 bytes, whatever the start holds. Likewise for the lines of a section still open
        // after the start, as one large section (a long pull-down) fills the file.
        if (FPieces.size() == 1) {
            const qint64 scale = file.size() / file.pos() + 1;
            FSections.reserve(size_t(std::min(qint64(FSections.size()) * scale, file.size() / 16)));
            pending.reserve(size_t(std::min(qint64(pending.size()) * scale, file.size() / 16)));
        }
    }
    finish(pending);
    return true;
}

void TMemIniFile::SetText(const QString &text)
{
    clear();
    FPieces.push_back(text);
    std::vector<Line> pending;
    parse(FPieces.back(), pending);
    finish(pending);
}

void TMemIniFile::clear()
{
    FSections.clear();
    FArena->release();
    FSectionTable = {};
    FPieces.clear();
    FWritten.clear();
    FLastSection = -1;
}

void TMemIniFile::parse(QStringView text, std::vector<Line> &pending)
{
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // Line ends are searched for with Qt's vectorised search rather than one character at a
    // time: the LF ahead is kept until passed, so lines ending in CR alone stay linear too.
    qsizetype nextLf = -1;
    while (pos < n) {
        if (nextLf < pos) {
            nextLf = text.indexOf(u'\n', pos);
            if (nextLf < 0)
                nextLf = n;
        }
        const qsizetype cr = text.sliced(pos, nextLf - pos).indexOf(u'\r');
        const qsizetype end = cr < 0 ? nextLf : pos + cr;
        const QStringView line = trimmed(text.sliced(pos, end - pos));
        pos = end;
        if (pos < n && text[pos] == u'\r')
            ++pos;
        if (pos < n && text[pos] == u'\n')
            ++pos;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (isSectionHeader(line)) {
            closeSection(pending);
            FSections.emplace_back(FArena.get()).name = trimmed(line.sliced(1, line.size() - 2));
            continue;
        }
        if (FSections.empty())
            continue;
        Line &entry = pending.emplace_back();
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            entry.value = line;
        } else {
            entry.named = true;
            entry.name = trimmed(line.first(eq));
            entry.value = trimmed(line.sliced(eq + 1));
        }
    }
}

void TMemIniFile::closeSection(std::vector<Line> &pending)
{
    if (!FSections.empty())
        FSections.back().adopt(pending);
    pending.clear();
}

void TMemIniFile::finish(std::vector<Line> &pending)
{
    closeSection(pending);
    // Entered once all are read, into a table made at its final size.
    FSectionTable.fill(FSections, FSections.size() * 2);
}

QString TMemIniFile::GetText() const
{
    // Sized first and appended piece by piece: a file of many keys is written without growing
    // the text again and again or building each line apart.
    qsizetype size = 0;
    for (const Section &section : FSections) {
        size += section.name.size() + 6;
        for (const Line &line : section.lines)
            size += line.name.size() + 1 + line.value.size() + 2;
    }
    QString text;
    text.reserve(size);
    for (const Section &section : FSections) {
        text += u'[';
        text += section.name;
        text += QLatin1String("]\r\n");
        for (const Line &line : section.lines) {
            if (line.named) {
                text += line.name;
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
    // Reading and writing mostly go through the keys of one section after another in the file's
    // order: the section found last, or the one after it, is found without a look-up in the table.
    const auto isAt = [&](qsizetype i) {
        return i >= 0 && size_t(i) < FSections.size() && !FSections[size_t(i)].shadowed
            && IniName{FSections[size_t(i)].name} == IniName{name};
    };
    if (isAt(FLastSection))
        return FLastSection;
    if (isAt(FLastSection + 1))
        return ++FLastSection;
    const qsizetype found = FSectionTable.find(FSections, name, hashOf(name));
    if (found >= 0)
        FLastSection = found;
    return found;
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
    if (!line)
        return defaultValue;
    return line->written >= 0 ? FWritten[size_t(line->written)] : line->value.toString();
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
    ForEachSection([&](QStringView name) { names.append(name.toString()); });
    return names;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    ForEachKey(section, [&](QStringView key) { keys.append(key.toString()); });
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
    uint32_t hash = 0;
    const qsizetype line = s < 0 ? -1 : FSections[size_t(s)].find(key, &hash);
    // A name the file holds already has no line break; only new ones need a look.
    if (!CanHold(value) || (s < 0 && !CanHold(section)) || (line < 0 && !CanHold(key)))
        throw Exception(
            QStringLiteral("改行を含む名前や値は書き込めません。([%1] %2)").arg(section, key));
    if (line >= 0) {
        Line &found = FSections[size_t(s)].lines[size_t(line)];
        // Saving writes every key again, most of them unchanged.
        if (found.value == value)
            return;
        if (found.written >= 0) {
            FWritten[size_t(found.written)] = value;
            found.value = FWritten[size_t(found.written)];
        } else {
            found.value = keep(value);
            found.written = int32_t(FWritten.size() - 1);
        }
        return;
    }
    if (s < 0) {
        FSections.emplace_back(std::pmr::new_delete_resource()).name = keepName(section);
        FSectionTable.add(FSections, hashOf(section));
        s = FLastSection = qsizetype(FSections.size() - 1);
    }
    Line added;
    added.named = true;
    added.name = keepName(key);
    added.value = keep(value);
    added.written = int32_t(FWritten.size() - 1);
    FSections[size_t(s)].append(added, hash);
}

QStringView TMemIniFile::keepName(QStringView name)
{
    // Names never change once written: they are copied side by side into the room the lines
    // read are kept in, rather than each kept as a string of its own (a save writes every key
    // of a large section anew). An empty name has no characters to copy (a null string's are
    // not even there).
    if (name.isEmpty())
        return {};
    auto *text = static_cast<char16_t *>(FArena->allocate(size_t(name.size()) * sizeof(char16_t), alignof(char16_t)));
    std::memcpy(text, name.utf16(), size_t(name.size()) * sizeof(char16_t));
    return QStringView(text, name.size());
}

QStringView TMemIniFile::keep(const QString &text)
{
    FWritten.push_back(text);
    return FWritten.back();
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

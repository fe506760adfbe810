#include "platform/MemIniFile.h"

#include "platform/Exception.h"
#include "platform/StrToInt.h"

#include <QFile>
#include <QSaveFile>

#include <iterator>

namespace {

QStringView trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && s[end - 1].unicode() <= u' ')
        --end;
    return s.sliced(begin, end - begin);
}

// Names are nearly always ASCII: those letters are mapped here, the rest by Unicode's tables.
char16_t upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    return c.toUpper().unicode();
}

} // namespace

bool operator==(IniName a, IniName b) noexcept
{
    if (a.text.size() != b.text.size())
        return false;
    for (qsizetype i = 0; i < a.text.size(); ++i) {
        if (upper(a.text[i]) != upper(b.text[i]))
            return false;
    }
    return true;
}

size_t qHash(IniName name, size_t seed) noexcept
{
    uint64_t h = seed ^ 0x9E3779B97F4A7C15ULL;
    for (QChar c : name.text)
        h = h * 31 + upper(c);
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

} // namespace

qsizetype TMemIniFile::Section::find(QStringView key) const
{
    if (!indexed) {
        for (size_t i = lines.size(); i-- > 0;) {
            if (lines[i].isKey && Name{lines[i].key} == Name{key})
                return qsizetype(i);
        }
        return -1;
    }
    return keys.value(Name{key}, -1);
}

void TMemIniFile::Section::adopt(std::vector<Line> &gathered)
{
    lines.assign(std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()));
    gathered.clear();
    if (lines.size() <= SmallSection)
        return;
    indexed = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isKey)
            keys.insert(Name{lines[i].key}, qsizetype(i));
    }
}

void TMemIniFile::Section::append(Line line)
{
    lines.push_back(std::move(line));
    if (lines.size() <= SmallSection)
        return;
    // Built in line order, so that of repeated keys the last one stands.
    const size_t from = indexed ? lines.size() - 1 : 0;
    indexed = true;
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].isKey)
            keys.insert(Name{lines[i].key}, qsizetype(i));
    }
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
    // time: each piece is parsed while it is fresh in the processor's cache, and neither the
    // file's bytes nor its text are ever held in one block of their whole size.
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
        // at the end.
        const qsizetype cut = end ? bytes.size() : bytes.lastIndexOf('\n') + 1;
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
        // that the lists are not copied again and again as they grow.
        if (FPieces.size() == 1 && file.pos() > 0)
            reserveSections(qsizetype(FSections.size()) * (file.size() / file.pos() + 1));
    }
    closeSection(pending);
    return true;
}

void TMemIniFile::SetText(const QString &text)
{
    clear();
    // Room for every section at once (a "[" inside a value only adds a little).
    reserveSections(QStringView(text).count(u'['));
    FPieces.push_back(text);
    std::vector<Line> pending;
    parse(FPieces.back(), pending);
    closeSection(pending);
}

void TMemIniFile::clear()
{
    FSections.clear();
    FSectionIndex.clear();
    FPieces.clear();
    FWritten.clear();
    FLastSection = -1;
    FRepeatedSections = false;
}

void TMemIniFile::reserveSections(qsizetype count)
{
    FSections.reserve(size_t(count));
    FSectionIndex.reserve(count);
}

void TMemIniFile::parse(QStringView text, std::vector<Line> &pending)
{
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = trimmed(text.sliced(pos, end - pos));
        pos = end;
        if (pos < n && text[pos] == u'\r')
            ++pos;
        if (pos < n && text[pos] == u'\n')
            ++pos;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
            closeSection(pending);
            Section section;
            section.name = trimmed(line.sliced(1, line.size() - 2));
            FSections.push_back(std::move(section));
            const qsizetype known = FSectionIndex.size();
            FSectionIndex.insert(Name{FSections.back().name}, qsizetype(FSections.size() - 1));
            if (FSectionIndex.size() == known)
                FRepeatedSections = true;
            continue;
        }
        if (FSections.empty())
            continue;
        Line entry;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            entry.value = line;
        } else {
            entry.isKey = true;
            entry.key = trimmed(line.first(eq));
            entry.value = trimmed(line.sliced(eq + 1));
        }
        pending.push_back(entry);
    }
}

void TMemIniFile::closeSection(std::vector<Line> &pending)
{
    if (!FSections.empty())
        FSections.back().adopt(pending);
    pending.clear();
}

QString TMemIniFile::GetText() const
{
    QString text;
    for (const Section &section : FSections) {
        text.append(u'[').append(section.name).append(QLatin1String("]\r\n"));
        for (const Line &line : section.lines) {
            if (line.isKey)
                text.append(line.key).append(u'=');
            text.append(line.value).append(QLatin1String("\r\n"));
        }
        text.append(QLatin1String("\r\n"));
    }
    return text;
}

const TMemIniFile::Line *TMemIniFile::findKey(const QString &section, const QString &key) const
{
    // Reading mostly asks for the keys of one section after another in the file's order: the
    // section of the last read, or the one after it, is found without a look-up in the index.
    const auto isAt = [&](qsizetype i) {
        return i >= 0 && size_t(i) < FSections.size() && Name{FSections[size_t(i)].name} == Name{section};
    };
    if (!isAt(FLastSection)) {
        if (!FRepeatedSections && isAt(FLastSection + 1)) {
            ++FLastSection;
        } else {
            const auto s = FSectionIndex.constFind(Name{section});
            if (s == FSectionIndex.cend())
                return nullptr;
            FLastSection = *s;
        }
    }
    const Section &found = FSections[size_t(FLastSection)];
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
    for (const Section &section : FSections)
        names.append(section.name.toString());
    return names;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const auto s = FSectionIndex.constFind(Name{section});
    if (s == FSectionIndex.cend())
        return keys;
    for (const Line &line : FSections[size_t(*s)].lines) {
        if (line.isKey)
            keys.append(line.key.toString());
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
    if (!CanHold(section) || !CanHold(key) || !CanHold(value))
        throw Exception(
            QStringLiteral("改行を含む名前や値は書き込めません。([%1] %2)").arg(section, key));
    auto s = FSectionIndex.constFind(Name{section});
    if (s == FSectionIndex.cend()) {
        Section added;
        added.name = keep(section);
        FSections.push_back(std::move(added));
        s = FSectionIndex.insert(Name{FSections.back().name}, qsizetype(FSections.size() - 1));
    }
    Section &target = FSections[size_t(*s)];
    const qsizetype found = target.find(key);
    if (found >= 0) {
        Line &line = target.lines[size_t(found)];
        if (line.written >= 0) {
            FWritten[size_t(line.written)] = value;
            line.value = FWritten[size_t(line.written)];
            return;
        }
        line.value = keep(value);
        line.written = qsizetype(FWritten.size()) - 1;
        return;
    }
    Line added;
    added.isKey = true;
    added.key = keep(key);
    added.value = keep(value);
    added.written = qsizetype(FWritten.size()) - 1;
    target.append(added);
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

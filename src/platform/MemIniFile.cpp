#include "platform/MemIniFile.h"

#include "platform/Exception.h"
#include "platform/StrToInt.h"

#include <QFile>
#include <QSaveFile>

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

char16_t upper(QChar c)
{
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(fileName, file.errorString());
    SetText(DecodeTextFile(bytes, &FEncoding));
}

void TMemIniFile::SetText(const QString &text)
{
    FSections.clear();
    FSectionIndex.clear();
    Section *current = nullptr;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = trimmed(QStringView(text).sliced(pos, end - pos));
        pos = end;
        if (pos < n && text[pos] == u'\r')
            ++pos;
        if (pos < n && text[pos] == u'\n')
            ++pos;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
            Section section;
            section.name = trimmed(line.sliced(1, line.size() - 2)).toString();
            FSections.push_back(std::move(section));
            FSectionIndex.insert(Name{FSections.back().name}, qsizetype(FSections.size() - 1));
            current = &FSections.back();
            continue;
        }
        if (!current)
            continue;
        Line entry;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            entry.value = line.toString();
        } else {
            entry.isKey = true;
            entry.key = trimmed(line.first(eq)).toString();
            entry.value = trimmed(line.sliced(eq + 1)).toString();
        }
        current->append(std::move(entry));
    }
}

QString TMemIniFile::GetText() const
{
    QString text;
    for (const Section &section : FSections) {
        text += u'[' + section.name + QLatin1String("]\r\n");
        for (const Line &line : section.lines) {
            if (line.isKey)
                text += line.key + u'=' + line.value;
            else
                text += line.value;
            text += QLatin1String("\r\n");
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

const TMemIniFile::Line *TMemIniFile::findKey(const QString &section, const QString &key) const
{
    const auto s = FSectionIndex.constFind(Name{section});
    if (s == FSectionIndex.cend())
        return nullptr;
    const Section &found = FSections[size_t(*s)];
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
    const auto s = FSectionIndex.constFind(Name{section});
    if (s == FSectionIndex.cend())
        return keys;
    for (const Line &line : FSections[size_t(*s)].lines) {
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
    if (!CanHold(section) || !CanHold(key) || !CanHold(value))
        throw Exception(
            QStringLiteral("改行を含む名前や値は書き込めません。([%1] %2)").arg(section, key));
    auto s = FSectionIndex.constFind(Name{section});
    if (s == FSectionIndex.cend()) {
        Section added;
        added.name = section;
        FSections.push_back(std::move(added));
        s = FSectionIndex.insert(Name{FSections.back().name}, qsizetype(FSections.size() - 1));
    }
    Section &target = FSections[size_t(*s)];
    const qsizetype line = target.find(key);
    if (line >= 0)
        target.lines[size_t(line)].value = value;
    else
        target.append(Line{key, value, true});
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

#include "items/TIniIndexScan.h"

#include "platform/MemIniFile.h"

#include <algorithm>

namespace {

// The index behind `prefix` in `name`, or -1 when the name is not the prefix (in any case)
// followed by a decimal index below `count`. A name taken for one it is not costs a look-up
// that finds nothing; so the match is generous and accepts both upper-casing and case folding.
int32_t IndexOf(QStringView name, const QString &prefix, int32_t count)
{
    if (name.size() <= prefix.size())
        return -1;
    const QStringView head = name.first(prefix.size());
    if (head.compare(prefix, Qt::CaseInsensitive) != 0 && head.toString().toUpper() != prefix.toUpper())
        return -1;
    const QStringView digits = name.sliced(prefix.size());
    if (digits.size() > 10 || (digits.size() > 1 && digits.front() == u'0'))
        return -1;
    int64_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value < count ? int32_t(value) : -1;
}

// Calls `onSection` with each section header's name and `onKey` with each key of the
// sections, in file order. The INI text is canonical: a header line is "[name]" and no
// other line both begins with "[" and ends with "]".
template<typename OnSection, typename OnKey>
void ForEachName(const TMemIniFile &ini, OnSection onSection, OnKey onKey)
{
    const QString text = ini.GetText();
    for (const QStringView line : QStringView(text).tokenize(u"\r\n", Qt::SkipEmptyParts)) {
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            onSection(line.sliced(1, line.size() - 2));
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            onKey(line.first(eq));
    }
}

} // namespace

std::vector<int32_t> TIniIndexScan::SectionIndexes(const TMemIniFile &ini, const QString &prefix, int32_t count)
{
    std::vector<int32_t> indexes;
    if (count <= 0)
        return indexes;
    ForEachName(
        ini,
        [&](QStringView name) {
            const int32_t index = IndexOf(name, prefix, count);
            if (index >= 0)
                indexes.push_back(index);
        },
        [](QStringView) {});
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

int32_t TIniIndexScan::KeyIndexEnd(const TMemIniFile &ini, const QString &section, const QStringList &prefixes,
                                   int32_t count)
{
    if (count <= 0)
        return 0;
    // Keys of every section that may be the one read count, the repeats of its name too:
    // a bound taken too high only costs empty choices up to keys that are really there.
    const QString upperSection = section.toUpper();
    int32_t end = 0;
    bool inSection = false;
    ForEachName(
        ini,
        [&](QStringView name) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0 || name.toString().toUpper() == upperSection;
        },
        [&](QStringView key) {
            if (!inSection)
                return;
            for (const QString &prefix : prefixes)
                end = std::max(end, IndexOf(key, prefix, count) + 1);
        });
    return end;
}

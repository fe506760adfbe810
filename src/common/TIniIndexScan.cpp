#include "common/TIniIndexScan.h"

#include "platform/text/MemIniFile.h"

#include <algorithm>
#include <iterator>

namespace {

// The index behind `prefix` in `name`, or -1 when the name is not the prefix followed by a
// decimal index below `count`.
int32_t IndexOf(QStringView name, const QString &prefix, int32_t count)
{
    if (name.size() <= prefix.size() || !(IniName{name.first(prefix.size())} == IniName{prefix}))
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

// The indexes of the names that `forEachName` hands to its visitor.
template <typename ForEachName>
std::vector<int32_t> Indexes(ForEachName forEachName, const QStringList &prefixes, int32_t count)
{
    std::vector<int32_t> indexes;
    if (count <= 0)
        return indexes;
    forEachName([&](QStringView name) {
        for (const QString &prefix : prefixes) {
            const int32_t index = IndexOf(name, prefix, count);
            if (index >= 0)
                indexes.push_back(index);
        }
    });
    // Writers put the names in order, so the indexes nearly always come sorted.
    if (!std::is_sorted(indexes.begin(), indexes.end()))
        std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

} // namespace

TIniIndexScan::IndexedName::IndexedName(const QString &prefix)
    : FName(prefix), FPrefixSize(prefix.size())
{
}

const QString &TIniIndexScan::IndexedName::operator()(int32_t index)
{
    char16_t digits[10];
    char16_t *const end = std::end(digits);
    char16_t *first = end;
    auto rest = uint32_t(index);
    do {
        *--first = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    // Makes a new string only when the last name is still shared, as a key written keeps it.
    FName.resize(FPrefixSize + (end - first));
    std::copy(first, end, reinterpret_cast<char16_t *>(FName.data()) + FPrefixSize);
    return FName;
}

std::vector<int32_t> TIniIndexScan::SectionIndexes(const TMemIniFile &ini, const QString &prefix, int32_t count)
{
    return Indexes([&](auto visit) { ini.ForEachSection(visit); }, {prefix}, count);
}

std::vector<int32_t> TIniIndexScan::KeyIndexes(const TMemIniFile &ini, const QString &section,
                                               const QStringList &prefixes, int32_t count)
{
    return Indexes([&](auto visit) { ini.ForEachKey(section, visit); }, prefixes, count);
}

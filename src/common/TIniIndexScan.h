#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TMemIniFile;

// Numbered sections and keys ("InputItem7", "ItemCaption_3", "0"): their names, and the ones an
// INI file really holds, so that a count read from a damaged file cannot make a reader visit
// billions of names that are not there. Names match as the INI file matches them, ignoring case;
// an index is decimal without leading zeros, as the writers put it.
namespace TIniIndexScan {

// Makes the names `prefix` + index, one after another, in one string: looking a name up costs
// no new string, and a name kept by a writer stays as it was when the next one is made.
class IndexedName
{
public:
    explicit IndexedName(const QString &prefix);
    // The prefix followed by `index` (not negative) in decimal; changes with the next call.
    const QString &operator()(int32_t index);

private:
    QString FName;
    qsizetype FPrefixSize;
};

// The indexes below `count`, ascending and each once, of the sections named `prefix` + index.
std::vector<int32_t> SectionIndexes(const TMemIniFile &ini, const QString &prefix, int32_t count);

// The indexes below `count`, ascending and each once, of the keys named one of `prefixes` +
// index in the section that the INI file reads.
std::vector<int32_t> KeyIndexes(const TMemIniFile &ini, const QString &section, const QStringList &prefixes,
                                int32_t count);

} // namespace TIniIndexScan

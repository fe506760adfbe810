#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TMemIniFile;

// Finds the numbered sections and keys ("InputItem7", "ItemCaption_3", "0") that an INI file
// really holds, so that a count read from a damaged file cannot make a reader visit billions
// of names that are not there. Names match as the INI file matches them, ignoring case; an
// index is decimal without leading zeros, as the writers put it.
namespace TIniIndexScan {

// The indexes below `count`, ascending and each once, of the sections named `prefix` + index.
std::vector<int32_t> SectionIndexes(const TMemIniFile &ini, const QString &prefix, int32_t count);

// The indexes below `count`, ascending and each once, of the keys named `prefix` + index in
// the section that the INI file reads.
std::vector<int32_t> KeyIndexes(const TMemIniFile &ini, const QString &section, const QString &prefix,
                                int32_t count);

// One past the highest index below `count` of a key named one of `prefixes` + index in
// `section`; 0 when there is none.
int32_t KeyIndexEnd(const TMemIniFile &ini, const QString &section, const QStringList &prefixes,
                    int32_t count);

} // namespace TIniIndexScan

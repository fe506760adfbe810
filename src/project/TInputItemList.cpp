/*
 * Saves and loads the input items in sections named "InputItem" plus the index, with the count
 * kept in the bare "InputItem" section.
 */
#include "project/TInputItemList.h"

#include "common/TIniIndexScan.h"
#include "items/TInputComboBox.h"
#include "platform/text/MemIniFile.h"

namespace {

const QString ItemPrefix = QStringLiteral("InputItem");

} // namespace

void TInputItemList::SaveToIni(TMemIniFile &ini) const
{
    ini.WriteInteger(ItemPrefix, QStringLiteral("Count"), Count());
    for (int32_t i = 0; i < Count(); ++i)
        FElements[size_t(i)]->SaveToIni(ini, ItemPrefix + QString::number(i));
}

void TInputItemList::LoadFromIni(const TMemIniFile &ini)
{
    Clear();
    const int32_t count = ini.ReadInteger(ItemPrefix, QStringLiteral("Count"), 0);
    // Starts at the limit on every load and is handed to each item read in that load in turn.
    int32_t choicePadding = TInputComboBox::PaddedChoicesLimit;
    // A missing section gives no item, so only the sections present need a visit.
    for (const int32_t i : TIniIndexScan::SectionIndexes(ini, ItemPrefix, count)) {
        if (auto item = TInputBase::CreateFromIni(ini, ItemPrefix + QString::number(i), choicePadding))
            FElements.push_back(std::move(item));
    }
}

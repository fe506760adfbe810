#pragma once

#include "items/TInputBase.h"
#include "items/Titemlist.h"

class TMemIniFile;

// The project's input items in display order.
class TInputItemList : public TItemList<TInputBase>
{
public:
    TInputItemList() = default;
    ~TInputItemList() override = default;

    // Writes "Count" into "InputItem" and each item into "InputItem<i>".
    void SaveToIni(TMemIniFile &ini) const;
    // Replaces the list by the items of the file, bounded by "Count"; sections without a
    // known input type are left out and the rest close up. The pull-downs together make up at
    // most TInputComboBox::PaddedChoicesLimit empty choices for missing keys.
    void LoadFromIni(const TMemIniFile &ini);
};

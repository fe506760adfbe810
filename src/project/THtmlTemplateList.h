#pragma once

#include "items/Titemlist.h"
#include "project/THtmlTemplate.h"

class TMemIniFile;

// The project's templates in display order.
class THtmlTemplateList : public TItemList<THtmlTemplate>
{
public:
    THtmlTemplateList() = default;
    ~THtmlTemplateList() override = default;

    // Writes "Count" into "HtmlTemplate" and each template into "HtmlTemplate_<i>".
    void SaveToIni(TMemIniFile &ini) const;
    // Replaces the list by the templates of the file, bounded by "Count"; templates without
    // a name or text are left out and the rest close up.
    void LoadFromIni(const TMemIniFile &ini);
};

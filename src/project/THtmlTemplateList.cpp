/*
 * Saves and loads the template list as one count section plus one numbered section per template,
 * with indexes starting at 0.
 */
#include "project/THtmlTemplateList.h"

#include "common/TIniIndexScan.h"
#include "platform/text/MemIniFile.h"

namespace {

const QString CountSection = QStringLiteral("HtmlTemplate");
const QString TemplatePrefix = QStringLiteral("HtmlTemplate_");

} // namespace

void THtmlTemplateList::SaveToIni(TMemIniFile &ini) const
{
    ini.WriteInteger(CountSection, QStringLiteral("Count"), Count());
    for (int32_t i = 0; i < Count(); ++i)
        FElements[size_t(i)]->SaveToIni(ini, TemplatePrefix + QString::number(i));
}

void THtmlTemplateList::LoadFromIni(const TMemIniFile &ini)
{
    Clear();
    const int32_t count = ini.ReadInteger(CountSection, QStringLiteral("Count"), 0);
    // A missing section gives no template, so only the sections present need a visit.
    for (const int32_t i : TIniIndexScan::SectionIndexes(ini, TemplatePrefix, count)) {
        // A rejected section leaves no null slot, so after loading, list positions need not match
        // the section numbers in the file.
        if (auto htmlTemplate = THtmlTemplate::CreateFromIni(ini, TemplatePrefix + QString::number(i)))
            FElements.push_back(std::move(htmlTemplate));
    }
}

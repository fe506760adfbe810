/*
 * Owns the project's three parts and moves them as a whole to and from one INI file. The item and
 * template accessors index the lists directly, so the index must lie within the list.
 */
#include "project/TProject.h"

#include "platform/text/MemIniFile.h"

namespace {

const QString FtpSection = QStringLiteral("FTP");

} // namespace

TProject::~TProject()
{
    InputItems.Clear();
    HtmlTemplates.Clear();
}

TInputBase *TProject::GetInputItem(int32_t index) const
{
    return InputItems.FElements[size_t(index)].get();
}

void TProject::SetInputItem(int32_t index, std::unique_ptr<TInputBase> item)
{
    auto &slot = InputItems.FElements[size_t(index)];
    // The old element is deleted before the slot takes the new one; a null item leaves the slot
    // empty.
    slot.reset();
    slot = std::move(item);
}

THtmlTemplate *TProject::GetHtmlTemplate(int32_t index) const
{
    return HtmlTemplates.FElements[size_t(index)].get();
}

void TProject::SetHtmlTemplate(int32_t index, std::unique_ptr<THtmlTemplate> htmlTemplate)
{
    auto &slot = HtmlTemplates.FElements[size_t(index)];
    slot.reset();
    slot = std::move(htmlTemplate);
}

void TProject::SaveToFile(const QString &path) const
{
    TMemIniFile ini(path);
    InputItems.SaveToIni(ini);
    HtmlTemplates.SaveToIni(ini);
    Ftp.SaveToIni(ini, FtpSection);
    // Nothing reaches the disk before this call, so the three parts are written together.
    ini.UpdateFile();
}

void TProject::LoadFromFile(const QString &path)
{
    // Read first: a file that cannot be read leaves the project as it was.
    const TMemIniFile ini(path);
    InputItems.LoadFromIni(ini);
    HtmlTemplates.LoadFromIni(ini);
    Ftp.LoadFromIni(ini, FtpSection);
}

/*
 * Holds one page template and maps its character-code number to a code page. The INI form keeps
 * the text as Base64 of its UTF-8 bytes, so line breaks in the template fit into a one-line INI
 * value.
 */
#include "project/THtmlTemplate.h"

#include "common/Tstringutility.h"
#include "platform/text/CodePage.h"
#include "platform/text/MemIniFile.h"

THtmlTemplate::THtmlTemplate(const QString &name, int32_t charCode, const QString &html)
    : Name(name), CharCode(charCode), Html(html)
{
}

int32_t THtmlTemplate::NormalizeCharCode(int32_t charCode)
{
    // Example: 3 or -1 become 0, so a file with an unknown code loads as UTF-8.
    return charCode == 1 || charCode == 2 ? charCode : 0;
}

uint16_t THtmlTemplate::CodePageOf(int32_t charCode)
{
    switch (charCode) {
    case 0:
        return CodePage::Utf8;
    case 1:
        return CodePage::ShiftJis;
    case 2:
        return CodePage::EucJp;
    default:
        return 65535;
    }
}

void THtmlTemplate::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    ini.WriteString(section, QStringLiteral("Name"), Name);
    ini.WriteInteger(section, QStringLiteral("CharCode"), CharCode);
    ini.WriteString(section, QStringLiteral("Html"), TStringUtility::EncodeBase64Utf8(Html));
}

std::unique_ptr<THtmlTemplate> THtmlTemplate::CreateFromIni(const TMemIniFile &ini, const QString &section)
{
    const QString name = ini.ReadString(section, QStringLiteral("Name"), QString());
    // Normalised on load, so a template read from a file always gets a code page out of
    // CodePageOf; only a value passed straight to the constructor can lead to 65535.
    const int32_t charCode = NormalizeCharCode(ini.ReadInteger(section, QStringLiteral("CharCode"), 0));
    const QString html = TStringUtility::DecodeBase64Utf8(ini.ReadString(section, QStringLiteral("Html"), QString()));
    if (name.isEmpty() || html.isEmpty())
        return nullptr;
    return std::make_unique<THtmlTemplate>(name, charCode, html);
}

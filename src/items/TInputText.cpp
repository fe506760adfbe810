/*
 * Saves, loads and compares the settings that the one-line and multi-line items share, each after
 * the base item's own. The blank value passes through the subclass's encode hook on save and its
 * decode hook on load, so each kind chooses how the file holds it.
 */
#include "items/TInputText.h"

#include "platform/text/MemIniFile.h"

void TInputText::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputBase::SaveToIni(ini, section);
    ini.WriteString(section, QStringLiteral("BlankValue"), EncodeBlankValue(FBlankValue));
    ini.WriteBool(section, QStringLiteral("AllowHtmlTag"), FAllowHtmlTag);
    ini.WriteInteger(section, QStringLiteral("MaxLength"), FMaxLength);
    ini.WriteBool(section, QStringLiteral("Required"), FRequired);
}

void TInputText::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    TInputBase::LoadFromIni(ini, section);
    // Missing keys give the decoded empty text, no HTML, no length limit and no required check.
    FBlankValue = DecodeBlankValue(ini.ReadString(section, QStringLiteral("BlankValue"), QString()));
    FAllowHtmlTag = ini.ReadBool(section, QStringLiteral("AllowHtmlTag"), false);
    FMaxLength = ini.ReadInteger(section, QStringLiteral("MaxLength"), 0);
    FRequired = ini.ReadBool(section, QStringLiteral("Required"), false);
}

bool TInputText::IsEqualText(const TInputBase &other) const
{
    if (!IsEqualBase(*this, other))
        return false;
    const auto &o = static_cast<const TInputText &>(other);
    return FBlankValue == o.FBlankValue && FAllowHtmlTag == o.FAllowHtmlTag && FMaxLength == o.FMaxLength
        && FRequired == o.FRequired;
}

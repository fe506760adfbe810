#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class TMemIniFile;

// One page template: its name, the character code its pages are saved in, and its text.
class THtmlTemplate
{
public:
    // Keeps the three values as given; the code is not normalised.
    THtmlTemplate(const QString &name, int32_t charCode, const QString &html);

    // Stores the code normalised to 0, 1 or 2.
    void SetCharCode(int32_t charCode) { CharCode = NormalizeCharCode(charCode); }

    // 1 and 2 as they are; anything else 0 (UTF-8).
    static int32_t NormalizeCharCode(int32_t charCode);
    // 65001, 932 or 20932 for the codes 0, 1 and 2; 65535 for anything else.
    static uint16_t CodePageOf(int32_t charCode);

    // Writes "Name", "CharCode" and "Html" (Base64 of the text's UTF-8 bytes).
    void SaveToIni(TMemIniFile &ini, const QString &section) const;
    // The section's template (caller owns) with its code normalised; null when the name
    // or the text is empty, so such a template is left out of the project.
    static std::unique_ptr<THtmlTemplate> CreateFromIni(const TMemIniFile &ini, const QString &section);

    bool operator==(const THtmlTemplate &) const = default;

    QString Name;
    // 0 "UTF-8", 1 "Shift_JIS", 2 "EUC-JP".
    int32_t CharCode;
    QString Html;
};

#pragma once

#include "items/TInputBase.h"

// What the one-line and the multi-line item share: the text that stands in for an empty
// entry, HTML passed through, a length limit for the frame's control and the required check.
class TInputText : public TInputBase
{
public:
    // Writes the base keys, then "BlankValue", "AllowHtmlTag", "MaxLength", "Required".
    void SaveToIni(TMemIniFile &ini, const QString &section) const override;
    void LoadFromIni(const TMemIniFile &ini, const QString &section) override;

    QString GetBlankValue() const { return FBlankValue; }
    void SetBlankValue(const QString &value) { FBlankValue = value; }
    bool GetAllowHtmlTag() const { return FAllowHtmlTag; }
    void SetAllowHtmlTag(bool value) { FAllowHtmlTag = value; }
    // 0 means no limit.
    int32_t GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t value) { FMaxLength = value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }

protected:
    explicit TInputText(int32_t inputType) : TInputBase(inputType) {}
    TInputText(const TInputText &other) = default;

    // The blank value as the project file holds it, and back.
    virtual QString EncodeBlankValue(const QString &value) const = 0;
    virtual QString DecodeBlankValue(const QString &stored) const = 0;
    // Base and shared settings equal; the other item is of the same kind then.
    bool IsEqualText(const TInputBase &other) const;

private:
    QString FBlankValue;
    bool FAllowHtmlTag = false;
    int32_t FMaxLength = 0;
    bool FRequired = false;
};

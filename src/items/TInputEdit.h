#pragma once

#include "items/TInputBase.h"

class QLineEdit;
class TFrameInputEdit;

// A one-line text field (input type 0).
class TInputEdit : public TInputBase
{
public:
    TInputEdit();
    TInputEdit(const TInputEdit &other);
    ~TInputEdit() override;

    void SaveToIni(TMemIniFile &ini, const QString &section) const override;
    void LoadFromIni(const TMemIniFile &ini, const QString &section) override;
    bool IsEqual(const TInputBase &other) const override;
    // Required first, then NumbersOnly with the system's integer parsing on the untrimmed text.
    void Validate() override;
    std::unique_ptr<TInputBase> Clone() const override;

    TFrameInputEdit *GetFrame() const;
    // The frame's edit control whose text the checks read, or null without a frame.
    QLineEdit *GetEdit() const;

    QString GetBlankValue() const { return FBlankValue; }
    void SetBlankValue(const QString &value) { FBlankValue = value; }
    bool GetAllowHtmlTag() const { return FAllowHtmlTag; }
    void SetAllowHtmlTag(bool value) { FAllowHtmlTag = value; }
    int32_t GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t value) { FMaxLength = value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }

    // Read and written directly by the item dialog and the frame.
    bool FNumbersOnly = false;

protected:
    QFrame *NewFrame(QWidget *owner) override;

private:
    QString FBlankValue;
    bool FAllowHtmlTag = false;
    int32_t FMaxLength = 0;
    bool FRequired = false;
};

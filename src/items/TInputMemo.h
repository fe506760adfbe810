#pragma once

#include "items/TInputBase.h"

class QPlainTextEdit;
class TFrameInputMemo;

// A multi-line text field (input type 1). Its blank value is stored as Base64 of UTF-8,
// so line breaks and any character survive the project file.
class TInputMemo : public TInputBase
{
public:
    TInputMemo();
    TInputMemo(const TInputMemo &other);
    ~TInputMemo() override;

    void SaveToIni(TMemIniFile &ini, const QString &section) const override;
    void LoadFromIni(const TMemIniFile &ini, const QString &section) override;
    bool IsEqual(const TInputBase &other) const override;
    // The required check on the memo's whole text; nothing else.
    void Validate() override;
    std::unique_ptr<TInputBase> Clone() const override;

    TFrameInputMemo *GetFrame() const;
    // The frame's memo control whose text the checks read, or null without a frame.
    QPlainTextEdit *GetMemo() const;

    QString GetBlankValue() const { return FBlankValue; }
    void SetBlankValue(const QString &value) { FBlankValue = value; }
    bool GetAllowHtmlTag() const { return FAllowHtmlTag; }
    void SetAllowHtmlTag(bool value) { FAllowHtmlTag = value; }
    int32_t GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t value) { FMaxLength = value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    bool GetConvertBr() const { return FConvertBr; }
    void SetConvertBr(bool value) { FConvertBr = value; }

protected:
    QFrame *NewFrame(QWidget *owner) override;

private:
    QString FBlankValue;
    bool FAllowHtmlTag = false;
    int32_t FMaxLength = 0;
    bool FRequired = false;
    bool FConvertBr = false;
};

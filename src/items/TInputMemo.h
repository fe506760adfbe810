#pragma once

#include "items/TInputText.h"

class QPlainTextEdit;
class TFrameInputMemo;

// A multi-line text field (input type 1). Its blank value is stored as Base64 of UTF-8,
// so line breaks and any character survive the project file.
class TInputMemo : public TInputText
{
public:
    TInputMemo();
    TInputMemo(const TInputMemo &other) = default;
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

    bool GetConvertBr() const { return FConvertBr; }
    void SetConvertBr(bool value) { FConvertBr = value; }

protected:
    QString EncodeBlankValue(const QString &value) const override;
    QString DecodeBlankValue(const QString &stored) const override;
    QFrame *NewFrame(QWidget *owner) override;

private:
    bool FConvertBr = false;
};

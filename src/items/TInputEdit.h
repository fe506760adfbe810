#pragma once

#include "items/TInputText.h"

class QLineEdit;
class TFrameInputEdit;

// A one-line text field (input type 0). Its blank value is stored as a plain INI value.
class TInputEdit : public TInputText
{
public:
    TInputEdit();
    TInputEdit(const TInputEdit &other) = default;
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

    // Read and written directly by the item dialog and the frame.
    bool FNumbersOnly = false;

protected:
    QString EncodeBlankValue(const QString &value) const override { return value; }
    QString DecodeBlankValue(const QString &stored) const override { return stored; }
    QFrame *NewFrame(QWidget *owner) override;
};

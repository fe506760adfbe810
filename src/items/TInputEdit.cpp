/*
 * Implements the one-line text item: it adds a NumbersOnly flag to the text base, saves and
 * compares it, and checks the frame's edit text. Validation does nothing without a frame.
 */
#include "items/TInputEdit.h"

#include "items/UnitFrameInputEdit.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"
#include "platform/text/StrToInt.h"

#include <QLineEdit>

// Input type 0 marks this item as a one-line field to the text base.
TInputEdit::TInputEdit()
    : TInputText(0)
{
}

TInputEdit::~TInputEdit()
{
    DeleteFrame();
}

void TInputEdit::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputText::SaveToIni(ini, section);
    ini.WriteBool(section, QStringLiteral("NumbersOnly"), FNumbersOnly);
}

void TInputEdit::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    TInputText::LoadFromIni(ini, section);
    // A missing key reads as false, so files without the flag accept any text.
    FNumbersOnly = ini.ReadBool(section, QStringLiteral("NumbersOnly"), false);
}

bool TInputEdit::IsEqual(const TInputBase &other) const
{
    return IsEqualText(other) && FNumbersOnly == static_cast<const TInputEdit &>(other).FNumbersOnly;
}

void TInputEdit::Validate()
{
    const QLineEdit *edit = GetEdit();
    if (!edit)
        return;
    const QString text = edit->text();
    // The required check runs first, so an empty required field reports that error rather than the
    // number error.
    if (GetRequired())
        CheckRequiredText(text, GetCaption());
    int32_t value = 0;
    // Only whether parsing succeeds matters; the parsed value is discarded.
    if (FNumbersOnly && !TryStrToInt(text, value))
        throw Exception(GetCaption() + QStringLiteral("に数字以外の文字が入力されています。"));
}

std::unique_ptr<TInputBase> TInputEdit::Clone() const
{
    return std::make_unique<TInputEdit>(*this);
}

TFrameInputEdit *TInputEdit::GetFrame() const
{
    return static_cast<TFrameInputEdit *>(Frame());
}

QLineEdit *TInputEdit::GetEdit() const
{
    TFrameInputEdit *frame = GetFrame();
    return frame ? frame->Edit : nullptr;
}

QFrame *TInputEdit::NewFrame(QWidget *owner)
{
    return new TFrameInputEdit(owner, *this);
}

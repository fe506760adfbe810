/*
 * The multi-line text item: it adds a ConvertBr flag to the settings shared with the one-line
 * item, and saves it after them. It stores its blank value as Base64 of UTF-8 through the encode
 * and decode hooks that the shared save and load call. Its required check reads the text of the
 * frame's memo and is skipped when no frame exists.
 */
#include "items/TInputMemo.h"

#include "common/Tstringutility.h"
#include "items/UnitFrameInputMemo.h"
#include "platform/text/MemIniFile.h"

#include <QPlainTextEdit>

TInputMemo::TInputMemo()
    : TInputText(1)
{
}

TInputMemo::~TInputMemo()
{
    DeleteFrame();
}

void TInputMemo::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputText::SaveToIni(ini, section);
    ini.WriteBool(section, QStringLiteral("ConvertBr"), FConvertBr);
}

void TInputMemo::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    TInputText::LoadFromIni(ini, section);
    // A file without the key loads as false, the same value a new item has.
    FConvertBr = ini.ReadBool(section, QStringLiteral("ConvertBr"), false);
}

QString TInputMemo::EncodeBlankValue(const QString &value) const
{
    return TStringUtility::EncodeBase64Utf8(value);
}

QString TInputMemo::DecodeBlankValue(const QString &stored) const
{
    return TStringUtility::DecodeBase64Utf8(stored);
}

bool TInputMemo::IsEqual(const TInputBase &other) const
{
    // The cast holds because IsEqualText returns false unless the other item is of the same kind,
    // and the && stops before the cast in that case.
    return IsEqualText(other) && FConvertBr == static_cast<const TInputMemo &>(other).FConvertBr;
}

void TInputMemo::Validate()
{
    const QPlainTextEdit *memo = GetMemo();
    // Without a frame nothing has been entered, so nothing is checked; an item that is not
    // required passes whatever its memo holds.
    if (memo && GetRequired())
        CheckRequiredText(memo->toPlainText(), GetCaption());
}

std::unique_ptr<TInputBase> TInputMemo::Clone() const
{
    return std::make_unique<TInputMemo>(*this);
}

TFrameInputMemo *TInputMemo::GetFrame() const
{
    return static_cast<TFrameInputMemo *>(Frame());
}

QPlainTextEdit *TInputMemo::GetMemo() const
{
    TFrameInputMemo *frame = GetFrame();
    return frame ? frame->Memo : nullptr;
}

QFrame *TInputMemo::NewFrame(QWidget *owner)
{
    return new TFrameInputMemo(owner, *this);
}

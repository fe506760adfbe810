#include "items/TInputMemo.h"

#include "common/Tstringutility.h"
#include "items/UnitFrameInputMemo.h"
#include "platform/MemIniFile.h"

#include <QPlainTextEdit>

TInputMemo::TInputMemo()
    : TInputBase(1)
{
}

TInputMemo::TInputMemo(const TInputMemo &other)
    : TInputBase(other),
      FBlankValue(other.FBlankValue),
      FAllowHtmlTag(other.FAllowHtmlTag),
      FMaxLength(other.FMaxLength),
      FRequired(other.FRequired),
      FConvertBr(other.FConvertBr)
{
}

TInputMemo::~TInputMemo()
{
    DeleteFrame();
}

void TInputMemo::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputBase::SaveToIni(ini, section);
    ini.WriteString(section, QStringLiteral("BlankValue"), TStringUtility::EncodeBase64Utf8(FBlankValue));
    ini.WriteBool(section, QStringLiteral("AllowHtmlTag"), FAllowHtmlTag);
    ini.WriteInteger(section, QStringLiteral("MaxLength"), FMaxLength);
    ini.WriteBool(section, QStringLiteral("Required"), FRequired);
    ini.WriteBool(section, QStringLiteral("ConvertBr"), FConvertBr);
}

void TInputMemo::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    TInputBase::LoadFromIni(ini, section);
    FBlankValue = TStringUtility::DecodeBase64Utf8(ini.ReadString(section, QStringLiteral("BlankValue"), QString()));
    FAllowHtmlTag = ini.ReadBool(section, QStringLiteral("AllowHtmlTag"), false);
    FMaxLength = ini.ReadInteger(section, QStringLiteral("MaxLength"), 0);
    FRequired = ini.ReadBool(section, QStringLiteral("Required"), false);
    FConvertBr = ini.ReadBool(section, QStringLiteral("ConvertBr"), false);
}

bool TInputMemo::IsEqual(const TInputBase &other) const
{
    if (!IsEqualBase(*this, other))
        return false;
    const auto &o = static_cast<const TInputMemo &>(other);
    return FBlankValue == o.FBlankValue && FAllowHtmlTag == o.FAllowHtmlTag && FMaxLength == o.FMaxLength
        && FRequired == o.FRequired && FConvertBr == o.FConvertBr;
}

void TInputMemo::Validate()
{
    const QPlainTextEdit *memo = GetMemo();
    if (memo && FRequired)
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

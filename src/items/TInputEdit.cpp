#include "items/TInputEdit.h"

#include "items/UnitFrameInputEdit.h"
#include "platform/Exception.h"
#include "platform/MemIniFile.h"
#include "platform/StrToInt.h"

#include <QLineEdit>

TInputEdit::TInputEdit()
    : TInputBase(0)
{
}

TInputEdit::TInputEdit(const TInputEdit &other)
    : TInputBase(other),
      FNumbersOnly(other.FNumbersOnly),
      FBlankValue(other.FBlankValue),
      FAllowHtmlTag(other.FAllowHtmlTag),
      FMaxLength(other.FMaxLength),
      FRequired(other.FRequired)
{
}

TInputEdit::~TInputEdit()
{
    DeleteFrame();
}

void TInputEdit::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputBase::SaveToIni(ini, section);
    ini.WriteString(section, QStringLiteral("BlankValue"), FBlankValue);
    ini.WriteBool(section, QStringLiteral("AllowHtmlTag"), FAllowHtmlTag);
    ini.WriteInteger(section, QStringLiteral("MaxLength"), FMaxLength);
    ini.WriteBool(section, QStringLiteral("Required"), FRequired);
    ini.WriteBool(section, QStringLiteral("NumbersOnly"), FNumbersOnly);
}

void TInputEdit::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    TInputBase::LoadFromIni(ini, section);
    FBlankValue = ini.ReadString(section, QStringLiteral("BlankValue"), QString());
    FAllowHtmlTag = ini.ReadBool(section, QStringLiteral("AllowHtmlTag"), false);
    FMaxLength = ini.ReadInteger(section, QStringLiteral("MaxLength"), 0);
    FRequired = ini.ReadBool(section, QStringLiteral("Required"), false);
    FNumbersOnly = ini.ReadBool(section, QStringLiteral("NumbersOnly"), false);
}

bool TInputEdit::IsEqual(const TInputBase &other) const
{
    if (!IsEqualBase(*this, other))
        return false;
    const auto &o = static_cast<const TInputEdit &>(other);
    return FBlankValue == o.FBlankValue && FAllowHtmlTag == o.FAllowHtmlTag && FMaxLength == o.FMaxLength
        && FRequired == o.FRequired && FNumbersOnly == o.FNumbersOnly;
}

void TInputEdit::Validate()
{
    const QLineEdit *edit = GetEdit();
    if (!edit)
        return;
    const QString text = edit->text();
    if (FRequired)
        CheckRequiredText(text, GetCaption());
    int32_t value = 0;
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

#include "items/TInputComboBox.h"

#include "common/TIniIndexScan.h"
#include "items/TInputData.h"
#include "items/UnitFrameInputComboBox.h"
#include "platform/Exception.h"
#include "platform/MemIniFile.h"

#include <QComboBox>

namespace {

// A count up to this is read to the letter: choices whose keys are missing are empty. A larger
// count comes from a damaged or hand-made file, and reading it to the letter could make billions
// of empty choices; such a count reads only the choices up to the last key present.
constexpr int32_t PaddedChoicesLimit = 65536;

} // namespace

TInputComboBox::TInputComboBox()
    : TInputBase(3), FItems(std::make_unique<TItemList<TInputComboBoxItem>>())
{
}

TInputComboBox::TInputComboBox(const TInputComboBox &other)
    : TInputBase(other), FItems(std::make_unique<TItemList<TInputComboBoxItem>>())
{
    for (const auto &choice : other.FItems->FElements)
        FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(*choice));
}

TInputComboBox::~TInputComboBox()
{
    DeleteFrame();
}

void TInputComboBox::SaveToIni(TMemIniFile &ini, const QString &section) const
{
    TInputBase::SaveToIni(ini, section);
    const auto &choices = FItems->FElements;
    ini.WriteString(section, QStringLiteral("ItemCount"), QString::number(uint32_t(choices.size())));
    for (size_t i = 0; i < choices.size(); ++i) {
        ini.WriteString(section, QStringLiteral("ItemCaption_") + QString::number(i), choices[i]->Caption);
        ini.WriteString(section, QStringLiteral("ItemValue_") + QString::number(i), choices[i]->Value);
    }
}

void TInputComboBox::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    FItems->Clear();
    TInputBase::LoadFromIni(ini, section);
    int32_t count = ini.ReadInteger(section, QStringLiteral("ItemCount"), 0);
    if (count > PaddedChoicesLimit)
        count = TIniIndexScan::KeyIndexEnd(
            ini, section, {QStringLiteral("ItemCaption_"), QStringLiteral("ItemValue_")}, count);
    for (int32_t i = 0; i < count; ++i) {
        const QString index = QString::number(i);
        FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(
            ini.ReadString(section, QStringLiteral("ItemCaption_") + index, QString()),
            ini.ReadString(section, QStringLiteral("ItemValue_") + index, QString())));
    }
}

bool TInputComboBox::IsEqual(const TInputBase &other) const
{
    if (!IsEqualBase(*this, other))
        return false;
    const auto &mine = FItems->FElements;
    const auto &theirs = static_cast<const TInputComboBox &>(other).FItems->FElements;
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i]->Caption != theirs[i]->Caption || mine[i]->Value != theirs[i]->Value)
            return false;
    }
    return true;
}

void TInputComboBox::Validate()
{
    const QComboBox *comboBox = GetComboBox();
    if (comboBox && comboBox->currentIndex() == -1)
        throw Exception(GetCaption() + QStringLiteral("が選択されていません。"));
}

std::unique_ptr<TInputBase> TInputComboBox::Clone() const
{
    return std::make_unique<TInputComboBox>(*this);
}

std::unique_ptr<TOutputData> TInputComboBox::CreateOutputData()
{
    const QComboBox *comboBox = GetComboBox();
    if (!comboBox)
        return nullptr;
    const int index = comboBox->currentIndex();
    QString text;
    if (index >= 0 && index < FItems->Count() && FItems->FElements[size_t(index)])
        text = FItems->FElements[size_t(index)]->Value;
    return std::make_unique<TOutputData>(text, QString(), QString());
}

TFrameInputComboBox *TInputComboBox::GetFrame() const
{
    return static_cast<TFrameInputComboBox *>(Frame());
}

QComboBox *TInputComboBox::GetComboBox() const
{
    TFrameInputComboBox *frame = GetFrame();
    return frame ? frame->ComboBox : nullptr;
}

TInputComboBoxItem *TInputComboBox::GetItem(int32_t index) const
{
    return FItems->FElements[size_t(index)].get();
}

void TInputComboBox::DetachFrame(const QFrame *frame)
{
    if (frame && frame == Frame())
        ForgetFrame();
}

QFrame *TInputComboBox::NewFrame(QWidget *owner)
{
    return new TFrameInputComboBox(owner, *this);
}

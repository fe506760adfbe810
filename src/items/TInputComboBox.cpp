/*
 * Implements the pull-down item: it owns an ordered list of caption/value choices, writes them to
 * an INI section as numbered key pairs and reads them back, compares them, and reads the selection
 * from its frame's combo box. Loading replaces the whole list. It reads each choice the section
 * holds and fills gaps in the numbering with empty choices. Those empty choices are paid for from
 * a padding budget that the caller can share across several pull-downs. Validate and
 * CreateOutputData work only while a frame exists; without one they do nothing or return null.
 */
#include "items/TInputComboBox.h"

#include "common/TIniIndexScan.h"
#include "items/TInputData.h"
#include "items/UnitFrameInputComboBox.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"

#include <QComboBox>

#include <algorithm>

namespace {

const QString CaptionPrefix = QStringLiteral("ItemCaption_");
const QString ValuePrefix = QStringLiteral("ItemValue_");

} // namespace

// Input type 3 marks this item as a pull-down to the base class; the list of choices starts empty.
TInputComboBox::TInputComboBox()
    : TInputBase(3), FItems(std::make_unique<TItemList<TInputComboBoxItem>>())
{
}

TInputComboBox::TInputComboBox(const TInputComboBox &other)
    : TInputBase(other), FItems(std::make_unique<TItemList<TInputComboBoxItem>>())
{
    // Each choice is copied into a new object, so editing the copy's choices never touches the
    // source.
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
    // The count comes first, so the loader knows how far to number the keys.
    ini.WriteString(section, QStringLiteral("ItemCount"), QString::number(uint32_t(choices.size())));
    TIniIndexScan::IndexedName captionKey(CaptionPrefix);
    TIniIndexScan::IndexedName valueKey(ValuePrefix);
    // Keys are numbered from 0 in list order; loading rebuilds the same order from these numbers.
    for (size_t i = 0; i < choices.size(); ++i) {
        ini.WriteString(section, captionKey(int32_t(i)), choices[i]->Caption);
        ini.WriteString(section, valueKey(int32_t(i)), choices[i]->Value);
    }
}

void TInputComboBox::LoadFromIni(const TMemIniFile &ini, const QString &section)
{
    // Loading a single section gets a full budget of its own, so it can make up at most
    // PaddedChoicesLimit empty choices.
    int32_t paddingLeft = PaddedChoicesLimit;
    LoadFromIni(ini, section, paddingLeft);
}

void TInputComboBox::LoadFromIni(const TMemIniFile &ini, const QString &section, int32_t &paddingLeft)
{
    // The old choices are dropped before anything is read, so nothing from a previous load
    // survives.
    FItems->Clear();
    TInputBase::LoadFromIni(ini, section);
    const int32_t count = ini.ReadInteger(section, QStringLiteral("ItemCount"), 0);
    // The choices the file holds are always read; the empty ones made up for missing keys come
    // out of the padding left, and once that is spent the choices held close up.
    const std::vector<int32_t> held = TIniIndexScan::KeyIndexes(ini, section, {CaptionPrefix, ValuePrefix}, count);
    // A count of 5 gives end 5, padding right up to the count. A count of 1000000 with held
    // indexes {2, 7} gives end 8, one past the last held choice.
    const int32_t end = count <= PaddedChoicesLimit ? count : (held.empty() ? 0 : held.back() + 1);
    auto &choices = FItems->FElements;
    TIniIndexScan::IndexedName captionKey(CaptionPrefix);
    TIniIndexScan::IndexedName valueKey(ValuePrefix);
    int32_t next = 0;
    const auto padTo = [&](int32_t index) {
        // The budget caps the gap. With held {1, 3}, count 5 and enough budget, the list becomes
        // empty, 1, empty, 3, empty. With no budget left it becomes just 1, 3.
        const int32_t padding = std::min(index - next, paddingLeft);
        paddingLeft -= padding;
        for (int32_t i = 0; i < padding; ++i)
            choices.push_back(std::make_unique<TInputComboBoxItem>(QString(), QString()));
    };
    for (const int32_t index : held) {
        padTo(index);
        // Read in the order they stand, which the INI file finds fastest.
        const QString caption = ini.ReadString(section, captionKey(index), QString());
        const QString value = ini.ReadString(section, valueKey(index), QString());
        choices.push_back(std::make_unique<TInputComboBoxItem>(caption, value));
        // `next` is one past the last index placed, so the following gap is measured from there.
        next = index + 1;
    }
    // Pads after the last held choice up to `end`, again within the budget.
    padTo(end);
}

bool TInputComboBox::IsEqual(const TInputBase &other) const
{
    if (!IsEqualBase(*this, other))
        return false;
    const auto &mine = FItems->FElements;
    const auto &theirs = static_cast<const TInputComboBox &>(other).FItems->FElements;
    if (mine.size() != theirs.size())
        return false;
    // Order matters: the same choices in another order compare unequal.
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i]->Caption != theirs[i]->Caption || mine[i]->Value != theirs[i]->Value)
            return false;
    }
    return true;
}

void TInputComboBox::Validate()
{
    const QComboBox *comboBox = GetComboBox();
    // An index of -1 means the list has no selection. Without a frame there is nothing to check.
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
    // The combo box may show an entry with no matching choice; such an index, or a null choice,
    // gives empty text instead of failing.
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
    // A null pointer or another item's frame leaves this item's frame in place.
    if (frame && frame == Frame())
        ForgetFrame();
}

QFrame *TInputComboBox::NewFrame(QWidget *owner)
{
    return new TFrameInputComboBox(owner, *this);
}

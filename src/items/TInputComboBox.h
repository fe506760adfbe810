#pragma once

#include "items/TInputBase.h"
#include "items/Titemlist.h"

class QComboBox;
class TFrameInputComboBox;

// One choice of a pull-down item: what the list shows and what the page receives.
class TInputComboBoxItem
{
public:
    TInputComboBoxItem(const QString &caption, const QString &value) : Caption(caption), Value(value) {}

    QString Caption;
    QString Value;
};

// A pull-down menu of fixed choices (input type 3).
class TInputComboBox : public TInputBase
{
public:
    TInputComboBox();
    // Copies the choices deeply: the copy shares nothing with its source.
    TInputComboBox(const TInputComboBox &other);
    ~TInputComboBox() override;

    // Writes "ItemCount", then "ItemCaption_<i>" and "ItemValue_<i>" per choice.
    void SaveToIni(TMemIniFile &ini, const QString &section) const override;
    // Replaces the choices by those of the section; a missing, negative or non-numeric
    // "ItemCount" gives none. A count up to PaddedChoicesLimit is read to the letter, choices
    // whose keys are missing being empty; a larger count comes from a damaged file and reads
    // only up to the last choice the section holds.
    void LoadFromIni(const TMemIniFile &ini, const QString &section) override;
    // As above, for one of the pull-downs of a file: the empty choices made up for missing keys
    // are taken from `paddingLeft`, which the file's pull-downs share, so that damaged counts
    // cannot fill memory however many pull-downs a file holds. When it runs out, only the
    // choices the section holds are read, closing up.
    void LoadFromIni(const TMemIniFile &ini, const QString &section, int32_t &paddingLeft);

    // The most empty choices that loading makes up for missing keys, in one pull-down and in
    // all pull-downs of one file together.
    static constexpr int32_t PaddedChoicesLimit = 65536;
    // Equal base properties and the same choices in the same order, compared exactly.
    bool IsEqual(const TInputBase &other) const override;
    // Throws Exception "<caption>が選択されていません。" when the frame's list has no selection.
    void Validate() override;
    std::unique_ptr<TInputBase> Clone() const override;
    // The Value of this item's choice at the frame's selected index (caller owns);
    // empty text when nothing or no existing choice is selected; null without a frame.
    std::unique_ptr<TOutputData> CreateOutputData() override;

    // The frame, or null without one.
    TFrameInputComboBox *GetFrame() const;
    // The frame's drop-down list, or null without a frame.
    QComboBox *GetComboBox() const;
    // The choice at index (within the choices, the caller's limit); the list keeps it.
    TInputComboBoxItem *GetItem(int32_t index) const;
    // When `frame` is this item's frame, the item forgets it without deleting it.
    // The frame calls this as it is destroyed; any other frame changes nothing.
    void DetachFrame(const QFrame *frame);

    // The choices in the order the list shows them; never null.
    const std::unique_ptr<TItemList<TInputComboBoxItem>> FItems;

protected:
    QFrame *NewFrame(QWidget *owner) override;
};

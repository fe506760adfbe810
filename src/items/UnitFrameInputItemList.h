#pragma once

#include "items/Titemlist.h"
#include "ui_UnitFrameInputItemList.h"

#include <QFrame>

#include <memory>
#include <vector>

class TInputBase;
class TInputDataMap;

// The fill-in page of a project: one input frame per item, stacked in the order of the item
// list, and the one way to the entered values. The frames belong to their items; this frame
// list is only their parent on screen, so either may be destroyed first.
class TFrameInputItemList : public QFrame, public Ui::TFrameInputItemList
{
    Q_OBJECT

public:
    // An empty list; the caller places it.
    explicit TFrameInputItemList(QWidget *owner);
    // Touches neither the items nor their frames (the frames go as children if still here).
    ~TFrameInputItemList() override;

    // Shows a new, empty frame for each item of `items` (the project's item list) in order,
    // named "Frame" followed by the item's index, after deleting the items' former frames and
    // any frame of another list still shown; the height becomes the sum of the frames' heights
    // (0 for none). The items are remembered, not owned: call again after any change to the
    // item list and before the items go. Events waiting in the program's queue are delivered
    // while the frames are made. Throws when an item cannot make its frame.
    void SetInputItemList(const TItemList<TInputBase> &items);
    // A new map (caller owns) of each shown item's entered data under its tag name; of items
    // sharing a tag name, the first one's data stays.
    std::unique_ptr<TInputDataMap> CreateInputDataMap() const;
    // Checks the shown items in order; the first refusal's Exception passes through and the
    // items after it are not checked.
    void ValidateInputs() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<TInputBase *> FInputItems;
    quint64 FShowCount = 0;
};

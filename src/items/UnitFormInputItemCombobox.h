#pragma once

#include "items/TInputComboBox.h"
#include "ui_UnitFormInputItemCombobox.h"

#include <QDialog>

#include <memory>
#include <vector>

// The definition dialog of a pull-down item: its names and its ordered choices. The choices are
// edited in the dialog's own working list, so the item it is shown never changes and a cancel
// discards every edit.
class TFormInputItemCombobox : public QDialog, public Ui::TFormInputItemCombobox
{
    Q_OBJECT

public:
    explicit TFormInputItemCombobox(QWidget *owner);
    ~TFormInputItemCombobox() override;

    // Shows the names of `item`, which must be a pull-down item (another kind throws
    // std::bad_cast), and appends copies of its choices to the working list. The item is only
    // read, not kept. No row is selected afterwards.
    virtual void LoadInputItem(const TInputBase &item);
    // A new pull-down item with the names and the working list's choices, the caller's to own.
    // No checks: call it once the dialog has closed with OK.
    virtual std::unique_ptr<TInputComboBox> CreateInputItem() const;
    // Locked: the display name and tag name are shown and delivered but cannot be edited;
    // the choices still can.
    virtual void SetNameLocked(bool locked);

    // Refills the list view from the working list, with no row selected; changing and deleting
    // are offered only while there are rows.
    void UpdateListViewItems();

private:
    // The choice handlers work on the selected row, which after a rebuild is also the index
    // in the working list; without one they do nothing.
    void ActionItemInsertExecute();
    void ActionItemUpdateExecute();
    void ActionItemDeleteExecute();
    void ActionItemGoUpExecute();
    void ActionItemGoDownExecute();
    // The entry checks; the dialog closes with OK only when all pass.
    void BtnOkClick();

    // Rebuilds the list and selects `row` (none when it is outside the list).
    void ShowItems(int row);

    std::vector<TInputComboBoxItem> FItems;
};

#pragma once

#include "items/TInputEdit.h"
#include "ui_UnitFormInputItemEdit.h"

#include <QDialog>

#include <memory>

// The definition dialog of a one-line item. It never changes the item it is shown: on OK the
// caller asks it for a new item built from its controls.
class TFormInputItemEdit : public QDialog, public Ui::TFormInputItemEdit
{
    Q_OBJECT

public:
    explicit TFormInputItemEdit(QWidget *owner);
    ~TFormInputItemEdit() override;

    // Shows the names and settings of `item`, which must be a one-line item (another kind
    // throws std::bad_cast). The item is only read, not kept.
    virtual void LoadInputItem(const TInputBase &item);
    // A new one-line item from the controls as they stand, the caller's to own. No checks:
    // call it once the dialog has closed with OK.
    virtual std::unique_ptr<TInputEdit> CreateInputItem() const;
    // Locked: the display name and tag name are shown and delivered but cannot be edited.
    virtual void SetNameLocked(bool locked);

private:
    // The entry checks; the dialog closes with OK only when all pass.
    void BtnOkClick();
};

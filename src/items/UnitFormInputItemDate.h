#pragma once

#include "items/TInputDateTime.h"
#include "ui_UnitFormInputItemDate.h"

#include <QDialog>

#include <memory>

// The definition dialog of a date and time item. It never changes the item it is shown: on OK
// the caller asks it for a new item built from its controls.
class TFormInputItemDate : public QDialog, public Ui::TFormInputItemDate
{
    Q_OBJECT

public:
    explicit TFormInputItemDate(QWidget *owner);
    ~TFormInputItemDate() override;

    // Shows the names and settings of `item`, which must be a date item (another kind throws
    // std::bad_cast). The item is only read, not kept.
    virtual void LoadInputItem(const TInputBase &item);
    // A new date item from the controls as they stand, the caller's to own; the kind is the
    // index of the chosen entry. No checks: call it once the dialog has closed with OK.
    virtual std::unique_ptr<TInputDateTime> CreateInputItem() const;
    // Locked: the display name and tag name are shown and delivered but cannot be edited.
    virtual void SetNameLocked(bool locked);

private:
    // The entry checks; the dialog closes with OK only when all pass.
    void BtnOkClick();
};

#pragma once

#include "items/TInputImage.h"
#include "ui_UnitFormInputItemImage.h"

#include <QDialog>

#include <memory>

// The definition dialog of a picture item. It never changes the item it is shown: on OK the
// caller asks it for a new item built from its controls.
class TFormInputItemImage : public QDialog, public Ui::TFormInputItemImage
{
    Q_OBJECT

public:
    explicit TFormInputItemImage(QWidget *owner);
    ~TFormInputItemImage() override;

    // Shows the names and settings of `item`, which must be a picture item (another kind
    // throws std::bad_cast). The item is only read, not kept.
    virtual void LoadInputItem(const TInputBase &item);
    // A new picture item from the controls as they stand, the caller's to own; a size that
    // is not a number becomes 0. No checks: call it once the dialog has closed with OK.
    virtual std::unique_ptr<TInputImage> CreateInputItem() const;
    // Locked: the display name and tag name are shown and delivered but cannot be edited.
    virtual void SetNameLocked(bool locked);

private:
    // The entry checks; the sizes only when shrinking is ticked. The dialog closes with OK
    // only when all pass.
    void BtnOkClick();
    // The size edits follow the box from its first change on; until then both stay enabled.
    void CheckBoxZoomOutImageClick();
};

/*
 * Shows a one-line item as a titled text field and works on a clone of the item. The limit helper
 * attached to Edit applies the clone's length and digit rules, BtnConfigClick edits the clone
 * through RunFrameConfigDialog, and CreateInputData pairs the clone with the typed text.
 */
#include "items/UnitFrameInputEdit.h"

#include "items/FrameConfigDialog.h"
#include "items/FrameIcons.h"
#include "items/TEditInputLimit.h"
#include "items/TInputData.h"
#include "items/UnitFormInputItemEdit.h"
#include "platform/runtime/Guard.h"

TFrameInputEdit::TFrameInputEdit(QWidget *owner, const TInputEdit &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputEdit *>(item.Clone().release()))
{
    setupUi(this);
    // The limiter must exist before the constructor's UpdateControls call, which uses it every
    // time it runs.
    FEditLimit = new TEditInputLimit(Edit);
    BtnConfig->setIcon(FrameIcons::Gear());
    ConnectGuarded(BtnConfig, &QToolButton::clicked, this, [this] { BtnConfigClick(); });
    GroupBox->setTitle(FInputItem->GetCaption());
    Edit->clear();
    UpdateControls();
}

TFrameInputEdit::~TFrameInputEdit() = default;

void TFrameInputEdit::UpdateControls()
{
    FEditLimit->SetMaxLength(FInputItem->GetMaxLength());
    FEditLimit->SetNumbersOnly(FInputItem->FNumbersOnly);
}

void TFrameInputEdit::SetInputItem(const TInputBase &item)
{
    FInputItem.reset(static_cast<TInputEdit *>(item.Clone().release()));
}

TInputBase *TFrameInputEdit::GetInputItem()
{
    return FInputItem.get();
}

std::unique_ptr<TInputData> TFrameInputEdit::CreateInputData()
{
    return std::make_unique<TInputDataEdit>(FInputItem.get(), Edit->text());
}

void TFrameInputEdit::BtnConfigClick()
{
    RunFrameConfigDialog<TFormInputItemEdit>(this, *this);
}

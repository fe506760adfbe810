/*
 * Builds the fill-in frame of a multi-line item around a clone of the given item, so the settings
 * dialog and SetInputItem work on that clone and never on the caller's item; UpdateControls
 * carries the clone's maximum length into the memo.
 */
#include "items/UnitFrameInputMemo.h"

#include "items/FrameConfigDialog.h"
#include "items/FrameIcons.h"
#include "items/TInputData.h"
#include "items/UnitFormInputItemMemo.h"
#include "platform/runtime/Guard.h"

TFrameInputMemo::TFrameInputMemo(QWidget *owner, const TInputMemo &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputMemo *>(item.Clone().release()))
{
    setupUi(this);
    BtnConfig->setIcon(FrameIcons::Gear());
    ConnectGuarded(BtnConfig, &QToolButton::clicked, this, [this] { BtnConfigClick(); });
    GroupBox->setTitle(FInputItem->GetCaption());
    Memo->clear();
    UpdateControls();
}

TFrameInputMemo::~TFrameInputMemo() = default;

void TFrameInputMemo::UpdateControls()
{
    Memo->SetMaxLength(FInputItem->GetMaxLength());
}

void TFrameInputMemo::SetInputItem(const TInputBase &item)
{
    // The old clone is deleted here; UpdateControls is not called, so the memo keeps the former
    // maximum length until it is.
    FInputItem.reset(static_cast<TInputMemo *>(item.Clone().release()));
}

TInputBase *TFrameInputMemo::GetInputItem()
{
    return FInputItem.get();
}

std::unique_ptr<TInputData> TFrameInputMemo::CreateInputData()
{
    // Passes the raw pointer of the clone, which stays owned by this frame.
    return std::make_unique<TInputDataMemo>(FInputItem.get(), Memo->Text());
}

void TFrameInputMemo::BtnConfigClick()
{
    RunFrameConfigDialog<TFormInputItemMemo>(this, *this);
}

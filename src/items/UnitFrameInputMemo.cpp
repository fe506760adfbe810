#include "items/UnitFrameInputMemo.h"

#include "items/TInputData.h"

TFrameInputMemo::TFrameInputMemo(QWidget *owner, const TInputMemo &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputMemo *>(item.Clone().release()))
{
    setupUi(this);
    GroupBox->setTitle(FInputItem->GetCaption());
    Memo->clear();
    UpdateControls();
}

TFrameInputMemo::~TFrameInputMemo() = default;

void TFrameInputMemo::UpdateControls()
{
}

void TFrameInputMemo::SetInputItem(const TInputBase &item)
{
    FInputItem.reset(static_cast<TInputMemo *>(item.Clone().release()));
}

TInputBase *TFrameInputMemo::GetInputItem()
{
    return FInputItem.get();
}

std::unique_ptr<TInputData> TFrameInputMemo::CreateInputData()
{
    return nullptr;
}

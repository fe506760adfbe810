#include "items/UnitFrameInputDateTime.h"

#include "items/TInputData.h"

TFrameInputDateTime::TFrameInputDateTime(QWidget *owner, const TInputDateTime &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputDateTime *>(item.Clone().release()))
{
    setupUi(this);
    GroupBox->setTitle(FInputItem->GetCaption());
    UpdateControls();
}

TFrameInputDateTime::~TFrameInputDateTime() = default;

void TFrameInputDateTime::UpdateControls()
{
}

void TFrameInputDateTime::SetInputItem(const TInputBase &item)
{
    FInputItem.reset(static_cast<TInputDateTime *>(item.Clone().release()));
}

TInputBase *TFrameInputDateTime::GetInputItem()
{
    return FInputItem.get();
}

std::unique_ptr<TInputData> TFrameInputDateTime::CreateInputData()
{
    return nullptr;
}

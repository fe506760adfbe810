#include "items/UnitFrameInputComboBox.h"

#include "items/TInputData.h"

TFrameInputComboBox::TFrameInputComboBox(QWidget *owner, TInputComboBox &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputComboBox *>(item.Clone().release())),
      FSourceItem(&item)
{
    setupUi(this);
    GroupBox->setTitle(FInputItem->GetCaption());
    UpdateControls();
}

TFrameInputComboBox::~TFrameInputComboBox()
{
    FSourceItem->DetachFrame(this);
}

void TFrameInputComboBox::UpdateControls()
{
}

void TFrameInputComboBox::SetInputItem(const TInputBase &item)
{
    FInputItem.reset(static_cast<TInputComboBox *>(item.Clone().release()));
}

TInputBase *TFrameInputComboBox::GetInputItem()
{
    return FInputItem.get();
}

std::unique_ptr<TInputData> TFrameInputComboBox::CreateInputData()
{
    return nullptr;
}

#include "items/UnitFrameInputEdit.h"

#include "items/TInputData.h"

TFrameInputEdit::TFrameInputEdit(QWidget *owner, const TInputEdit &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputEdit *>(item.Clone().release()))
{
    setupUi(this);
    GroupBox->setTitle(FInputItem->GetCaption());
    Edit->clear();
    UpdateControls();
}

TFrameInputEdit::~TFrameInputEdit() = default;

void TFrameInputEdit::UpdateControls()
{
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
    return nullptr;
}

/*
 * Shows a pull-down item's choices in a combo box. The frame works on a clone of the item and
 * keeps a pointer to the original so that the destructor can detach itself from it.
 */
#include "items/UnitFrameInputComboBox.h"

#include "items/FrameConfigDialog.h"
#include "items/FrameIcons.h"
#include "items/TInputData.h"
#include "items/UnitFormInputItemCombobox.h"
#include "platform/runtime/Guard.h"

TFrameInputComboBox::TFrameInputComboBox(QWidget *owner, TInputComboBox &item)
    : QFrame(owner),
      FInputItem(static_cast<TInputComboBox *>(item.Clone().release())),
      FSourceItem(&item)
{
    setupUi(this);
    BtnConfig->setIcon(FrameIcons::Gear());
    ConnectGuarded(BtnConfig, &QToolButton::clicked, this, [this] { BtnConfigClick(); });
    GroupBox->setTitle(FInputItem->GetCaption());
    UpdateControls();
}

TFrameInputComboBox::~TFrameInputComboBox()
{
    FSourceItem->DetachFrame(this);
}

void TFrameInputComboBox::UpdateControls()
{
    ComboBox->clear();
    for (const auto &choice : FInputItem->FItems->FElements)
        ComboBox->addItem(choice ? choice->Caption : QString());
    if (ComboBox->count() > 0)
        ComboBox->setCurrentIndex(0);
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
    return std::make_unique<TInputDataComboBox>(FInputItem.get(), ComboBox->currentIndex());
}

void TFrameInputComboBox::BtnConfigClick()
{
    RunFrameConfigDialog<TFormInputItemCombobox>(this, *this);
}

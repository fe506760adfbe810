/*
 * Fills its two edits from a choice and reads them back on request. Nothing is checked or stored,
 * so the texts returned are whatever the edits hold when asked, empty ones included.
 */
#include "items/UnitFormInputItemComboboxItem.h"

#include "platform/runtime/Guard.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"

namespace {

constexpr int HelpContext = 16;

} // namespace

TFormInputItemComboboxItem::TFormInputItemComboboxItem(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    // Only the help button is connected here, so closing with OK runs no check of the texts.
    ConnectGuarded(BtnHelp, &QPushButton::clicked, this, [] { TUiService::Instance().ShowHelp(HelpContext); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormInputItemComboboxItem::~TFormInputItemComboboxItem() = default;

void TFormInputItemComboboxItem::SetItem(TInputComboBoxItem choice)
{
    EditCaption->setText(choice.Caption);
    EditValue->setText(choice.Value);
}

QString TFormInputItemComboboxItem::GetCaption() const
{
    return EditCaption->text();
}

QString TFormInputItemComboboxItem::GetValue() const
{
    return EditValue->text();
}

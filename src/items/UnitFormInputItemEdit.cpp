/*
 * Moves a one-line item between a TInputEdit and the dialog's controls: the settings shared with
 * other text items go through ItemDialog's load and store helpers, and the digits-only flag is
 * handled here. LoadInputItem fills the controls, BtnOkClick normalizes the length and checks the
 * names before accepting, and CreateInputItem then builds a new item from the controls.
 */
#include "items/UnitFormInputItemEdit.h"

#include "items/ItemDialogSupport.h"
#include "platform/runtime/Guard.h"
#include "platform/text/StrToInt.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"

namespace {

constexpr int HelpContext = 11;

} // namespace

TFormInputItemEdit::TFormInputItemEdit(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    ItemDialog::MakeNumberEdit(EditMaxLength);
    PageControlOption->setCurrentWidget(TabSheetMemoData);
    ConnectGuarded(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    ConnectGuarded(BtnHelp, &QPushButton::clicked, this, [] { TUiService::Instance().ShowHelp(HelpContext); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormInputItemEdit::~TFormInputItemEdit() = default;

void TFormInputItemEdit::LoadInputItem(const TInputBase &item)
{
    const auto &edit = dynamic_cast<const TInputEdit &>(item);
    ItemDialog::LoadTextSettings(*this, edit);
    CheckBoxNumbersOnly->setChecked(edit.FNumbersOnly);
}

std::unique_ptr<TInputEdit> TFormInputItemEdit::CreateInputItem() const
{
    auto item = std::make_unique<TInputEdit>();
    ItemDialog::StoreTextSettings(*this, *item);
    item->FNumbersOnly = CheckBoxNumbersOnly->isChecked();
    return item;
}

void TFormInputItemEdit::SetNameLocked(bool locked)
{
    EditCaption->setEnabled(!locked);
    EditName->setEnabled(!locked);
}

void TFormInputItemEdit::BtnOkClick()
{
    // The length is shown as the number it will become, whatever the checks below find.
    EditMaxLength->setText(QString::number(StrToIntDef(EditMaxLength->text(), 0)));
    // This runs after the length is rewritten, so even when a name is refused, a length typed as
    // "abc" is already shown as 0 and "12" stays 12.
    if (!ItemDialog::CheckNames(this, EditCaption, EditName))
        return;
    accept();
}

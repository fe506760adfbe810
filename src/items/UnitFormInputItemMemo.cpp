#include "items/UnitFormInputItemMemo.h"

#include "items/ItemDialogSupport.h"
#include "platform/runtime/Guard.h"
#include "platform/text/StrToInt.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"

namespace {

constexpr int HelpContext = 12;

} // namespace

TFormInputItemMemo::TFormInputItemMemo(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    ItemDialog::MakeNumberEdit(EditMaxLength);
    // The multi-line blank value may hold line breaks (its file keeps them): one loaded comes back whole.
    EditBlankValue->AllowLineBreaks();
    PageControlMemo->setCurrentWidget(TabSheetMemoData);
    ConnectGuarded(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    ConnectGuarded(BtnHelp, &QPushButton::clicked, this, [] { TUiService::Instance().ShowHelp(HelpContext); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormInputItemMemo::~TFormInputItemMemo() = default;

void TFormInputItemMemo::LoadInputItem(const TInputBase &item)
{
    const auto &memo = dynamic_cast<const TInputMemo &>(item);
    ItemDialog::LoadTextSettings(*this, memo);
    CheckBoxConvertBr->setChecked(memo.GetConvertBr());
}

std::unique_ptr<TInputMemo> TFormInputItemMemo::CreateInputItem() const
{
    auto item = std::make_unique<TInputMemo>();
    ItemDialog::StoreTextSettings(*this, *item);
    item->SetConvertBr(CheckBoxConvertBr->isChecked());
    return item;
}

void TFormInputItemMemo::SetNameLocked(bool locked)
{
    EditCaption->setEnabled(!locked);
    EditName->setEnabled(!locked);
}

void TFormInputItemMemo::BtnOkClick()
{
    // The length is shown as the number it will become, whatever the checks below find.
    EditMaxLength->setText(QString::number(StrToIntDef(EditMaxLength->text(), 0)));
    if (!ItemDialog::CheckNames(this, EditCaption, EditName))
        return;
    accept();
}

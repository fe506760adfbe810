/*
 * Moves a date item's caption, name, kind and format between a TInputDateTime and the dialog's
 * controls. LoadInputItem fills the controls, BtnOkClick checks them before accepting, and
 * CreateInputItem then builds a fresh item from them. The combo box index stands for the kind in
 * both directions, so the order of its entries must match the kind numbers.
 */
#include "items/UnitFormInputItemDate.h"

#include "items/ItemDialogSupport.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"

namespace {

constexpr int HelpContext = 13;
const QString NoFormatMessage = QStringLiteral("書式が入力されていません。");

} // namespace

TFormInputItemDate::TFormInputItemDate(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    PageControlOption->setCurrentWidget(TabSheetData);
    // Until LoadInputItem sets another, the first entry is the kind that a new item gets.
    ComboBoxKind->setCurrentIndex(0);
    ConnectGuarded(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    ConnectGuarded(BtnHelp, &QPushButton::clicked, this, [] { TUiService::Instance().ShowHelp(HelpContext); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormInputItemDate::~TFormInputItemDate() = default;

void TFormInputItemDate::LoadInputItem(const TInputBase &item)
{
    const auto &date = dynamic_cast<const TInputDateTime &>(item);
    EditCaption->setText(date.GetCaption());
    EditName->setText(date.GetName());
    ComboBoxKind->setCurrentIndex(date.GetKind());
    EditFormat->setText(date.GetFormat());
}

std::unique_ptr<TInputDateTime> TFormInputItemDate::CreateInputItem() const
{
    auto item = std::make_unique<TInputDateTime>();
    item->SetCaption(EditCaption->text());
    item->SetName(EditName->text());
    item->SetKind(ComboBoxKind->currentIndex());
    item->SetFormat(EditFormat->text());
    return item;
}

void TFormInputItemDate::SetNameLocked(bool locked)
{
    EditCaption->setEnabled(!locked);
    EditName->setEnabled(!locked);
}

void TFormInputItemDate::BtnOkClick()
{
    // The names are checked first, so when both a name and the format are wrong, only the name
    // problem is reported.
    if (!ItemDialog::CheckNames(this, EditCaption, EditName))
        return;
    // Only its presence is checked; what the pattern makes of a date shows in the preview.
    if (EditFormat->text().isEmpty()) {
        ItemDialog::Refuse(this, EditFormat, NoFormatMessage);
        return;
    }
    accept();
}

/*
 * The definition dialog for a pull-down item. LoadInputItem copies the item's choices into the
 * FItems vector. Each choice action edits that vector and then calls ShowItems, which rebuilds the
 * list view and selects a row, so a row's index in the view always matches its index in the
 * vector. OK passes only when the names are valid and at least one choice exists. CreateInputItem
 * then builds a new item from the vector.
 */
#include "items/UnitFormInputItemCombobox.h"

#include "common/Tcursorhourglass.h"
#include "items/ItemDialogSupport.h"
#include "items/UnitFormInputItemComboboxItem.h"
#include "platform/forms/ActionButton.h"
#include "platform/runtime/Guard.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

constexpr int HelpContext = 14;
const QString NoChoicesMessage = QStringLiteral("選択肢が設定されていません。");
const QString DeleteChoiceQuestion = QStringLiteral("選択されている選択肢を削除します。\nよろしいですか？");

} // namespace

TFormInputItemCombobox::TFormInputItemCombobox(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    TFormUtils::UseListHeader(ListViewItems);
    BindButtonToAction(BtnComboboxOptionsInsert, ActionItemInsert);
    BindButtonToAction(BtnComboboxOptionsUpdate, ActionItemUpdate);
    BindButtonToAction(BtnComboboxOptionsDelete, ActionItemDelete);
    BindButtonToAction(SpeedButton1, ActionItemGoUp);
    BindButtonToAction(SpeedButton2, ActionItemGoDown);
    ConnectGuarded(ActionItemInsert, &QAction::triggered, this, [this] { ActionItemInsertExecute(); });
    ConnectGuarded(ActionItemUpdate, &QAction::triggered, this, [this] { ActionItemUpdateExecute(); });
    ConnectGuarded(ActionItemDelete, &QAction::triggered, this, [this] { ActionItemDeleteExecute(); });
    ConnectGuarded(ActionItemGoUp, &QAction::triggered, this, [this] { ActionItemGoUpExecute(); });
    ConnectGuarded(ActionItemGoDown, &QAction::triggered, this, [this] { ActionItemGoDownExecute(); });
    // A double-click edits the selected row the same way the change action does; with no row
    // selected it does nothing.
    ConnectGuarded(ListViewItems, &QTreeWidget::doubleClicked, this, [this] { ActionItemUpdateExecute(); });
    ConnectGuarded(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    ConnectGuarded(BtnHelp, &QPushButton::clicked, this, [] { TUiService::Instance().ShowHelp(HelpContext); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormInputItemCombobox::~TFormInputItemCombobox() = default;

void TFormInputItemCombobox::LoadInputItem(const TInputBase &item)
{
    const auto &comboBox = dynamic_cast<const TInputComboBox &>(item);
    EditCaption->setText(comboBox.GetCaption());
    EditName->setText(comboBox.GetName());
    for (const auto &choice : comboBox.FItems->FElements)
        FItems.push_back(*choice);
    UpdateListViewItems();
}

std::unique_ptr<TInputComboBox> TFormInputItemCombobox::CreateInputItem() const
{
    auto item = std::make_unique<TInputComboBox>();
    item->SetCaption(EditCaption->text());
    item->SetName(EditName->text());
    for (const TInputComboBoxItem &choice : FItems)
        item->FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(choice.Caption, choice.Value));
    return item;
}

void TFormInputItemCombobox::SetNameLocked(bool locked)
{
    EditCaption->setEnabled(!locked);
    EditName->setEnabled(!locked);
}

void TFormInputItemCombobox::UpdateListViewItems()
{
    TCursorHourGlass hourGlass;
    {
        // One repaint for the whole list, not one per row.
        ListViewItems->setUpdatesEnabled(false);
        // Painting comes back on even if adding a row throws, so the list is never left frozen.
        const auto endBatch = qScopeGuard([this] { ListViewItems->setUpdatesEnabled(true); });
        ListViewItems->clear();
        for (const TInputComboBoxItem &choice : FItems)
            ListViewItems->addTopLevelItem(new QTreeWidgetItem({choice.Caption, choice.Value}));
    }
    // The columns are sized after the rows exist and painting has resumed, so they fit the new
    // texts.
    TFormUtils::AutoSizeListViewColumns(ListViewItems);
    const bool hasRows = ListViewItems->topLevelItemCount() > 0;
    ActionItemUpdate->setEnabled(hasRows);
    ActionItemDelete->setEnabled(hasRows);
}

void TFormInputItemCombobox::ShowItems(int row)
{
    UpdateListViewItems();
    // When the list is empty, the row passed in is -1 and no row is selected.
    TFormUtils::SelectRow(ListViewItems, row);
}

void TFormInputItemCombobox::ActionItemInsertExecute()
{
    TFormInputItemComboboxItem dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new choice goes at the end and is selected; for example, a fourth choice lands on row 3.
    FItems.emplace_back(dialog.GetCaption(), dialog.GetValue());
    ShowItems(int(FItems.size()) - 1);
}

void TFormInputItemCombobox::ActionItemUpdateExecute()
{
    const int row = TFormUtils::SelectedRow(ListViewItems);
    if (row < 0)
        return;
    TFormInputItemComboboxItem dialog(this);
    // The choice dialog starts out filled with the selected choice's caption and value.
    dialog.SetItem(FItems[row]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FItems[row].Caption = dialog.GetCaption();
    FItems[row].Value = dialog.GetValue();
    ShowItems(row);
}

void TFormInputItemCombobox::ActionItemDeleteExecute()
{
    const int row = TFormUtils::SelectedRow(ListViewItems);
    if (row < 0)
        return;
    if (TUiService::Instance().Confirm(DeleteChoiceQuestion, this) != TUiService::Answer::Yes)
        return;
    // Example: deleting row 2 of 3 leaves two choices, and min(2, 1) selects row 1. Deleting the
    // only choice gives -1, so no row is selected.
    FItems.erase(FItems.begin() + row);
    // The choice that followed the deleted one, or the new last one.
    ShowItems(std::min(row, int(FItems.size()) - 1));
}

void TFormInputItemCombobox::ActionItemGoUpExecute()
{
    const int row = TFormUtils::SelectedRow(ListViewItems);
    // A row below 1 covers both no selection (-1) and the top row, which has nothing above it.
    if (row < 1)
        return;
    std::swap(FItems[row - 1], FItems[row]);
    ShowItems(row - 1);
}

void TFormInputItemCombobox::ActionItemGoDownExecute()
{
    const int row = TFormUtils::SelectedRow(ListViewItems);
    // With 3 choices, row 2 is the last one; 2 >= 2 returns, so the last row never moves down.
    if (row < 0 || row >= int(FItems.size()) - 1)
        return;
    std::swap(FItems[row], FItems[row + 1]);
    ShowItems(row + 1);
}

void TFormInputItemCombobox::BtnOkClick()
{
    // The names are checked first, so an invalid name is reported before an empty choice list.
    if (!ItemDialog::CheckNames(this, EditCaption, EditName))
        return;
    // This counts the list view's rows, which match the working list after every rebuild.
    if (ListViewItems->topLevelItemCount() == 0) {
        ItemDialog::Refuse(this, ListViewItems, NoChoicesMessage);
        return;
    }
    accept();
}

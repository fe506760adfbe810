// The item list, template list and input pages of the designer's main window.

#include "producer/UnitFormMain.h"

#include "common/Tcursorhourglass.h"
#include "items/UnitFormInputItemCombobox.h"
#include "items/UnitFormInputItemDate.h"
#include "items/UnitFormInputItemEdit.h"
#include "items/UnitFormInputItemImage.h"
#include "items/UnitFormInputItemMemo.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/runtime/Exception.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "preview/UnitFormMainInputPreview.h"
#include "producer/UnitFormTemplateEdit.h"
#include "project/TProject.h"

#include <QList>
#include <QMenu>
#include <QTreeWidget>

namespace {

const QString MsgConfirmDelete = QStringLiteral("選択されている項目を削除します。\nよろしいですか？");
const QString MsgBug = QStringLiteral("バグです");

// Index of the input page in PageControlMain; only entering this page rebuilds the item frames and
// the preview template choices.
constexpr int PageInput = 1;

// Holds back a widget's repainting for its lifetime, also when its scope is left by an exception.
class TUpdatesSuspended
{
public:
    explicit TUpdatesSuspended(QWidget *widget) : FWidget(widget) { FWidget->setUpdatesEnabled(false); }
    ~TUpdatesSuspended() { FWidget->setUpdatesEnabled(true); }
    // Copying is deleted so that exactly one object turns the widget's painting back on.
    TUpdatesSuspended(const TUpdatesSuspended &) = delete;
    TUpdatesSuspended &operator=(const TUpdatesSuspended &) = delete;

private:
    // Not owned; the widget must outlive this object.
    QWidget *FWidget;
};

// Refills a list view whole, one row per element, then fits its columns.
template <typename Elements, typename Columns>
void FillListView(QTreeWidget *listView, const Elements &elements, Columns columns)
{
    // The hourglass spans both the refill and the column fitting, which for a large list can take
    // a while.
    const TCursorHourGlass cursor;
    {
        // The inner scope ends before the columns are fitted, so painting is back on when
        // AutoSizeListViewColumns measures them.
        const TUpdatesSuspended suspended(listView);
        listView->clear();
        // Rows are gathered first and added in one call; clear() has already deleted the old rows,
        // and the list view owns the new ones.
        QList<QTreeWidgetItem *> rows;
        rows.reserve(qsizetype(elements.size()));
        for (const auto &element : elements)
            rows.append(new QTreeWidgetItem(columns(*element)));
        listView->addTopLevelItems(rows);
    }
    TFormUtils::AutoSizeListViewColumns(listView);
}

} // namespace

void TFormMain::ShowInputItemList()
{
    // Three columns: type name, caption, name. This order must match the header of ListViewInput.
    FillListView(ListViewInput, FProject->InputItems.FElements, [](const TInputBase &item) {
        return QStringList{TInputBase::GetInputTypeName(item), item.GetCaption(), item.GetName()};
    });
}

void TFormMain::ShowTemplateList()
{
    FillListView(ListViewTemplate, FProject->HtmlTemplates.FElements,
                 [](const THtmlTemplate &htmlTemplate) { return QStringList{htmlTemplate.Name}; });
}

void TFormMain::ActionInputInsertExecute()
{
    // The menu opens at the centre of the insert button, mapped to screen coordinates.
    PopupMenuInput->popup(BtnInputInsert->mapToGlobal(QPoint(BtnInputInsert->width() / 2,
                                                               BtnInputInsert->height() / 2)));
}

void TFormMain::ActionInputInsertEditExecute()
{
    InsertInputItem<TFormInputItemEdit>();
}

void TFormMain::ActionInputInsertMemoExecute()
{
    InsertInputItem<TFormInputItemMemo>();
}

void TFormMain::ActionInputInsertDateExecute()
{
    InsertInputItem<TFormInputItemDate>();
}

void TFormMain::ActionInputInsertComboBoxExecute()
{
    InsertInputItem<TFormInputItemCombobox>();
}

void TFormMain::ActionInputInsertImageExecute()
{
    InsertInputItem<TFormInputItemImage>();
}

template <typename Dialog>
void TFormMain::InsertInputItem()
{
    Dialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new item goes to the end, so after the refill its row is Count() - 1; with three items
    // it lands at row 3. The input page's frames pick it up on the next entry to that page.
    FProject->InputItems.FElements.push_back(dialog.CreateInputItem());
    ShowInputItemList();
    TFormUtils::SelectRow(ListViewInput, FProject->InputItems.Count() - 1);
}

void TFormMain::ActionInputUpdateExecute()
{
    // SelectedRow gives a negative value when no row is selected, and the range check also covers
    // a list that no longer matches the project.
    const int index = TFormUtils::SelectedRow(ListViewInput);
    if (index < 0 || index >= FProject->InputItems.Count())
        return;
    // Type codes 0 to 4 choose the dialogs in the same order as the insert menu.
    switch (FProject->GetInputItem(index)->GetInputType()) {
    case 0:
        UpdateInputItem<TFormInputItemEdit>(index);
        break;
    case 1:
        UpdateInputItem<TFormInputItemMemo>(index);
        break;
    case 2:
        UpdateInputItem<TFormInputItemDate>(index);
        break;
    case 3:
        UpdateInputItem<TFormInputItemCombobox>(index);
        break;
    case 4:
        UpdateInputItem<TFormInputItemImage>(index);
        break;
    default:
        // Every item is made by one of the five kinds; another type means the model is broken.
        throw Exception(MsgBug);
    }
}

template <typename Dialog>
void TFormMain::UpdateInputItem(int index)
{
    Dialog dialog(this);
    // The dialog gets a copy of the item's values. The item is replaced only on OK, so Cancel
    // leaves it untouched.
    dialog.LoadInputItem(*FProject->GetInputItem(index));
    if (dialog.exec() != QDialog::Accepted)
        return;
    FProject->SetInputItem(index, dialog.CreateInputItem());
    ShowInputItemList();
    TFormUtils::SelectRow(ListViewInput, index);
}

void TFormMain::ActionInputDeleteExecute()
{
    DeleteSelectedItem(ListViewInput, FProject->InputItems, &TFormMain::ShowInputItemList);
}

void TFormMain::ActionInputItemMoveUpExecute()
{
    MoveSelectedItem(ListViewInput, FProject->InputItems, &TFormMain::ShowInputItemList, true);
}

void TFormMain::ActionInputItemMoveDownExecute()
{
    MoveSelectedItem(ListViewInput, FProject->InputItems, &TFormMain::ShowInputItemList, false);
}

void TFormMain::DeleteSelectedItem(QTreeWidget *listView, TItemListBase &list, void (TFormMain::*refresh)())
{
    const int index = TFormUtils::SelectedRow(listView);
    if (index < 0 || index >= list.Count())
        return;
    // Any answer other than Yes keeps the element.
    if (TUiService::Instance().Confirm(MsgConfirmDelete, this) != TUiService::Answer::Yes)
        return;
    list.Delete(index);
    (this->*refresh)();
    // The same row index is selected again, which now holds the following element; if the last row
    // was deleted, the new last row is selected instead. With 5 rows, deleting row 4 selects row
    // 3, and deleting row 1 selects row 1. An empty list gets no selection.
    const int rows = listView->topLevelItemCount();
    if (rows > 0)
        TFormUtils::SelectRow(listView, index < rows ? index : rows - 1);
}

void TFormMain::MoveSelectedItem(QTreeWidget *listView, TItemListBase &list, void (TFormMain::*refresh)(), bool up)
{
    const int index = TFormUtils::SelectedRow(listView);
    // The list decides whether the index can move, including -1 when nothing is selected; on false
    // nothing is refreshed.
    if (!(up ? list.MoveUp(index) : list.MoveDown(index)))
        return;
    (this->*refresh)();
    // The moved element is followed to its new row; moving row 2 up selects row 1.
    TFormUtils::SelectRow(listView, up ? index - 1 : index + 1);
}

void TFormMain::ActionTemplateInsertExecute()
{
    TFormTemplateEdit dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The hourglass starts only after the dialog closes with OK, so it never shows while the user
    // is typing.
    const TCursorHourGlass cursor;
    FProject->HtmlTemplates.FElements.push_back(dialog.CreateHtmlTemplate());
    ShowTemplateList();
    TFormUtils::SelectRow(ListViewTemplate, FProject->HtmlTemplates.Count() - 1);
}

void TFormMain::ActionTemplateUpdateExecute()
{
    const int index = TFormUtils::SelectedRow(ListViewTemplate);
    if (index < 0 || index >= FProject->HtmlTemplates.Count())
        return;
    TFormTemplateEdit dialog(this);
    // The dialog copies the template's values. The stored template is replaced only on OK.
    dialog.SetHtmlTemplate(*FProject->GetHtmlTemplate(index));
    if (dialog.exec() != QDialog::Accepted)
        return;
    FProject->SetHtmlTemplate(index, dialog.CreateHtmlTemplate());
    ShowTemplateList();
    TFormUtils::SelectRow(ListViewTemplate, index);
}

void TFormMain::ActionTemplateDeleteExecute()
{
    DeleteSelectedItem(ListViewTemplate, FProject->HtmlTemplates, &TFormMain::ShowTemplateList);
}

void TFormMain::ActionTemplateMoveUpExecute()
{
    MoveSelectedItem(ListViewTemplate, FProject->HtmlTemplates, &TFormMain::ShowTemplateList, true);
}

void TFormMain::ActionTemplateMoveDownExecute()
{
    MoveSelectedItem(ListViewTemplate, FProject->HtmlTemplates, &TFormMain::ShowTemplateList, false);
}

void TFormMain::PageControlMainChange(int index)
{
    if (index != PageInput)
        return;
    // Every entry builds the frames anew from the items as they are now; earlier entries are gone.
    FFrameInputItemList->SetInputItemList(FProject->InputItems);
    // The choices are cleared first, so repeated entries do not add duplicates.
    ComboBoxPreviewTemplate->clear();
    for (const auto &htmlTemplate : FProject->HtmlTemplates.FElements)
        ComboBoxPreviewTemplate->addItem(htmlTemplate->Name);
    // The first template is chosen when there is one; otherwise -1 means none, and that value
    // reaches Preview as is.
    ComboBoxPreviewTemplate->setCurrentIndex(ComboBoxPreviewTemplate->count() > 0 ? 0 : -1);
}

void TFormMain::ActionInputPreviewHtmlExecute()
{
    // The choices stand in template order, so the chosen index is the template's.
    TFormMainInputPreview::Preview(this, ComboBoxPreviewTemplate->currentIndex(), *FFrameInputItemList, *FProject);
}

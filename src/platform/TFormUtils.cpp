#include "platform/TFormUtils.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

void TFormUtils::AutoSizeListViewColumns(QTreeView *listView)
{
    QHeaderView *header = listView->header();
    const int count = header->count();
    if (count == 0)
        return;
    // A stretched last section would be cut to the space left, below its contents.
    header->setStretchLastSection(false);
    // Every row counts, not only those near the visible part.
    header->setResizeContentsPrecision(-1);
    int used = 0;
    for (int column = 0; column < count; ++column) {
        listView->resizeColumnToContents(column);   // the wider of header and contents
        if (column + 1 < count)
            used += header->sectionSize(column);
    }
    const int last = count - 1;
    const int room = listView->viewport()->width() - used;
    // Before its window is laid out the view's width is not yet its own: filling it then would
    // leave the last column wider than the view.
    if (listView->isVisible() && room > header->sectionSize(last))
        header->resizeSection(last, room);
}

int TFormUtils::SelectedRow(const QTreeView *listView)
{
    const QItemSelectionModel *selection = listView->selectionModel();
    if (!selection)
        return -1;
    // The first selected row, as the list's own order has it, whichever cell is selected.
    int first = -1;
    for (const QModelIndex &index : selection->selectedIndexes()) {
        if (index.parent() == listView->rootIndex() && (first < 0 || index.row() < first))
            first = index.row();
    }
    return first;
}

void TFormUtils::SelectRow(QTreeView *listView, int row)
{
    QItemSelectionModel *selection = listView->selectionModel();
    if (!selection)
        return;
    const QAbstractItemModel *model = listView->model();
    if (!model || row < 0 || row >= model->rowCount(listView->rootIndex())) {
        selection->clear();
        return;
    }
    const QModelIndex index = model->index(row, 0, listView->rootIndex());
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    listView->scrollTo(index);
}

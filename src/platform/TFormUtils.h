#pragma once

class QTreeView;

// Helpers for the list views of the forms: a QTreeWidget (or any QTreeView) whose top-level
// rows are the list's entries and whose columns are the report columns.
class TFormUtils
{
public:
    // Fits every column, in order, to the wider of its header and its widest entry, measuring
    // every row; the last column also fills the width left in the view. A view without columns
    // is not changed. The widths stay as set when the view is resized later.
    static void AutoSizeListViewColumns(QTreeView *listView);

    // The index of the selected row (the first one when several are), or -1 when none is.
    static int SelectedRow(const QTreeView *listView);

    // Selects only `row`, makes it current and scrolls it into view; a row outside the list
    // (such as -1) leaves no row selected.
    static void SelectRow(QTreeView *listView, int row);
};

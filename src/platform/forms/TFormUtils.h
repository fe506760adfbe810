#pragma once

class QTreeView;
class QWidget;

// Helpers for the forms: their sizes, and their list views (a QTreeWidget, or any QTreeView,
// whose top-level rows are the list's entries and whose columns are the report columns).
class TFormUtils
{
public:
    // The sizes a form file gives are design sizes, measured in the font the forms were drawn
    // in; at the desktop's font (a Japanese one, a larger scale) a control may need more. Each
    // explicit minimum of the form and its controls becomes at least what the control needs, a
    // fixed size stays fixed at that size and a maximum below the need is lifted: the form
    // starts at its design size, or larger where its layout needs more, and nothing in it is
    // squeezed or cut. Call it once the form's texts are set, at the end of its constructor.
    static void ApplyDesignSizes(QWidget *form);

    // Gives the list view a header that measures each section in the font it paints it in,
    // keeping the header's settings. Qt's own header measures every section in bold, as it paints
    // a highlighted one, which loads the bold faces of the desktop's fonts (the Japanese one
    // among them) also for lists that never highlight a section; this one measures in bold only
    // when sections are highlighted. Call it before the list is measured or filled.
    static void UseListHeader(QTreeView *listView);

    // Fits every column, in order, to the wider of its header and its widest entry, measuring
    // every row; the last column also fills the width left in the view, and keeps filling it
    // as the view is resized later, never narrower than its contents. A view without columns
    // is not changed.
    static void AutoSizeListViewColumns(QTreeView *listView);

    // The index of the selected row (the first one when several are), or -1 when none is.
    static int SelectedRow(const QTreeView *listView);

    // Selects only `row`, makes it current and scrolls it into view; a row outside the list
    // (such as -1) leaves no row selected.
    static void SelectRow(QTreeView *listView, int row);
};

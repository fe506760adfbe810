#include "platform/forms/TFormUtils.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QStyleOptionHeader>
#include <QTreeView>

namespace {

// The header TFormUtils::UseListHeader gives a list view.
class TListHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QAbstractItemModel *model = this->model();
        if (highlightSections() || !model)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        // As Qt measures a section, in the font the section is painted in.
        const QVariant hint = model->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
        if (hint.isValid())
            return hint.toSize();
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        const QVariant font = model->headerData(logicalIndex, orientation(), Qt::FontRole);
        option.fontMetrics = QFontMetrics(font.canConvert<QFont>() ? font.value<QFont>() : this->font());
        option.text = model->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QVariant decoration = model->headerData(logicalIndex, orientation(), Qt::DecorationRole);
        option.icon = decoration.value<QIcon>();
        if (option.icon.isNull())
            option.icon = decoration.value<QPixmap>();
        if (isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

// Keeps the last column of a list view filling the width its view leaves it, also as the view is
// resized after the columns were fitted (a window manager may settle a window's size only after
// the window is shown), but never narrower than its contents need.
class TLastColumnFill : public QObject
{
public:
    // The view's filler, made on first use; the view owns it.
    static TLastColumnFill &Of(QTreeView *listView)
    {
        for (QObject *child : listView->children()) {
            if (auto *fill = dynamic_cast<TLastColumnFill *>(child))
                return *fill;
        }
        return *new TLastColumnFill(listView);
    }

    // The last column's contents need `width`; fills the column to the view now.
    void Fill(int contentWidth)
    {
        FContentWidth = contentWidth;
        Fill();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == FView->viewport())
            Fill();
        return QObject::eventFilter(watched, event);
    }

private:
    explicit TLastColumnFill(QTreeView *listView)
        : QObject(listView), FView(listView)
    {
        listView->viewport()->installEventFilter(this);
    }

    void Fill()
    {
        QHeaderView *header = FView->header();
        const int last = header->count() - 1;
        if (last < 0)
            return;
        int used = 0;
        for (int column = 0; column < last; ++column)
            used += header->sectionSize(column);
        const int width = qMax(FContentWidth, FView->viewport()->width() - used);
        if (width != header->sectionSize(last))
            header->resizeSection(last, width);
    }

    QTreeView *FView;
    int FContentWidth = 0;
};

// One dimension of fitDesignSize: the explicit minimum and maximum given what is needed.
void fitDesignExtent(int &minimum, int &maximum, int needed)
{
    if (needed <= 0)
        return;
    const bool fixed = minimum == maximum;
    if (minimum > 0)
        minimum = qMax(minimum, needed);
    if (fixed)
        maximum = minimum;
    else
        maximum = qMax(maximum, needed);
}

void fitDesignSize(QWidget *widget)
{
    // Layouts keep what they measured, and so do the panels' layouts of their controls: before
    // the form is shown nothing tells them that a control inside has grown.
    if (widget->layout())
        widget->layout()->invalidate();
    widget->updateGeometry();
    // Sizes set by Qt for the parts of its own controls are its business.
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return;
    QSize minimum = widget->minimumSize();
    QSize maximum = widget->maximumSize();
    if (minimum.isNull() && maximum == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        return;
    const QSize needed = widget->minimumSizeHint();
    fitDesignExtent(minimum.rwidth(), maximum.rwidth(), needed.width());
    fitDesignExtent(minimum.rheight(), maximum.rheight(), needed.height());
    widget->setMinimumSize(minimum);
    widget->setMaximumSize(maximum);
}

} // namespace

void TFormUtils::ApplyDesignSizes(QWidget *form)
{
    form->ensurePolished();
    // Controls before the panels that hold them, so that each layout measures grown controls.
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (auto widget = widgets.crbegin(); widget != widgets.crend(); ++widget)
        fitDesignSize(*widget);
    fitDesignSize(form);
}

void TFormUtils::UseListHeader(QTreeView *listView)
{
    const QHeaderView *old = listView->header();
    const bool movable = old->sectionsMovable();
    const bool clickable = old->sectionsClickable();
    const bool highlight = old->highlightSections();
    const bool stretchLast = old->stretchLastSection();
    const bool cascading = old->cascadingSectionResizes();
    const Qt::Alignment alignment = old->defaultAlignment();
    const bool sortIndicatorShown = old->isSortIndicatorShown();
    const int sortSection = old->sortIndicatorSection();
    const Qt::SortOrder sortOrder = old->sortIndicatorOrder();
    const bool hidden = listView->isHeaderHidden();

    // The view deletes the old header, and sets the new one's sorting as its own.
    auto *header = new TListHeader(old->orientation(), listView);
    listView->setHeader(header);
    header->setSectionsMovable(movable);
    header->setSectionsClickable(clickable);
    header->setHighlightSections(highlight);
    header->setStretchLastSection(stretchLast);
    header->setCascadingSectionResizes(cascading);
    header->setDefaultAlignment(alignment);
    header->setSortIndicator(sortSection, sortOrder);
    header->setSortIndicatorShown(sortIndicatorShown);
    // Showing a header explicitly would have it measured at once, before its list is laid out.
    if (hidden)
        listView->setHeaderHidden(true);
}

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
    for (int column = 0; column < count; ++column)
        listView->resizeColumnToContents(column);   // the wider of header and contents
    TLastColumnFill::Of(listView).Fill(header->sectionSize(count - 1));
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

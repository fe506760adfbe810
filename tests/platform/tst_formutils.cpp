/*
 * Drives TFormUtils helpers on real QTreeWidget report lists. fill sets headers and rows without
 * root decoration; the column tests show the list and wait until it is exposed before calling
 * AutoSizeListViewColumns, then compare section sizes with the header's size hints, the view's
 * content hints per column and measured text widths. The selection tests check SelectRow and
 * SelectedRow for in-range rows, -1, past the end and an empty list, and that SelectedRow reports
 * the topmost of several selected rows, not the one selected first.
 */
#include "platform/TFormUtils.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

namespace {

// The contents' width as the view measures it is protected in QTreeView.
class ListView : public QTreeWidget
{
public:
    using QTreeWidget::sizeHintForColumn;
};

// A report list view as the forms have it, on screen so that fonts and widths are real.
void fill(QTreeWidget &list, const QStringList &headers, const QList<QStringList> &rows)
{
    // The column count is set from the headers, so each label gets its own section.
    list.setColumnCount(int(headers.size()));
    list.setHeaderLabels(headers);
    // Without root decoration the first column carries no branch indent, so its width depends on
    // text alone.
    list.setRootIsDecorated(false);
    for (const QStringList &row : rows)
        list.addTopLevelItem(new QTreeWidgetItem(row));
}

// Width in the list's own font, the unit in which section sizes are compared.
int textWidth(const QTreeWidget &list, const QString &text)
{
    return list.fontMetrics().horizontalAdvance(text);
}

} // namespace

class TestFormUtils : public QObject
{
    Q_OBJECT

private slots:
    void columnsFitHeaderAndContents()
    {
        // The ListView subclass is needed only here, because this test compares against
        // sizeHintForColumn.
        ListView list;
        list.resize(600, 200);
        const QString wideEntry = QStringLiteral("とても長い項目名がここにあります");
        fill(list, {QStringLiteral("入力形式"), QStringLiteral("項目名"), QStringLiteral("タグ名")},
             {{QStringLiteral("一行"), wideEntry, QStringLiteral("t")},
              {QStringLiteral("画像"), QStringLiteral("x"), QStringLiteral("tag")}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        TFormUtils::AutoSizeListViewColumns(&list);

        QHeaderView *header = list.header();
        // The header is wider than the entries in the first column, the entry in the second.
        QCOMPARE(header->sectionSize(0), qMax(header->sectionSizeHint(0), list.sizeHintForColumn(0)));
        // Besides the hint formula, each fitted column must also be at least as wide as its widest
        // raw text.
        QVERIFY(header->sectionSize(0) >= textWidth(list, QStringLiteral("入力形式")));
        QCOMPARE(header->sectionSize(1), qMax(header->sectionSizeHint(1), list.sizeHintForColumn(1)));
        QVERIFY(header->sectionSize(1) >= textWidth(list, wideEntry));
        // The last column takes the room left in the view.
        QCOMPARE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                 list.viewport()->width());
        // The third column has a short header and short entries, so it is strictly wider than its
        // hint only if it took the leftover room.
        QVERIFY(header->sectionSize(2) > header->sectionSizeHint(2));
    }

    void lastColumnWiderThanTheViewKeepsItsContents()
    {
        QTreeWidget list;
        // A 200-wide view against 200 repeated letters: the last column cannot fit and must still
        // keep its full text width instead of being clamped to the view.
        list.resize(200, 200);
        const QString wideEntry = QStringLiteral("a").repeated(200);
        fill(list, {QStringLiteral("表示名"), QStringLiteral("値")}, {{QStringLiteral("x"), wideEntry}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        TFormUtils::AutoSizeListViewColumns(&list);

        QVERIFY(list.header()->sectionSize(1) >= textWidth(list, wideEntry));
        // The fit must leave stretchLastSection off, so the header does not resize the last
        // section to the view afterwards.
        QVERIFY(!list.header()->stretchLastSection());
    }

    // The widest entry counts wherever it is, also far below the visible rows.
    void everyRowIsMeasured()
    {
        QTreeWidget list;
        list.resize(300, 100);
        QList<QStringList> rows;
        // 3000 short rows push the wide entry far below the 100-pixel-high view, so a fit that
        // measured only visible rows would miss it.
        for (int i = 0; i < 3000; ++i)
            rows.append({QString::number(i), QStringLiteral("v")});
        const QString wideEntry = QStringLiteral("W").repeated(80);
        rows.append({wideEntry, QStringLiteral("v")});
        fill(list, {QStringLiteral("名前"), QStringLiteral("サイズ")}, rows);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        TFormUtils::AutoSizeListViewColumns(&list);

        QVERIFY(list.header()->sectionSize(0) >= textWidth(list, wideEntry));
    }

    void emptyListFitsTheHeaders()
    {
        QTreeWidget list;
        list.resize(600, 200);
        fill(list, {QStringLiteral("入力形式"), QStringLiteral("項目名"), QStringLiteral("タグ名")}, {});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        TFormUtils::AutoSizeListViewColumns(&list);

        QHeaderView *header = list.header();
        // With no rows the contents add no width, so each fitted column equals its header hint;
        // the last column is left out since it takes the remaining room.
        QCOMPARE(header->sectionSize(0), header->sectionSizeHint(0));
        QCOMPARE(header->sectionSize(1), header->sectionSizeHint(1));
    }

    void selectedRow_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("selected");

        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 2;
        // Both clearing rows expect no selection at all, not the row made current before the call.
        QTest::newRow("-1 clears") << -1 << -1;
        QTest::newRow("past the end clears") << 3 << -1;
    }

    void selectedRow()
    {
        QFETCH(int, select);
        QFETCH(int, selected);

        QTreeWidget list;
        fill(list, {QStringLiteral("表示名"), QStringLiteral("値")},
             {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")},
              {QStringLiteral("c"), QStringLiteral("3")}});
        // A fresh list starts with no selected row.
        QCOMPARE(TFormUtils::SelectedRow(&list), -1);
        // Row 1 is made current first, so the clearing rows show that SelectRow removes an
        // existing selection.
        list.setCurrentItem(list.topLevelItem(1));

        TFormUtils::SelectRow(&list, select);

        QCOMPARE(TFormUtils::SelectedRow(&list), selected);
        // At most one item may stay selected, and none when the row was cleared or out of range.
        QCOMPARE(list.selectedItems().size(), selected < 0 ? 0 : 1);
        if (selected >= 0)
            QCOMPARE(list.currentItem(), list.topLevelItem(selected));
    }

    void firstOfSeveralSelectedRows()
    {
        QTreeWidget list;
        // MultiSelection lets rows 2 and 1 stay selected together; row 2 is selected first, so the
        // result of 1 shows SelectedRow goes by row order.
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        fill(list, {QStringLiteral("名前")}, {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
        list.topLevelItem(2)->setSelected(true);
        list.topLevelItem(1)->setSelected(true);

        QCOMPARE(TFormUtils::SelectedRow(&list), 1);
    }

    void emptyListHasNoSelectedRow()
    {
        QTreeWidget list;
        // Selecting row 0 in a list without rows must not fail and leaves nothing selected.
        TFormUtils::SelectRow(&list, 0);
        QCOMPARE(TFormUtils::SelectedRow(&list), -1);
    }
};

// QTEST_MAIN rather than the GUI-less form, because these tests create and show widgets.
QTEST_MAIN(TestFormUtils)
#include "tst_formutils.moc"

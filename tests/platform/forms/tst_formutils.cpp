/*
 * Tests TFormUtils: ApplyDesignSizes raises the design sizes of controls, and of a fixed form, to
 * what they need at the form's font; AutoSizeListViewColumns fits tree widget columns to header
 * and contents with the last column filling the view; UseListHeader puts in a header that measures
 * sections in the font it paints them in, keeping the old settings; and SelectedRow and SelectRow
 * read and set a single selected row. Most tests show their widgets so that fonts and widths are
 * real, and compare against values the plain Qt widgets compute themselves.
 */
#include "platform/forms/TFormUtils.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    // No root decoration, so the first column carries no branch indent and holds only its text.
    list.setColumnCount(int(headers.size()));
    list.setHeaderLabels(headers);
    list.setRootIsDecorated(false);
    for (const QStringList &row : rows)
        list.addTopLevelItem(new QTreeWidgetItem(row));
}

// Stands for "what the control needs" in the tables below.
const QSize Need(-1, -1);
// Qt's default maximum size, meaning no limit.
const QSize NoMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

int textWidth(const QTreeWidget &list, const QString &text)
{
    // Bare text width without padding, so the tests use it only as a lower bound for a section.
    return list.fontMetrics().horizontalAdvance(text);
}

} // namespace

class TestFormUtils : public QObject
{
    Q_OBJECT

private slots:
    // Design sizes of controls become at least what the control needs at the form's font.
    void designSizesOfControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<QSize>("fittedMinimum");
        QTest::addColumn<QSize>("fittedMaximum");

        QTest::newRow("fixed, larger than needed") << "BtnOk" << QSize(300, 90) << QSize(300, 90) << QSize(300, 90)
                                                   << QSize(300, 90);
        // Fixed but too small becomes fixed at the need; a too-small minimum is raised and a
        // too-small maximum lifted, while a zero minimum and no maximum stay as they are.
        QTest::newRow("fixed, too small: fixed at the need") << "BtnOk" << QSize(10, 8) << QSize(10, 8) << Need << Need;
        QTest::newRow("minimum too small: raised") << "BtnOk" << QSize(10, 8) << NoMaximum << Need << NoMaximum;
        QTest::newRow("maximum too small: lifted") << "BtnOk" << QSize(0, 0) << QSize(10, 8) << QSize(0, 0) << Need;
        QTest::newRow("no design size") << "BtnOk" << QSize(0, 0) << NoMaximum << QSize(0, 0) << NoMaximum;
        // A control named qt_part keeps its too-small design sizes.
        QTest::newRow("a part of a Qt control") << "qt_part" << QSize(10, 8) << QSize(10, 8) << QSize(10, 8)
                                                << QSize(10, 8);
    }

    void designSizesOfControls()
    {
        QFETCH(QString, name);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        QFETCH(QSize, fittedMinimum);
        QFETCH(QSize, fittedMaximum);
        QWidget form;
        // A 16-point font makes the button need more than the 10 by 8 design size.
        form.setFont(QFont(form.font().family(), 16));
        auto *button = new QPushButton(QStringLiteral("キャンセル"), &form);
        button->setObjectName(name);
        (new QVBoxLayout(&form))->addWidget(button);
        button->setMinimumSize(minimum);
        button->setMaximumSize(maximum);

        TFormUtils::ApplyDesignSizes(&form);

        // The need is measured on a fresh button with the same text and the same form font.
        const QSize need = QPushButton(QStringLiteral("キャンセル"), &form).minimumSizeHint();
        QCOMPARE(button->minimumSize(), fittedMinimum == Need ? need : fittedMinimum);
        QCOMPARE(button->maximumSize(), fittedMaximum == Need ? need : fittedMaximum);
    }

    // A fixed form keeps its design size where that is enough and grows, still fixed, where its
    // layout needs more; a resizable one is left to its layout.
    void designSizeOfTheForm_data()
    {
        QTest::addColumn<QSize>("design");
        QTest::addColumn<bool>("fixed");

        QTest::newRow("fixed, large enough") << QSize(400, 300) << true;
        QTest::newRow("fixed, too small") << QSize(40, 10) << true;
        QTest::newRow("resizable") << QSize(40, 10) << false;
    }

    void designSizeOfTheForm()
    {
        QFETCH(QSize, design);
        QFETCH(bool, fixed);
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        for (const char *text : {"項目名", "タグ名", "キャンセル"})
            layout->addWidget(new QPushButton(QString::fromUtf8(text)));
        form.resize(design);
        if (fixed)
            form.setFixedSize(design);

        TFormUtils::ApplyDesignSizes(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The form ends at its design size grown to the layout's minimum; only a form set fixed
        // has equal minimum and maximum afterwards.
        QCOMPARE(form.size(), design.expandedTo(form.layout()->totalMinimumSize()));
        QCOMPARE(form.minimumSize() == form.maximumSize(), fixed);
    }

    void columnsFitHeaderAndContents()
    {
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
        QVERIFY(header->sectionSize(0) >= textWidth(list, QStringLiteral("入力形式")));
        QCOMPARE(header->sectionSize(1), qMax(header->sectionSizeHint(1), list.sizeHintForColumn(1)));
        QVERIFY(header->sectionSize(1) >= textWidth(list, wideEntry));
        // The last column takes the room left in the view.
        QCOMPARE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                 list.viewport()->width());
        // The last column is wider than its hint because it takes the room the first two leave.
        QVERIFY(header->sectionSize(2) > header->sectionSizeHint(2));
    }

    void lastColumnWiderThanTheViewKeepsItsContents()
    {
        QTreeWidget list;
        list.resize(200, 200);
        const QString wideEntry = QStringLiteral("a").repeated(200);
        fill(list, {QStringLiteral("表示名"), QStringLiteral("値")}, {{QStringLiteral("x"), wideEntry}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        TFormUtils::AutoSizeListViewColumns(&list);

        QVERIFY(list.header()->sectionSize(1) >= textWidth(list, wideEntry));
        // Stretching would squeeze the last column to the view, so it is off where the contents
        // are wider than the view.
        QVERIFY(!list.header()->stretchLastSection());
    }

    // The view's width changes after the columns were fitted (a window manager settles the
    // window's size, the user resizes it): the last column keeps filling the view, and keeps
    // its contents where the view becomes too narrow for them.
    void lastColumnFollowsTheView_data()
    {
        QTest::addColumn<int>("newWidth");
        QTest::addColumn<bool>("fits");
        QTest::newRow("a pixel narrower") << 599 << true;
        QTest::newRow("wider") << 800 << true;
        QTest::newRow("too narrow for the contents") << 150 << false;
    }

    void lastColumnFollowsTheView()
    {
        QFETCH(int, newWidth);
        QFETCH(bool, fits);
        QTreeWidget list;
        list.resize(600, 200);
        const QString lastEntry = QStringLiteral("最後の列の長い値");
        fill(list, {QStringLiteral("入力形式"), QStringLiteral("項目名"), QStringLiteral("タグ名")},
             {{QStringLiteral("一行"), QStringLiteral("商品の説明"), lastEntry}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        TFormUtils::AutoSizeListViewColumns(&list);

        // The resize comes after fitting; QTRY waits for the header to follow the resize events.
        list.resize(newWidth, 200);
        QHeaderView *header = list.header();
        if (fits) {
            QTRY_COMPARE(header->length(), list.viewport()->width());
            QVERIFY(!list.horizontalScrollBar()->isVisible());
        } else {
            QTRY_VERIFY(list.horizontalScrollBar()->isVisible());
            QVERIFY(header->sectionSize(2) >= textWidth(list, lastEntry));
        }
    }

    // The widest entry counts wherever it is, also far below the visible rows.
    void everyRowIsMeasured()
    {
        QTreeWidget list;
        list.resize(300, 100);
        QList<QStringList> rows;
        // 3000 short rows put the wide entry far below what a 100-pixel view shows.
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
        // With no rows the header alone sets the first two widths.
        QCOMPARE(header->sectionSize(0), header->sectionSizeHint(0));
        QCOMPARE(header->sectionSize(1), header->sectionSizeHint(1));
    }

    // The list header measures a section in the font it paints it in: bold only where sections
    // are highlighted, as Qt's own header measures them. Its settings are kept.
    void listHeaderMeasuresSectionsAsPainted_data()
    {
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<bool>("sortIndicator");

        QTest::newRow("plain") << false << false;
        QTest::newRow("plain, sort indicator") << false << true;
        QTest::newRow("highlighted") << true << false;
        QTest::newRow("highlighted, sort indicator") << true << true;
    }

    void listHeaderMeasuresSectionsAsPainted()
    {
        QFETCH(bool, highlight);
        QFETCH(bool, sortIndicator);
        const QStringList labels{QStringLiteral("入力形式"), QStringLiteral("Wide header label")};
        // The same list is built twice, so the untouched one with Qt's header serves as the
        // reference.
        const auto make = [&](QTreeWidget &list) {
            fill(list, labels, {{QStringLiteral("x"), QStringLiteral("y")}});
            QHeaderView *header = list.header();
            header->setHighlightSections(highlight);
            header->setSortIndicatorShown(sortIndicator);
            header->setSectionsClickable(true);
            header->setStretchLastSection(false);
        };
        QTreeWidget list;
        make(list);
        QTreeWidget qtList;
        make(qtList);

        TFormUtils::UseListHeader(&list);

        QHeaderView *header = list.header();
        QHeaderView *qtHeader = qtList.header();
        QCOMPARE(header->highlightSections(), highlight);
        QCOMPARE(header->isSortIndicatorShown(), sortIndicator);
        QVERIFY(header->sectionsClickable());
        QVERIFY(header->sectionsMovable());
        QVERIFY(!header->stretchLastSection());
        QCOMPARE(header->defaultAlignment(), qtHeader->defaultAlignment());
        QCOMPARE(header->count(), int(labels.size()));
        QFont painted = header->font();
        // The label must fit in the font the header paints: bold only when sections are
        // highlighted, where the hint equals Qt's; otherwise it may be narrower than Qt's.
        painted.setBold(highlight);
        for (int column = 0; column < header->count(); ++column) {
            QVERIFY(header->sectionSizeHint(column) >= QFontMetrics(painted).horizontalAdvance(labels[column]));
            if (highlight)
                QCOMPARE(header->sectionSizeHint(column), qtHeader->sectionSizeHint(column));
            else
                QVERIFY(header->sectionSizeHint(column) <= qtHeader->sectionSizeHint(column));
        }
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The replaced header must still show and take height.
        QVERIFY(header->isVisible());
        QVERIFY(header->height() > 0);
    }

    void selectedRow_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("selected");

        // Row 1 is made current before SelectRow, so -1 and a row past the end must leave no row
        // selected, while 0 and 2 select that row and make it current.
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 2;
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
        // A fresh list has no selected row and gives -1.
        QCOMPARE(TFormUtils::SelectedRow(&list), -1);
        list.setCurrentItem(list.topLevelItem(1));

        TFormUtils::SelectRow(&list, select);

        QCOMPARE(TFormUtils::SelectedRow(&list), selected);
        QCOMPARE(list.selectedItems().size(), selected < 0 ? 0 : 1);
        if (selected >= 0)
            QCOMPARE(list.currentItem(), list.topLevelItem(selected));
    }

    void firstOfSeveralSelectedRows()
    {
        QTreeWidget list;
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        fill(list, {QStringLiteral("名前")}, {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
        // Rows 2 and 1 are selected in that order, yet the lowest index, 1, is returned.
        list.topLevelItem(2)->setSelected(true);
        list.topLevelItem(1)->setSelected(true);

        QCOMPARE(TFormUtils::SelectedRow(&list), 1);
    }

    void emptyListHasNoSelectedRow()
    {
        QTreeWidget list;
        // SelectRow on an empty list selects nothing, and SelectedRow stays -1.
        TFormUtils::SelectRow(&list, 0);
        QCOMPARE(TFormUtils::SelectedRow(&list), -1);
    }
};

QTEST_MAIN(TestFormUtils)
#include "tst_formutils.moc"

// The producer's input page as the X server shows it: every field paints its own pixels when
// the page comes up, over whatever the item list page left on screen before.

#include "items/UnitFrameInputItemList.h"
#include "platform/forms/ProgramStyle.h"
#include "platform/forms/TMemo.h"
#include "producer/ProducerTestSupport.h"
#include "support/TestDesktop.h"

#include <QDir>
#include <QFontInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

namespace {

const QString DesktopFont = QStringLiteral("Noto Sans CJK JP");
const QString SampleProject = QDir::cleanPath(QStringLiteral(SITEWICK_TEST_DATA "/../../examples/shop.QB"));

// Tall enough for every frame of the sample project: the list then gets no scroll bar and is
// not laid out again once it is shown.
const QSize WindowSize(800, 900);

// The window's pixels as the X server holds them (not rendered anew, as QWidget::grab would).
QImage screenPixels(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

// How many pixels of `widget` in `shot` (the window's pixels) differ from its background colour.
int foreignPixels(const QImage &shot, QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QRect area(widget->mapTo(widget->window(), QPoint()) * ratio, widget->size() * ratio);
    const QColor background = widget->palette().color(widget->backgroundRole());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!shot.rect().contains(x, y) || shot.pixelColor(x, y).rgb() != background.rgb())
                ++count;
        }
    }
    return count;
}

void clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

} // namespace

class TestInputPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallProgramStyle();
        QApplication::setFont(QFont(DesktopFont, 10));
        QCOMPARE(QFontInfo(QApplication::font()).family(), DesktopFont);
    }

    void multiLineFieldShowsItsOwnBackground_data()
    {
        QTest::addColumn<int>("entries");
        // The first entry finds the list empty and unsized; later ones find the last entry's frames.
        QTest::newRow("first entry into the input page") << 1;
        QTest::newRow("entry after leaving the input page") << 2;
    }

    // The multi-line field of the sample project is empty and has no focus: all of its text
    // area must show its background, none of the item list and its buttons shown there before.
    void multiLineFieldShowsItsOwnBackground()
    {
        QFETCH(int, entries);
        ProducerSandbox sandbox;
        const auto window = StartWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->resize(WindowSize);
        QTRY_COMPARE(window->size(), WindowSize);
        window->OpenProject(SampleProject);
        QCOMPARE(window->FileName(), SampleProject);

        for (int entry = 0; entry < entries; ++entry) {
            clickTab(window->PageControlMain, 0);
            // A selected row, as a designer leaves it, so that the list's pixels stand out.
            QTreeWidget *list = window->ListViewInput;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(3)).center());
            QTest::qWait(200);
            clickTab(window->PageControlMain, 1);
        }

        const QList<TMemo *> memos = window->FrameInputItemList().findChildren<TMemo *>();
        QCOMPARE(memos.size(), 1);
        TMemo *memo = memos.first();
        QVERIFY(memo->isVisible());
        QVERIFY(!memo->hasFocus());
        QVERIFY2(!window->ScrollBoxItems->verticalScrollBar()->isVisible(), "every frame must fit into the page");

        QWidget *text = memo->viewport();
        const int pixels = text->width() * text->height();
        int foreign = pixels;
        QTRY_VERIFY2_WITH_TIMEOUT((foreign = foreignPixels(screenPixels(window.get()), text)) == 0,
                                  qPrintable(QStringLiteral("%1 of %2 pixels are not the field's").arg(foreign).arg(pixels)),
                                  3000);
    }
};

SITEWICK_DESKTOP_TEST_MAIN(TestInputPaint)
#include "tst_inputpaint.moc"

/*
 * Checks that after InstallProgramStyle the application style still gives the same standard icons
 * as the desktop style it replaced, including the toolbar overflow pictures, for both text
 * directions and several sizes. initTestCase records the desktop style's name before installing.
 * Each test rebuilds that style with QStyleFactory to get the expected pictures. Images are
 * compared at a device pixel ratio of 1 so the screen's scale does not enter.
 */
#include "platform/forms/ProgramStyle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Renders the icon at size by size pixels and a ratio of 1.0, so equal icons give equal images on
// any screen.
QImage pictureOf(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0).toImage();
}

} // namespace

class TestProgramStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The name must be read before InstallProgramStyle, after which QApplication::style() is
        // the program's style.
        FStyleName = QApplication::style()->name();
        InstallProgramStyle();
    }

    // The overflow pictures the style defers are the pictures the desktop's style gives, at
    // every size, for either direction of text.
    void deferredPicturesAreTheStyles_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("withOption");
        QTest::addColumn<int>("size");

        QTest::newRow("horizontal, no option") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::LeftToRight
                                               << false << 16;
        QTest::newRow("horizontal, right to left") << int(QStyle::SP_ToolBarHorizontalExtensionButton)
                                                   << Qt::RightToLeft << true << 16;
        QTest::newRow("horizontal, large") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << Qt::LeftToRight
                                           << true << 32;
        QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton) << Qt::LeftToRight << true
                                  << 10;
        QTest::newRow("another picture, not deferred") << int(QStyle::SP_ArrowLeft) << Qt::LeftToRight << false
                                                       << 16;
    }

    void deferredPicturesAreTheStyles()
    {
        QFETCH(int, which);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, withOption);
        QFETCH(int, size);
        // The picture is carried as int in the table and converted back here.
        const auto pixmap = QStyle::StandardPixmap(which);
        QStyleOption option;
        option.direction = direction;
        // QStyleFactory::create returns a new style owned by the caller; the unique_ptr deletes it
        // at the end of the slot.
        const std::unique_ptr<QStyle> desktop(QStyleFactory::create(FStyleName));

        // When withOption is false no option is passed, so each style uses its own defaults for
        // direction.
        const QIcon icon = QApplication::style()->standardIcon(pixmap, withOption ? &option : nullptr);
        const QIcon expected = desktop->standardIcon(pixmap, withOption ? &option : nullptr);

        QVERIFY(!icon.isNull());
        // A null expected picture would let the comparison pass trivially, so it is ruled out
        // first.
        QVERIFY(!pictureOf(expected, size).isNull());
        QCOMPARE(pictureOf(icon, size), pictureOf(expected, size));
        QCOMPARE(icon.availableSizes(), expected.availableSizes());
        QCOMPARE(icon.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
    }

    // A bar whose entries overflow shows its overflow button with the style's picture.
    void overflowingBarsShowThePicture()
    {
        QMainWindow window;
        auto *toolBar = window.addToolBar(QStringLiteral("bar"));
        // Forty actions in a window 200 pixels wide cannot all fit, which forces the overflow
        // button to appear.
        for (int i = 0; i < 40; ++i)
            toolBar->addAction(QStringLiteral("操作 %1").arg(i));
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // qt_toolbar_ext_button is the object name Qt's toolbar gives its overflow button.
        auto *extension = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(extension);
        // The bar lays itself out from the event loop, so the test waits for the button to become
        // visible.
        QTRY_VERIFY(extension->isVisible());
        const std::unique_ptr<QStyle> desktop(QStyleFactory::create(FStyleName));
        QStyleOption option;
        // The option takes the button's direction and state, so the desktop style is asked for the
        // picture this button would get.
        option.initFrom(extension);
        QCOMPARE(pictureOf(extension->icon(), 16),
                 pictureOf(desktop->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option), 16));
        QVERIFY(!extension->grab().isNull());
    }

private:
    QString FStyleName;
};

QTEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"

/*
 * Tests BindButtonToAction, which ties a push button to a QAction: at binding the button takes the
 * action's text, icon, enabled and visible state, later changes to the action reach the button,
 * and a click triggers the action. The last test deletes the action before the button and checks
 * that the button still clicks without it.
 */
#include "platform/forms/ActionButton.h"

#include <QAction>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class TestActionButton : public QObject
{
    Q_OBJECT

private slots:
    void followsTheAction()
    {
        QWidget window;
        auto *button = new QPushButton(&window);
        // The & mnemonic marker is carried into the button text unchanged.
        auto *action = new QAction(QStringLiteral("追加(&I)"), &window);
        window.show();
        // The window must be on screen for isVisible to report the button's real visibility.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        BindButtonToAction(button, action);
        QCOMPARE(button->text(), QStringLiteral("追加(&I)"));
        QVERIFY(button->isEnabled());
        QVERIFY(button->isVisible());

        action->setEnabled(false);
        QVERIFY(!button->isEnabled());
        action->setEnabled(true);
        QVERIFY(button->isEnabled());

        action->setVisible(false);
        QVERIFY(!button->isVisible());
        action->setVisible(true);
        QVERIFY(button->isVisible());

        action->setText(QStringLiteral("修正(&U)"));
        QCOMPARE(button->text(), QStringLiteral("修正(&U)"));
    }

    void takesTheStateAtBinding()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("design"), &window);
        auto *action = new QAction(QStringLiteral("削除(&D)"), &window);
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        action->setIcon(QIcon(picture));
        action->setEnabled(false);
        action->setVisible(false);
        // The window is shown, so a hidden button here can only come from the invisible action.
        window.show();

        // Binding replaces the button's own text with the action's and copies its disabled and
        // hidden state.
        BindButtonToAction(button, action);

        QCOMPARE(button->text(), QStringLiteral("削除(&D)"));
        QVERIFY(!button->icon().isNull());
        QVERIFY(!button->isEnabled());
        QVERIFY(button->isHidden());
    }

    void clickTriggersTheAction()
    {
        QWidget window;
        auto *button = new QPushButton(&window);
        auto *action = new QAction(QStringLiteral("↑"), &window);
        // The spy exists before binding, so every trigger caused by a button click is counted.
        QSignalSpy triggered(action, &QAction::triggered);
        BindButtonToAction(button, action);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(triggered.size(), 1);

        // Disabling the action disables the button, and the click then triggers nothing, leaving
        // the count at 1.
        action->setEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(triggered.size(), 1);
    }

    void actionGoneFirst()
    {
        QPushButton button;
        // No parent: the action is deleted by hand while the button lives on, and the button keeps
        // its last text.
        auto *action = new QAction(QStringLiteral("↓"));
        BindButtonToAction(&button, action);
        delete action;

        button.click();   // nothing left to trigger
        QCOMPARE(button.text(), QStringLiteral("↓"));
    }
};

QTEST_MAIN(TestActionButton)
#include "tst_actionbutton.moc"

/*
 * Checks that a one-shot idle handler installed on a widget runs exactly once, from the event loop
 * after the widget is first shown, and not at all for a widget destroyed before then. Each slot
 * installs the handler, drives the event loop with processEvents or QTRY_COMPARE, and counts runs
 * through a captured counter.
 */
#include "platform/runtime/Exception.h"
#include "platform/forms/IdleHandler.h"
#include "support/ScriptedUiService.h"

#include <QTest>
#include <QWidget>

#include <memory>

class TestIdleHandler : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstShow()
    {
        QWidget window;
        int runs = 0;
        bool visibleWhenRun = false;
        // The lambda reads the window's visibility at the moment it runs, so the test can check
        // the widget was already shown by then.
        InstallOneShotIdleHandler(&window, [&] {
            ++runs;
            visibleWhenRun = window.isVisible();
        });

        // While the window has never been shown, a full pass of the event loop must not run the
        // handler.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);

        window.show();
        QCOMPARE(runs, 0);   // not inside show(): from the event loop
        QTRY_COMPARE(runs, 1);
        QVERIFY(visibleWhenRun);

        // Showing again after a hide must not run it a second time; two passes give any queued run
        // its chance before the count is checked.
        window.hide();
        window.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void widgetOnScreenAlready()
    {
        QWidget window;
        window.show();
        int runs = 0;
        // Installed after show, the handler is still deferred to the event loop rather than run at
        // once.
        InstallOneShotIdleHandler(&window, [&] { ++runs; });
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
    }

    void nothingRunsForAWidgetGoneBeforeIdle()
    {
        int runs = 0;
        {
            auto window = std::make_unique<QWidget>();
            InstallOneShotIdleHandler(window.get(), [&] { ++runs; });
            window->show();
        }
        // The widget is deleted at the end of the block, before any event is processed, so the
        // pending run must be dropped.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
    }

    void errorOfTheHandlerIsShown()
    {
        TScriptedUiService ui;
        QWidget window;
        // The test expects the exception's text as the one message recorded by the scripted UI
        // service.
        InstallOneShotIdleHandler(&window, [] { throw Exception(QStringLiteral("ファイルが見つかりません。")); });
        window.show();
        QTRY_COMPARE(ui.Messages(), QStringList({QStringLiteral("ファイルが見つかりません。")}));
    }
};

QTEST_MAIN(TestIdleHandler)
#include "tst_idlehandler.moc"

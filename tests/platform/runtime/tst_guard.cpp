/*
 * Checks Guard and ConnectGuarded. Guard runs a callable and returns true with nothing shown when
 * it finishes; when it throws, Guard returns false and reports exactly one error whose text comes
 * from the thrown object. Each test makes a TScriptedUiService first and reads the reports back
 * from it. ConnectGuarded is checked through real signal delivery: a clicked button, a checkable
 * action whose handlers take or ignore the bool, and a context object whose destruction ends the
 * connection.
 */
#include "platform/runtime/Exception.h"
#include "platform/runtime/Guard.h"
#include "support/ScriptedUiService.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

class TestGuard : public QObject
{
    Q_OBJECT

private slots:
    void showsWhatIsThrown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");

        QTest::newRow("Exception") << 1 << QStringLiteral("バグです");
        QTest::newRow("derived Exception") << 2 << QStringLiteral("ファイル \"a<b>.QB\" を開けません。壊れています");
        QTest::newRow("std::exception") << 3 << QStringLiteral("ディスクがいっぱいです");
        // A thrown value of no exception type still gives one error, with a text naming its type,
        // as int here.
        QTest::newRow("neither") << 4 << QStringLiteral("Exception of type int.");
    }

    void showsWhatIsThrown()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TScriptedUiService ui;

        const bool finished = Guard([kind] {
            switch (kind) {
            case 1:
                throw Exception(QStringLiteral("バグです"));
            case 2:
                throw EFOpenError(QStringLiteral("a<b>.QB"), QStringLiteral("壊れています"));
            case 3:
                throw std::runtime_error("ディスクがいっぱいです");
            default:
                throw 42;
            }
        });

        QVERIFY(!finished);
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Error);
        QCOMPARE(ui.Calls().front().text, message);
    }

    void quietWhenNothingIsThrown()
    {
        TScriptedUiService ui;
        int runs = 0;
        QVERIFY(Guard([&] { ++runs; }));
        QCOMPARE(runs, 1);
        QVERIFY(ui.Calls().empty());
    }

    // A click goes through Qt's event delivery; the handler's exception must stop in the guard.
    void guardedSlotOfAClickedButton()
    {
        TScriptedUiService ui;
        QPushButton button;
        int runs = 0;
        ConnectGuarded(&button, &QPushButton::clicked, &button, [&] {
            ++runs;
            throw Exception(QStringLiteral("接続できませんでした。"));
        });
        button.show();

        QTest::mouseClick(&button, Qt::LeftButton);
        // The second click shows that the first click's exception left the connection working, and
        // each throw gives its own message.
        QTest::mouseClick(&button, Qt::LeftButton);

        QCOMPARE(runs, 2);
        QCOMPARE(ui.Messages(), QStringList({QStringLiteral("接続できませんでした。"),
                                             QStringLiteral("接続できませんでした。")}));
    }

    void handlerTakesTheSignalArgumentsItWants()
    {
        TScriptedUiService ui;
        QAction action;
        // Checkable, so trigger() turns the action on and the handler that takes a bool receives
        // true.
        action.setCheckable(true);
        int plain = 0;
        bool checked = false;
        ConnectGuarded(&action, &QAction::triggered, &action, [&] { ++plain; });
        ConnectGuarded(&action, &QAction::triggered, &action, [&](bool state) { checked = state; });

        action.trigger();

        QCOMPARE(plain, 1);
        QVERIFY(checked);
        QVERIFY(ui.Calls().empty());
    }

    void connectionEndsWithItsContext()
    {
        TScriptedUiService ui;
        QAction action;
        int runs = 0;
        {
            // Destroyed at the closing brace, before the trigger below, so the handler must not
            // run.
            QObject context;
            ConnectGuarded(&action, &QAction::triggered, &context, [&] { ++runs; });
        }
        action.trigger();
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(TestGuard)
#include "tst_guard.moc"

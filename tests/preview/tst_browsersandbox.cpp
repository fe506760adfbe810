#include "preview/BrowserSandbox.h"
#include "support/UserNamespace.h"

#include <QProcessEnvironment>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

// Whether the browser engine may be started, asked before it is: the engine itself ends the
// program where it cannot sandbox its page processes.
class TestBrowserSandbox : public QObject
{
    Q_OBJECT

private slots:
    void userSettingsTurnTheSandboxOff_data()
    {
        QTest::addColumn<QByteArray>("disableSandbox");
        QTest::addColumn<QByteArray>("engineFlags");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("turnedOff");
        const QByteArray unset;
        const QStringList program{QStringLiteral("writer")};
        QTest::newRow("nothing set") << unset << unset << program << false;
        // The engine asks only whether the variable is there, so "0" turns it off too.
        QTest::newRow("variable 1") << QByteArray("1") << unset << program << true;
        QTest::newRow("variable 0") << QByteArray("0") << unset << program << true;
        QTest::newRow("variable empty") << QByteArray("") << unset << program << true;
        QTest::newRow("flag among others") << unset << QByteArray("--disable-gpu --no-sandbox") << program << true;
        QTest::newRow("flag with one dash") << unset << QByteArray("-no-sandbox") << program << true;
        QTest::newRow("flag with a value") << unset << QByteArray("--no-sandbox=1") << program << true;
        QTest::newRow("flag in quotes") << unset << QByteArray("\"--no-sandbox\"") << program << true;
        QTest::newRow("other flags only") << unset << QByteArray("--disable-gpu") << program << false;
        QTest::newRow("longer flag name") << unset << QByteArray("--no-sandboxing") << program << false;
        QTest::newRow("flag after the end of switches") << unset << QByteArray("-- --no-sandbox") << program << false;
        QTest::newRow("engine arguments of the program")
            << unset << unset << QStringList{QStringLiteral("writer"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox")}
            << true;
        // Without the mark the engine takes none of the program's arguments.
        QTest::newRow("program argument without the mark")
            << unset << unset << QStringList{QStringLiteral("writer"), QStringLiteral("--no-sandbox")} << false;
        // The variable, when set, takes the place of the program's engine arguments.
        QTest::newRow("flags variable over engine arguments")
            << unset << QByteArray("--disable-gpu")
            << QStringList{QStringLiteral("writer"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox")} << false;
    }

    // As root the engine starts only where the user turned the sandbox off; otherwise it would
    // end the program, whatever else the system offers.
    void userSettingsTurnTheSandboxOff()
    {
        QFETCH(QByteArray, disableSandbox);
        QFETCH(QByteArray, engineFlags);
        QFETCH(QStringList, arguments);
        QFETCH(bool, turnedOff);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
        if (!disableSandbox.isNull())
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QString::fromLatin1(disableSandbox));
        if (!engineFlags.isNull())
            environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QString::fromLatin1(engineFlags));

        const TBrowserSandbox state = BrowserSandbox::Find(environment, arguments);
        if (turnedOff) {
            QCOMPARE(state, TBrowserSandbox::TurnedOffByUser);
            QVERIFY(BrowserSandbox::EngineCanStart(state));
        } else if (::geteuid() == 0) {
            QCOMPARE(state, TBrowserSandbox::RunningAsRoot);
            QVERIFY(!BrowserSandbox::EngineCanStart(state));
        } else {
            QVERIFY(state == TBrowserSandbox::Usable || state == TBrowserSandbox::Unavailable);
        }
    }

    // The check tries in a child what the engine's sandbox does. In a user namespace of its own
    // the test can take the system's user namespaces away: the check must then say no, as the
    // engine would find none either.
    void userNamespacesAreTriedForReal()
    {
        const TUserNamespace own(0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (!own.Enter())
                ::_exit(100);
            const bool before = BrowserSandbox::UserNamespacesUsable();
            if (!TUserNamespace::ForbidFurther())
                ::_exit(102);
            const bool after = BrowserSandbox::UserNamespacesUsable();
            ::_exit((before ? 1 : 0) | (after ? 2 : 0));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 100)
            QSKIP("this system gives this user no user namespace at all");
        QCOMPARE(WEXITSTATUS(status), 1);
    }
};

QTEST_GUILESS_MAIN(TestBrowserSandbox)
#include "tst_browsersandbox.moc"

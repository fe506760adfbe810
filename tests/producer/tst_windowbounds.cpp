// Window bounds kept across starts of both programs, on an X server with a window manager that
// frames the windows: the settings file is the real one, read at start and written at exit.

#include "common/ScopedEnv.h"
#include "common/Tconfig.h"
#include "producer/UnitFormMain.h"
#include "project/TProject.h"
#include "support/ScriptedUiService.h"
#include "support/TestDesktop.h"
#include "writer/UnitFormWriterMain.h"

#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

enum class Program { Producer, Writer };
enum class Exit { Normal, Maximised };

std::unique_ptr<QMainWindow> makeWindow(Program program)
{
    if (program == Program::Producer)
        return std::make_unique<TFormMain>();
    return std::make_unique<TFormWriterMain>();
}

// The outer bounds as the program sees them: the window and the frame Qt was told of.
QRect outerBounds(const QWidget &window)
{
    return window.windowHandle()->frameGeometry();
}

// Whether the X server and the program both have `window` within the frame the window
// manager put around it at the outer bounds `expected`.
bool framedAt(const QWidget &window, const QRect &expected)
{
    return TestDesktop::FrameGeometry(window.winId()) == expected && outerBounds(window) == expected;
}

QRect storedBounds()
{
    TConfig config;
    config.LoadFromFile();
    return config.IsSaveWindowState ? QRect(config.X, config.Y, config.Width, config.Height) : QRect();
}

} // namespace

Q_DECLARE_METATYPE(Program)
Q_DECLARE_METATYPE(Exit)

class TestWindowBounds : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FSandbox;
    ScopedEnv FEnv;
    QString FProject;

    // The settings a start finds: the bounds to restore, and for the writer the last project
    // to reopen, so that it starts without its chooser.
    void writeSettings(const QRect &bounds)
    {
        TConfig config;
        config.IsSaveWindowState = true;
        config.X = bounds.x();
        config.Y = bounds.y();
        config.Width = bounds.width();
        config.Height = bounds.height();
        config.IsOpenLastProject = true;
        config.History.Add(FProject);
        config.SaveToFile();
    }

    // One start of the program: the window comes up with the restored bounds `expected`, ends
    // as `exit` says, and the settings file then holds what it stored.
    static QRect startAndExit(Program program, const QRect &expected, Exit exit)
    {
        auto window = makeWindow(program);
        window->show();
        // The window manager frames the window only after it is mapped.
        if (!QTest::qWaitFor([&] { return framedAt(*window, expected); }, 10000)) {
            qWarning() << "restored" << TestDesktop::FrameGeometry(window->winId()).value_or(QRect()) << "seen as"
                       << outerBounds(*window) << "expected" << expected;
            return {};
        }
        if (exit == Exit::Maximised) {
            window->showMaximized();
            const QRect screen = window->screen()->availableGeometry();
            if (!QTest::qWaitFor([&] { return window->isMaximized() && framedAt(*window, screen); }, 10000)) {
                qWarning() << "maximised" << TestDesktop::FrameGeometry(window->winId()).value_or(QRect()) << "seen as"
                           << outerBounds(*window) << "screen" << screen;
                return {};
            }
        }
        window->close();
        window.reset();
        return storedBounds();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FSandbox.isValid());
        FEnv.Set("HOME", QFile::encodeName(FSandbox.path()));
        FEnv.Set("XDG_CONFIG_HOME", QFile::encodeName(FSandbox.filePath(QStringLiteral("config"))));
        FProject = FSandbox.filePath(QStringLiteral("empty.QB"));
        TProject().SaveToFile(FProject);
    }

    void cleanup()
    {
        QDir(FSandbox.filePath(QStringLiteral("config"))).removeRecursively();
    }

    // Each start shows the window where the last one left it, and stores what it restored, to
    // the pixel however late the window manager frames the window. A window closed while
    // maximised: the producer stores its normal bounds, the writer its maximised ones, which
    // the next start shows as a normal window. A position that no screen shows comes back onto
    // the screen; a window larger than the screen's available area is shrunk to it, its frame
    // included, and placed inside it.
    void roundTrip_data()
    {
        QTest::addColumn<Program>("program");
        QTest::addColumn<Exit>("firstExit");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("restored");
        // Starts in a row: more where only the window manager's timing could tell them apart.
        QTest::addColumn<int>("starts");

        // The screen's available area: the whole screen under openbox, less fluxbox's toolbar.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect bounds(99, 60, 602, 475);
        QTest::newRow("producer") << Program::Producer << Exit::Normal << bounds << bounds << 10;
        QTest::newRow("writer") << Program::Writer << Exit::Normal << bounds << bounds << 10;
        QTest::newRow("producer, maximised") << Program::Producer << Exit::Maximised << bounds << bounds << 3;
        QTest::newRow("writer, maximised") << Program::Writer << Exit::Maximised << bounds << bounds << 3;
        QTest::newRow("producer, off the screen at the bottom right")
            << Program::Producer << Exit::Normal << QRect(3000, 2500, 602, 475)
            << QRect(QPoint(area.right() + 1 - 602, area.bottom() + 1 - 475), QSize(602, 475)) << 3;
        QTest::newRow("writer, title bar above the screen")
            << Program::Writer << Exit::Normal << QRect(99, -20, 602, 475) << QRect(99, area.top(), 602, 475) << 3;
        QTest::newRow("producer, larger than the screen, title bar on it")
            << Program::Producer << Exit::Normal << QRect(1400, 900, 2400, 1600) << area << 3;
        QTest::newRow("writer, larger than the screen, title bar on it")
            << Program::Writer << Exit::Normal << QRect(1400, 900, 2400, 1600) << area << 3;
        QTest::newRow("producer, larger than the screen, off it")
            << Program::Producer << Exit::Normal << QRect(-3000, -2000, 2400, 1600) << area << 3;
        QTest::newRow("writer, wider than the screen")
            << Program::Writer << Exit::Normal << QRect(1400, 300, 2400, 475)
            << QRect(area.left(), 300, area.width(), 475) << 3;
        QTest::newRow("producer, taller than the screen")
            << Program::Producer << Exit::Normal << QRect(99, 900, 602, 1600)
            << QRect(99, area.top(), 602, area.height()) << 3;
    }

    void roundTrip()
    {
        QFETCH(Program, program);
        QFETCH(Exit, firstExit);
        QFETCH(QRect, stored);
        QFETCH(QRect, restored);
        QFETCH(int, starts);
        TScriptedUiService ui;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

        writeSettings(stored);
        QRect expected = restored;
        for (int start = 0; start < starts; ++start) {
            const Exit exit = start == 0 ? firstExit : Exit::Normal;
            const QRect atExit = startAndExit(program, expected, exit);
            QVERIFY2(!atExit.isNull(), qPrintable(QStringLiteral("start %1").arg(start + 1)));
            if (exit == Exit::Maximised && program == Program::Writer)
                expected = screen;
            QCOMPARE(atExit, expected);
        }
        QVERIFY(ui.Calls().empty());
    }
};

SITEWICK_DESKTOP_TEST_MAIN(TestWindowBounds)
#include "tst_windowbounds.moc"

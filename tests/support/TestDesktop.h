#pragma once

#include <QApplication>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/types.h>

// A real X desktop for tests: an Xvfb server on a display number of its own choosing (other
// tests may run theirs at the same time) with a window manager that frames windows as users
// see them, as it sets itself up for a new user. Start it before the QApplication exists, stop
// it after: DISPLAY names it meanwhile. Both processes end when the test process dies.
class TestDesktop
{
public:
    enum class WindowManager {
        Openbox,   // frames only, the whole screen available
        Fluxbox,   // its toolbar along the bottom edge takes a strip of the screen
    };

    TestDesktop() = default;
    ~TestDesktop();

    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    // The window manager that SITEWICK_WINDOW_MANAGER names ("openbox", "fluxbox"), openbox
    // when it names none; nothing for a name not known.
    static std::optional<WindowManager> FromEnvironment();
    // The program's name of `windowManager`.
    static QString Name(WindowManager windowManager);

    // Starts the server with one screen of `screenSize` and `windowManager`, waits until the
    // window manager manages the screen (windows mapped from then on get their frames, and the
    // screen's available area is set) and sets DISPLAY. False with the reason in `error`
    // otherwise.
    bool Start(const QSize &screenSize, WindowManager windowManager, QString *error);
    // Ends both processes; nothing when not running.
    void Stop();

    // The outer bounds of the top-level window `window` (a native window of this application)
    // as the X server has them: the frame the window manager put around it, its border
    // included. Nothing while the window manager has not framed it.
    static std::optional<QRect> FrameGeometry(quintptr window);

private:
    QTemporaryDir FFolder;
    pid_t FServer = -1;
    pid_t FWindowManager = -1;
};

// The main function of a test on the X desktop: the desktop first, under the window manager
// that the environment names, then the application on it through the xcb platform, then the
// test object; the application ends before the desktop.
#define SITEWICK_DESKTOP_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                            \
    {                                                                                           \
        const std::optional<TestDesktop::WindowManager> windowManager = TestDesktop::FromEnvironment(); \
        if (!windowManager) {                                                                   \
            qCritical("SITEWICK_WINDOW_MANAGER names no window manager known here");           \
            return 1;                                                                           \
        }                                                                                       \
        TestDesktop desktop;                                                                    \
        QString error;                                                                          \
        if (!desktop.Start(QSize(1600, 1200), *windowManager, &error)) {                        \
            qCritical("No X desktop: %s", qPrintable(error));                                  \
            return 1;                                                                           \
        }                                                                                       \
        QApplication app(argc, argv);                                                           \
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {                         \
            qCritical("Runs on the xcb platform only, not on %s",                              \
                      qPrintable(QGuiApplication::platformName()));                             \
            return 1;                                                                           \
        }                                                                                       \
        TestObject test;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                              \
        return QTest::qExec(&test, argc, argv);                                                 \
    }

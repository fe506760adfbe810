#pragma once

#include <QApplication>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <sys/types.h>

// A real X desktop for tests: an Xvfb server on a display number of its own choosing (other
// tests may run theirs at the same time) with the openbox window manager, which frames
// windows as users see them. Start it before the QApplication exists, stop it after: DISPLAY
// names it meanwhile. Both processes end when the test process dies.
class TestDesktop
{
public:
    TestDesktop() = default;
    ~TestDesktop();

    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    // Starts the server with one screen of `screenSize` and the window manager, waits until
    // the window manager runs and sets DISPLAY. False with the reason in `error` otherwise.
    bool Start(const QSize &screenSize, QString *error);
    // Ends both processes; nothing when not running.
    void Stop();

private:
    QTemporaryDir FFolder;
    pid_t FServer = -1;
    pid_t FWindowManager = -1;
};

// The main function of a test on the X desktop: the desktop first, then the application on it
// through the xcb platform, then the test object; the application ends before the desktop.
#define SITEWICK_DESKTOP_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                            \
    {                                                                                           \
        TestDesktop desktop;                                                                    \
        QString error;                                                                          \
        if (!desktop.Start(QSize(1600, 1200), &error)) {                                        \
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

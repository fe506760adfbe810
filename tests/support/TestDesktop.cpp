#include "support/TestDesktop.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int StartTimeout = 20000;

// Starts `argv` with its output in `log`, ending with this process. `keepFd` stays open in
// the child under its own number; every other descriptor but the standard ones is closed.
pid_t spawn(const QList<QByteArray> &argv, const QByteArray &log, int keepFd = -1)
{
    std::vector<char *> args;
    for (const QByteArray &arg : argv)
        args.push_back(const_cast<char *>(arg.constData()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
    }
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0)
        ::dup2(null, STDIN_FILENO);
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
        if (fd != keepFd)
            ::close(fd);
    }
    ::execvp(args[0], args.data());
    ::_exit(127);
}

void stop(pid_t &pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    const QDeadlineTimer deadline(10000);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    pid = -1;
}

// Reads what `fd` gives until end of file, `enough` says it is complete, `child` ends or time
// is up; false in the last two cases.
template <typename Enough>
bool readUntil(int fd, pid_t child, QByteArray &text, Enough enough)
{
    const QDeadlineTimer deadline(StartTimeout);
    while (!enough(text)) {
        if (deadline.hasExpired() || ::waitpid(child, nullptr, WNOHANG) != 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[64];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0)
            text.append(buffer, count);
        else if (count == 0 || errno != EINTR)
            return enough(text);
    }
    return true;
}

} // namespace

TestDesktop::~TestDesktop()
{
    Stop();
}

bool TestDesktop::Start(const QSize &screenSize, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error) {
            QFile log(FFolder.filePath(QStringLiteral("desktop.log")));
            *error = reason + (log.open(QIODevice::ReadOnly) ? QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll())
                                                             : QString());
        }
        Stop();
        return false;
    };
    if (!FFolder.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QByteArray log = QFile::encodeName(FFolder.filePath(QStringLiteral("desktop.log")));

    // The server picks a free display itself and writes its number once it takes clients.
    int displayPipe[2];
    if (::pipe(displayPipe) != 0)
        return fail(QStringLiteral("no pipe"));
    const QByteArray screen = QByteArray::number(screenSize.width()) + 'x' + QByteArray::number(screenSize.height()) + "x24";
    FServer = spawn({"Xvfb", "-displayfd", QByteArray::number(displayPipe[1]), "-screen", "0", screen,
                     "-nolisten", "tcp", "-noreset"},
                    log, displayPipe[1]);
    ::close(displayPipe[1]);
    QByteArray display;
    const bool numbered = readUntil(displayPipe[0], FServer, display, [](const QByteArray &text) { return text.endsWith('\n'); });
    ::close(displayPipe[0]);
    if (!numbered || display.trimmed().isEmpty())
        return fail(QStringLiteral("Xvfb did not start"));
    ::setenv("DISPLAY", (':' + display.trimmed()).constData(), 1);
    // This desktop has no session bus: without an address, the bus library would try to start
    // one through the X server. Nor has it a graphics card: the software GL that Xvfb offers is
    // not wanted by any window here, and leaks what it sets up.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    ::setenv("QT_XCB_GL_INTEGRATION", "none", 1);

    // The window manager runs its start-up command once it manages the screen: that command
    // writing into a pipe is the sign that windows mapped from now on get their frames.
    const QByteArray ready = QFile::encodeName(FFolder.filePath(QStringLiteral("ready")));
    if (::mkfifo(ready.constData(), 0600) != 0)
        return fail(QStringLiteral("no pipe for the window manager"));
    const int readyFd = ::open(ready.constData(), O_RDONLY | O_NONBLOCK);
    if (readyFd < 0)
        return fail(QStringLiteral("no pipe for the window manager"));
    FWindowManager = spawn({"openbox", "--sm-disable", "--startup", "/bin/sh -c 'echo ready > " + ready + "'"}, log);
    QByteArray said;
    const bool managing = readUntil(readyFd, FWindowManager, said, [](const QByteArray &text) { return text.contains('\n'); });
    ::close(readyFd);
    if (!managing)
        return fail(QStringLiteral("openbox did not start"));
    return true;
}

void TestDesktop::Stop()
{
    stop(FWindowManager);
    stop(FServer);
}

#include "support/TestDesktop.h"

#include "platform/forms/XcbProperties.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int StartTimeout = 20000;

// Starts `argv` with its output in `log`, ending with this process, in this process's
// environment with the variables of `overrides` ("NAME=value") set. `keepFd` stays open in the
// child under its own number; every other descriptor but the standard ones is closed.
pid_t spawn(const QList<QByteArray> &argv, const QByteArray &log, int keepFd = -1,
            const QList<QByteArray> &overrides = {})
{
    std::vector<char *> args;
    for (const QByteArray &arg : argv)
        args.push_back(const_cast<char *>(arg.constData()));
    args.push_back(nullptr);
    // Made before the fork: the child only calls what is safe between fork and exec.
    std::vector<char *> env;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry = QByteArray::fromRawData(*variable, int(qstrlen(*variable)));
        const bool overridden = std::any_of(overrides.begin(), overrides.end(), [&](const QByteArray &o) {
            return entry.startsWith(o.left(o.indexOf('=') + 1));
        });
        if (!overridden)
            env.push_back(*variable);
    }
    for (const QByteArray &o : overrides)
        env.push_back(const_cast<char *>(o.constData()));
    env.push_back(nullptr);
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
    ::execvpe(args[0], args.data(), env.data());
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

// Whether a window manager manages `root`: it redirects the mapping of the root's children
// (so that it frames every window mapped from then on), has announced itself as the desktop
// standard says (the check window names itself) and has set the screen's available area.
bool managed(xcb_connection_t *connection, xcb_window_t root)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    const bool redirected = attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    ::free(attributes);
    const xcb_atom_t workArea = XcbProperties::Atom(connection, "_NET_WORKAREA");
    return redirected && XcbProperties::WindowManagerAnnounced(connection, root)
        && XcbProperties::Values(connection, root, workArea, XCB_ATOM_CARDINAL, 64).size() >= 4;
}

// Waits until a window manager manages the first screen of `display` or `windowManager` ends
// or time is up; false in the last two cases.
bool waitUntilManaged(const QByteArray &display, pid_t windowManager)
{
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    bool ready = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const QDeadlineTimer deadline(StartTimeout);
        while (!(ready = managed(connection, root))) {
            if (deadline.hasExpired() || ::waitpid(windowManager, nullptr, WNOHANG) != 0)
                break;
            ::usleep(20000);
        }
    }
    xcb_disconnect(connection);
    return ready;
}

} // namespace

std::optional<TestDesktop::WindowManager> TestDesktop::FromEnvironment()
{
    const QByteArray name = qgetenv("SITEWICK_WINDOW_MANAGER");
    for (const WindowManager windowManager : {WindowManager::Openbox, WindowManager::Fluxbox}) {
        if (name.isEmpty() || name == Name(windowManager).toLatin1())
            return windowManager;
    }
    return std::nullopt;
}

QString TestDesktop::Name(WindowManager windowManager)
{
    return windowManager == WindowManager::Fluxbox ? QStringLiteral("fluxbox") : QStringLiteral("openbox");
}

TestDesktop::~TestDesktop()
{
    Stop();
}

bool TestDesktop::Start(const QSize &screenSize, WindowManager windowManager, QString *error)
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

    // The window manager sets itself up as for a new user, in a home of its own: neither the
    // user's own settings nor what it writes there go beyond this desktop.
    const QString home = FFolder.filePath(QStringLiteral("home"));
    if (!QDir().mkpath(home))
        return fail(QStringLiteral("no home folder for the window manager"));
    const QByteArray homePath = QFile::encodeName(home);
    const QList<QByteArray> environment = {"HOME=" + homePath, "XDG_CONFIG_HOME=" + homePath + "/.config",
                                           "XDG_CACHE_HOME=" + homePath + "/.cache",
                                           "XDG_DATA_HOME=" + homePath + "/.local/share"};
    const QByteArray program = Name(windowManager).toLatin1();
    QList<QByteArray> argv = {program};
    if (windowManager == WindowManager::Openbox)
        argv << "--sm-disable";
    FWindowManager = spawn(argv, log, -1, environment);
    if (!waitUntilManaged(':' + display.trimmed(), FWindowManager))
        return fail(QString::fromLatin1(program) + QStringLiteral(" did not start"));
    return true;
}

std::optional<QRect> TestDesktop::FrameGeometry(quintptr window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    // The frame is the ancestor that is a child of the root window.
    auto frame = xcb_window_t(window);
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
        if (!tree)
            return std::nullopt;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        ::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        frame = parent;
    }
    if (frame == xcb_window_t(window))
        return std::nullopt;
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr);
    if (!geometry)
        return std::nullopt;
    const int border = geometry->border_width;
    const QRect outer(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    ::free(geometry);
    return outer;
}

void TestDesktop::Stop()
{
    stop(FWindowManager);
    stop(FServer);
}

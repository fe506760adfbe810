#include "preview/BrowserSandbox.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the engine reads: any value of the first turns its sandbox off; the second, when set,
// takes the place of the program's own engine arguments (those after "--webEngineArgs").
const QString DisableSandboxVariable = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX");
const QString EngineFlagsVariable = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
const QString EngineArgumentsMark = QStringLiteral("--webEngineArgs");
const QString NoSandboxSwitch = QStringLiteral("no-sandbox");
const QString NoNamespaceSandboxSwitch = QStringLiteral("disable-namespace-sandbox");

// The arguments the engine reads its switches from.
QStringList EngineArguments(const QProcessEnvironment &environment, const QStringList &arguments)
{
    if (environment.contains(EngineFlagsVariable))
        return QProcess::splitCommand(environment.value(EngineFlagsVariable));
    const qsizetype mark = arguments.indexOf(EngineArgumentsMark);
    return mark < 0 ? QStringList() : arguments.mid(mark + 1);
}

// True when the engine's switch parser finds the switch `name` among `arguments`: a switch
// begins with "--" or "-", may carry "=value", and "--" ends the switches.
bool HasSwitch(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        QStringView candidate(argument);
        if (candidate.startsWith(QLatin1String("--")))
            candidate = candidate.mid(2);
        else if (candidate.startsWith(u'-'))
            candidate = candidate.mid(1);
        else
            continue;
        if (candidate.left(candidate.indexOf(u'=')) == name)
            return true;
    }
    return false;
}

// Writes `text` whole to the file at `path`; false when it cannot. Only system calls, as it
// runs in a child forked from a process with threads.
bool WriteProcFile(const char *path, const char *text, size_t length)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text, length) == static_cast<ssize_t>(length);
    return ::close(fd) == 0 && written;
}

} // namespace

bool BrowserSandbox::UserNamespacesUsable()
{
    uid_t realUid, uid, savedUid;
    gid_t realGid, gid, savedGid;
    if (::getresuid(&realUid, &uid, &savedUid) != 0 || ::getresgid(&realGid, &gid, &savedGid) != 0)
        return false;
    // The maps are made before the fork, so that the child does nothing but system calls.
    char uidMap[64];
    char gidMap[64];
    const int uidMapLength = std::snprintf(uidMap, sizeof uidMap, "%u %u 1\n", uid, uid);
    const int gidMapLength = std::snprintf(gidMap, sizeof gidMap, "%u %u 1\n", gid, gid);

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::unshare(CLONE_NEWUSER) != 0)
            ::_exit(1);
        // Without setgroups denied, an unprivileged process may not write its group map;
        // kernels that do not know the file do not ask for it.
        if (!WriteProcFile("/proc/self/setgroups", "deny", 4) && errno != ENOENT)
            ::_exit(1);
        if (!WriteProcFile("/proc/self/gid_map", gidMap, static_cast<size_t>(gidMapLength))
            || !WriteProcFile("/proc/self/uid_map", uidMap, static_cast<size_t>(uidMapLength)))
            ::_exit(1);
        // The namespace gave the child every privilege within it; the engine's processes make
        // theirs without any, which some systems allow only to privileged processes.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capset, &header, none) != 0)
            ::_exit(1);
        ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    }
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TBrowserSandbox BrowserSandbox::Find(const QProcessEnvironment &environment, const QStringList &arguments)
{
    const QStringList engineArguments = EngineArguments(environment, arguments);
    if (environment.contains(DisableSandboxVariable) || HasSwitch(engineArguments, NoSandboxSwitch))
        return TBrowserSandbox::TurnedOffByUser;
    uid_t realUid, uid, savedUid;
    gid_t realGid, gid, savedGid;
    if (::getresuid(&realUid, &uid, &savedUid) != 0 || ::getresgid(&realGid, &gid, &savedGid) != 0
        || realUid != uid || savedUid != uid || realGid != gid || savedGid != gid || uid == 0)
        return TBrowserSandbox::RunningAsRoot;
    // Without its namespace sandbox the engine would need a setuid helper, which it is not
    // given here.
    if (HasSwitch(engineArguments, NoNamespaceSandboxSwitch))
        return TBrowserSandbox::Unavailable;
    return UserNamespacesUsable() ? TBrowserSandbox::Usable : TBrowserSandbox::Unavailable;
}

TBrowserSandbox BrowserSandbox::Current()
{
    static const TBrowserSandbox state = Find(QProcessEnvironment::systemEnvironment(), QCoreApplication::arguments());
    return state;
}

bool BrowserSandbox::EngineCanStart(TBrowserSandbox state)
{
    return state == TBrowserSandbox::Usable || state == TBrowserSandbox::TurnedOffByUser;
}

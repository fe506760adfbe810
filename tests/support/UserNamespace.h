#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

// A user namespace of its own for a process the test forks: there it is user and group `id`,
// mapped to the ids it has now. Made before the fork; Enter and ForbidFurther make only system
// calls, so that a child forked from a process with threads may call them.
class TUserNamespace
{
public:
    explicit TUserNamespace(unsigned id)
        : FUidMap(QByteArray::number(id) + ' ' + QByteArray::number(::geteuid()) + " 1")
        , FGidMap(QByteArray::number(id) + ' ' + QByteArray::number(::getegid()) + " 1")
    {
    }

    // Moves the calling process into the namespace; false where the system allows it none.
    bool Enter() const
    {
        if (::unshare(CLONE_NEWUSER) != 0)
            return false;
        // Kernels that do not know the file do not ask for setgroups to be denied.
        writeProcFile("/proc/self/setgroups", "deny");
        return writeProcFile("/proc/self/gid_map", FGidMap) && writeProcFile("/proc/self/uid_map", FUidMap);
    }

    // Inside the namespace: no further user namespace may be made in it, as on a system that
    // has them turned off. False when that cannot be set.
    static bool ForbidFurther() { return writeProcFile("/proc/sys/user/max_user_namespaces", "0"); }

private:
    static bool writeProcFile(const char *path, const QByteArray &text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
        return ::close(fd) == 0 && written;
    }

    QByteArray FUidMap;
    QByteArray FGidMap;
};

#pragma once

// Peak memory, measured honestly: each side runs in a process of its own. A process started
// from another one inherits that one's peak in ru_maxrss, so ours reads its own high-water mark
// (VmHWM, which a new program starts afresh), and the peer's is read from its status while it
// runs.

#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench {

// A figure of a process's status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read, as for a
// process that has ended.
inline long statusKiB(const char *field, pid_t pid = 0)
{
    const std::string path = pid ? "/proc/" + std::to_string(pid) + "/status" : std::string("/proc/self/status");
    FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    long value = -1;
    const size_t length = std::strlen(field);
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    return value;
}

// Starts this process's high-water mark afresh from what it holds now; false when the system
// does not allow it.
inline bool resetPeak()
{
    FILE *file = std::fopen("/proc/self/clear_refs", "w");
    if (!file)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}

struct ChildRun
{
    bool ok = false;          // started, and ended with status 0
    double seconds = 0;
    long peakKiB = -1;        // the highest VmHWM read while it ran (with `watch`)
};

// Runs the program (args[0] is its path) with its standard output in `outputFile` and waits for
// it; with `watch`, reads its high-water mark every millisecond while it runs.
inline ChildRun runChild(const std::vector<std::string> &args, const std::string &outputFile, bool watch = false)
{
    ChildRun run;
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, watch ? WNOHANG : 0);
        if (done == pid)
            break;
        if (done < 0)
            return run;
        const long peak = statusKiB("VmHWM", pid);
        if (peak > run.peakKiB)
            run.peakKiB = peak;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

inline double mebibytes(long kib)
{
    return double(kib) / 1024.0;
}

} // namespace bench

#pragma once

// Peer tools and our own side in processes of their own: running them, checking that both wrote
// the same bytes, and their peak memory. A process started from another one inherits that one's
// peak in ru_maxrss, so ours reads its own high-water mark (VmHWM, which a new program starts
// afresh), and the peer's is read from its status while it runs.

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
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

// What a child measured of its own work.
struct Measured
{
    double seconds = 0;
    long heldKiB = 0;   // what the process held before the work
    long peakKiB = 0;   // its peak while working
};

// In a child: does the work with the peak counted from what the process holds now, and prints
// what measuredChild reads. Returns the child's exit status.
inline int reportMeasured(const std::function<void()> &work)
{
    Measured measured;
    measured.heldKiB = statusKiB("VmRSS");
    if (!resetPeak()) {
        std::fprintf(stderr, "cannot reset the peak memory of the process\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        work();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    measured.seconds = double(timer.nsecsElapsed()) / 1e9;
    measured.peakKiB = statusKiB("VmHWM");
    std::printf("%.9f %ld %ld\n", measured.seconds, measured.heldKiB, measured.peakKiB);
    return 0;
}

// Runs a child that reports with reportMeasured; false when it fails.
inline bool measuredChild(const std::vector<std::string> &args, const std::string &outputFile, Measured &measured)
{
    if (!runChild(args, outputFile).ok)
        return false;
    FILE *file = std::fopen(outputFile.c_str(), "r");
    if (!file)
        return false;
    const bool read = std::fscanf(file, "%lf %ld %ld", &measured.seconds, &measured.heldKiB, &measured.peakKiB) == 3;
    std::fclose(file);
    return read;
}

// The value after `name` on the command line, or `fallback`.
inline std::string option(int argc, char **argv, const char *name, const char *fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return fallback;
}

inline QByteArray fileBytes(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFileBytes(const std::string &path, const QByteArray &bytes)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Runs ours and the peer once each and checks that both wrote the same bytes (ours to `ourFile`,
// the peer its standard output to `peerFile`), then `runs` times each in turn, as bench::alternate
// does. `ours` returns the seconds its work took. False, after saying why, when either side fails
// or the bytes differ.
inline bool sameBytesAlternating(int runs, const std::function<double()> &ours, const std::string &ourFile,
                                 const std::vector<std::string> &peer, const std::string &peerFile,
                                 std::pair<Figures, Figures> &figures)
{
    std::vector<double> ourSeconds, peerSeconds;
    try {
        ours();
        bool peerRan = runChild(peer, peerFile).ok;
        const QByteArray bytes = fileBytes(ourFile);
        if (!peerRan || bytes.isEmpty() || bytes != fileBytes(peerFile)) {
            std::fprintf(stderr, "%s failed, or its output and ours differ\n", peer[0].c_str());
            return false;
        }
        for (int r = 0; r < runs && peerRan; ++r) {
            ourSeconds.push_back(ours());
            const ChildRun run = runChild(peer, peerFile);
            peerRan = run.ok;
            peerSeconds.push_back(run.seconds);
        }
        if (!peerRan) {
            std::fprintf(stderr, "%s failed\n", peer[0].c_str());
            return false;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "our side failed: %s\n", e.what());
        return false;
    }
    figures = {figuresOf(ourSeconds), figuresOf(peerSeconds)};
    return true;
}

inline double mebibytes(long kib)
{
    return double(kib) / 1024.0;
}

} // namespace bench

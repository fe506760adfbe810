#pragma once

// What every benchmark shares: our run and the peer tool's run alternate in one process's
// lifetime, so that both see the same machine load; each side reports its median and best;
// a ratio is printed against its target and decides the exit status. Only ratios decide: the
// times themselves depend on the machine and are printed for information.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct Figures
{
    double median = 0;
    double best = 0;
};

inline Figures figuresOf(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.front()};
}

inline double secondsOf(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

// As alternate below, for runs that time themselves and return their seconds (a child process
// that reports the time from a user's action to a paint, for instance).
inline std::pair<Figures, Figures> alternateMeasured(int runs, const std::function<double()> &ours,
                                                     const std::function<double()> &peer)
{
    ours();
    peer();
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        a.push_back(ours());
        b.push_back(peer());
    }
    return {figuresOf(a), figuresOf(b)};
}

// Runs each once to warm caches, then `runs` times each, ours and the peer's in turn.
inline std::pair<Figures, Figures> alternate(int runs, const std::function<void()> &ours,
                                             const std::function<void()> &peer)
{
    return alternateMeasured(runs, [&] { return secondsOf(ours); }, [&] { return secondsOf(peer); });
}

inline void printFigures(const char *name, const Figures &f)
{
    std::printf("  %-28s median %9.4f s   best %9.4f s\n", name, f.median, f.best);
}

// Prints the ratio of the medians against its target; returns false when the target is missed.
inline bool checkRatio(const char *what, double ratio, double target)
{
    const bool met = ratio <= target;
    std::printf("  %-44s %6.2f   target <= %.2f   %s\n", what, ratio, target, met ? "met" : "MISSED");
    return met;
}

} // namespace bench

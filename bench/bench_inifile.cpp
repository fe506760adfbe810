// Reads and writes INI files of 5,000 and 50,000 sections of 10 keys each and prints the
// time of each and their ratio. Ten times the data should cost about ten times the time:
// a lookup that scanned every section per key would show as a ratio far above 10.
#include "platform/MemIniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct Timing
{
    double writeMs = 0;
    double readMs = 0;
};

Timing run(const QString &path, int sections)
{
    Timing t;
    QElapsedTimer timer;

    timer.start();
    {
        TMemIniFile ini(path);
        for (int s = 0; s < sections; ++s) {
            const QString section = QStringLiteral("InputItem") + QString::number(s);
            for (int k = 0; k < 10; ++k)
                ini.WriteString(section, QStringLiteral("Key") + QString::number(k), QStringLiteral("値 %1").arg(s * 10 + k));
        }
        ini.UpdateFile();
    }
    t.writeMs = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    {
        const TMemIniFile ini(path);
        qint64 sum = 0;
        for (int s = 0; s < sections; ++s) {
            const QString section = QStringLiteral("inputitem") + QString::number(s);
            for (int k = 0; k < 10; ++k)
                sum += ini.ReadString(section, QStringLiteral("KEY") + QString::number(k), QString()).size();
        }
        if (sum == 0)
            std::fprintf(stderr, "nothing read\n");
    }
    t.readMs = double(timer.nsecsElapsed()) / 1e6;
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The best of three runs each, so that a cold start or the allocator's state after the
    // other size does not count as cost of the format.
    const auto best = [&dir](int sections) {
        Timing result{1e300, 1e300};
        for (int round = 0; round < 3; ++round) {
            const QString path = dir.filePath(QStringLiteral("bench%1-%2.INI").arg(sections).arg(round));
            const Timing t = run(path, sections);
            result.writeMs = std::min(result.writeMs, t.writeMs);
            result.readMs = std::min(result.readMs, t.readMs);
        }
        return result;
    };
    const Timing small = best(5000);
    const Timing large = best(50000);

    std::printf("INI write   5,000 sections: %8.1f ms\n", small.writeMs);
    std::printf("INI write  50,000 sections: %8.1f ms   ratio %.2f (at most 12)\n", large.writeMs, large.writeMs / small.writeMs);
    std::printf("INI read    5,000 sections: %8.1f ms\n", small.readMs);
    std::printf("INI read   50,000 sections: %8.1f ms   ratio %.2f (at most 12)\n", large.readMs, large.readMs / small.readMs);
    const bool linear = large.writeMs / small.writeMs <= 12 && large.readMs / small.readMs <= 12;
    std::printf("INI cost grows linearly: %s\n", linear ? "yes" : "NO");
    return linear ? 0 : 1;
}

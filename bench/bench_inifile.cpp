// Writes and reads INI files of 5,000 and 50,000 sections of 10 keys each through the
// in-memory INI file, the two sizes alternating, and prints the median and best of each and the
// growth of the medians. Ten times the data may cost at most twelve times the time: a lookup that
// scanned every section per key would show as a ratio far above 10. Each read checks every value.
#include "BenchSupport.h"

#include "platform/text/MemIniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int Runs = 5;
constexpr int SmallSections = 5000;
constexpr int LargeSections = 50000;
constexpr double GrowthTarget = 12;

QString valueOf(int section, int key)
{
    return QStringLiteral("値 %1").arg(section * 10 + key);
}

// Into a new file, as when the programs write a file the first time.
void writeFile(const QString &path, int sections)
{
    QFile::remove(path);
    TMemIniFile ini(path);
    for (int s = 0; s < sections; ++s) {
        const QString section = QStringLiteral("InputItem") + QString::number(s);
        for (int k = 0; k < 10; ++k)
            ini.WriteString(section, QStringLiteral("Key") + QString::number(k), valueOf(s, k));
    }
    ini.UpdateFile();
}

// Names are asked for in other letter cases than written, as the programs may meet them.
void readFile(const QString &path, int sections)
{
    const TMemIniFile ini(path);
    for (int s = 0; s < sections; ++s) {
        const QString section = QStringLiteral("inputitem") + QString::number(s);
        for (int k = 0; k < 10; ++k) {
            if (ini.ReadString(section, QStringLiteral("KEY") + QString::number(k), QString()) != valueOf(s, k))
                throw std::runtime_error("a value read back differs from the one written");
        }
    }
}

bool checkGrowth(const char *what, const std::function<void(const QString &, int)> &run, const QString &small,
                 const QString &large)
{
    const auto [largeFigures, smallFigures] = bench::alternate(
        Runs, [&] { run(large, LargeSections); }, [&] { run(small, SmallSections); });
    std::printf("INI %s, %d runs:\n", what, Runs);
    bench::printFigures("5,000 sections", smallFigures);
    bench::printFigures("50,000 sections", largeFigures);
    return bench::checkRatio((std::string(what) + ": 50,000 / 5,000 sections").c_str(),
                             largeFigures.median / smallFigures.median, GrowthTarget);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.INI"));
    const QString large = dir.filePath(QStringLiteral("large.INI"));
    try {
        bool met = checkGrowth("write", writeFile, small, large);
        met = checkGrowth("read", readFile, small, large) && met;
        return met ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

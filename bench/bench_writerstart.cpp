// How long the programs take to come up, beside a Qt Widgets hello-world built with them: from
// the launch of the process to the end of the first paint of the window the user waits for (the
// writer's project chooser, the producer's main window, the hello-world's label). The programs
// run as built, unchanged; each loads the benchmark's paint-watching plugin, which reports that
// paint on the standard output. The hello-world greets in Japanese, as the programs' windows
// speak it. Each program alternates with the hello-world; each must come up within 1.5 times the
// hello-world's time. The hello-world greeting in Latin letters runs beside them, and the ratio
// against it is shown for information.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Runs = 21;
constexpr double Target = 1.5;

struct TProgram
{
    const char *name;
    QString path;
    QStringList arguments;
    const char *window;   // the class of the window whose first paint ends the run
};

// Seconds from launching the program to its report of the window painted.
double launch(const TProgram &program, const QString &configHome)
{
    // Settings of its own for every run: the writer's first start shows its chooser, and
    // nothing is reopened.
    QDir(configHome).removeRecursively();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(SITEWICK_PAINTWATCH_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("sitewickpaintwatch"));
    env.insert(QStringLiteral("SITEWICK_PAINTED_WINDOW"), QString::fromLatin1(program.window));
    QProcess child;
    child.setProcessEnvironment(env);

    QElapsedTimer clock;
    clock.start();
    child.start(program.path, program.arguments);
    QByteArray output;
    double seconds = -1;
    while (seconds < 0 && child.waitForReadyRead(30000)) {
        output += child.readAllStandardOutput();
        if (output.contains('\n'))
            seconds = double(clock.nsecsElapsed()) / 1e9;
    }
    child.waitForFinished(30000);
    if (seconds < 0 || output.trimmed() != "painted " + QByteArray(program.window))
        throw std::runtime_error(std::string(program.name) + " did not report its window painted: "
                                 + output.toStdString() + child.readAllStandardError().toStdString());
    return seconds;
}

bool benchProgram(const TProgram &program, const TProgram &hello, const TProgram &latinHello,
                  const QString &configHome)
{
    std::printf("%s: from process launch to its %s painted, %d runs\n", program.name, program.window, Runs);
    std::vector<double> latin;
    const auto [ours, peer] = bench::alternateMeasured(
        Runs, [&] { return launch(program, configHome); },
        [&] {
            latin.push_back(launch(latinHello, configHome));
            return launch(hello, configHome);
        });
    latin.erase(latin.begin());   // the warm-up run
    const bench::Figures latinFigures = bench::figuresOf(latin);
    bench::printFigures(program.name, ours);
    bench::printFigures(hello.name, peer);
    bench::printFigures(latinHello.name, latinFigures);
    std::printf("  %-44s %6.2f   (for information)\n", (std::string(program.name) + " / " + latinHello.name).c_str(),
                ours.median / latinFigures.median);
    return bench::checkRatio((std::string(program.name) + " / " + hello.name).c_str(), ours.median / peer.median,
                             Target);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString configHome = dir.filePath(QStringLiteral("config"));
    const TProgram hello{"hello-world", QStringLiteral(SITEWICK_HELLO), {}, "QLabel"};
    const TProgram latinHello{"Latin hello-world", QStringLiteral(SITEWICK_HELLO), {QStringLiteral("--latin")}, "QLabel"};
    try {
        bool met = benchProgram({"writer", QStringLiteral(SITEWICK_WRITER), {}, "TFormWriterSelectProject"}, hello,
                                latinHello, configHome);
        met = benchProgram({"producer", QStringLiteral(SITEWICK_PRODUCER), {}, "TFormMain"}, hello, latinHello,
                           configHome)
              && met;
        return met ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

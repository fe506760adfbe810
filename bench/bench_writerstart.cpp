// How long the writer takes to come up: from the start of its process to the project chooser
// on screen, and to the sample project's input frames on screen after it was chosen. The
// benchmark starts itself several times as a child that builds the main window as the writer
// does and drives the chooser at once; the parent times each child from its launch (program
// loading included) to the lines the child prints at those two moments, and reports the median
// and the best run. The web view plays no part: it is made only when its tab is shown.
#include "common/Tconfig.h"
#include "platform/QtTranslation.h"
#include "writer/UnitFormWriterMain.h"
#include "writer/UnitFormWriterSelectProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *ChildFlag = "--child";
const int Runs = 7;
const double TargetMs = 300;

// In the child: notes the first paint of the chooser (then chooses the sample project) and the
// first paint of the first input frame (then ends the program).
class TStartWatch : public QObject
{
public:
    explicit TStartWatch(QString project)
        : FProject(std::move(project))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (auto *chooser = qobject_cast<TFormWriterSelectProject *>(watched); chooser && !FChooserSeen) {
            FChooserSeen = true;
            std::printf("chooser\n");
            std::fflush(stdout);
            QTimer::singleShot(0, chooser, [chooser, path = FProject] {
                chooser->EditPath->setText(path);
                chooser->BtnOk->click();
            });
        } else if (FChooserSeen && !FFramesSeen && watched->objectName() == QLatin1String("Frame0")) {
            FFramesSeen = true;
            std::printf("frames\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QString FProject;
    bool FChooserSeen = false;
    bool FFramesSeen = false;
};

int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sitewick Writer"));
    InstallQtTranslation(app);
    TStartWatch watch(QStringLiteral(SITEWICK_SAMPLE_PROJECT));
    app.installEventFilter(&watch);
    TFormWriterMain window;
    window.show();
    return QApplication::exec();
}

struct Timing {
    double chooserMs = -1;
    double framesMs = -1;
    QByteArray errors;   // what the child wrote to its error channel
};

// One child from launch to exit; negative times for moments it never reached.
Timing runOnce(const QString &program, const QString &configHome)
{
    Timing timing;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A settings folder of its own: the real settings are never read or written, and the first
    // start always shows the chooser.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);

    QElapsedTimer clock;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line == "chooser")
                timing.chooserMs = now;
            else if (line == "frames")
                timing.framesMs = now;
        }
    });
    clock.start();
    child.start(program, {QString::fromLatin1(ChildFlag)});
    if (!child.waitForFinished(60000))
        child.kill();
    timing.errors = child.readAllStandardError();
    return timing;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir configHome;
    std::vector<double> chooser;
    std::vector<double> frames;
    for (int i = 0; i < Runs; ++i) {
        QDir(configHome.path()).removeRecursively();
        const Timing timing = runOnce(QCoreApplication::applicationFilePath(), configHome.path());
        if (timing.chooserMs < 0 || timing.framesMs < 0) {
            std::fprintf(stderr, "run %d: the writer did not reach %s\n%s", i + 1,
                         timing.chooserMs < 0 ? "the chooser" : "the frames", timing.errors.constData());
            return 1;
        }
        chooser.push_back(timing.chooserMs);
        frames.push_back(timing.framesMs);
    }

    const double chooserMedian = median(chooser);
    const double framesMedian = median(frames);
    std::printf("writer start, %d runs (median, best), from process launch:\n", Runs);
    std::printf("  to the project chooser shown:        %7.1f ms  %7.1f ms\n", chooserMedian,
                *std::min_element(chooser.begin(), chooser.end()));
    std::printf("  to the sample project's frames shown: %7.1f ms  %7.1f ms\n", framesMedian,
                *std::min_element(frames.begin(), frames.end()));
    const bool met = chooserMedian < TargetMs && framesMedian < TargetMs;
    std::printf("  target, both medians under %.0f ms: %s\n", TargetMs, met ? "met" : "NOT met");
    return 0;
}

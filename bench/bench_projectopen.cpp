// How long opening a project of 500 and of 5,000 input items takes until its frames are on
// screen, in the writer (chosen in the project chooser) and in the producer (opened, then the
// input page shown). Each open runs in a child process of this benchmark that builds the main
// window as the program does and drives it like a user; the child times from the user's action
// to the end of the first paint that shows the frames and reports the time and the number of
// frames made. The two sizes alternate; ten times the items must cost at most twelve times the
// time. The times themselves depend on the machine and are printed for information only.
#include "BenchSupport.h"

#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "platform/text/DateTime.h"
#include "platform/forms/QtTranslation.h"
#include "producer/UnitFormMain.h"
#include "project/TProject.h"
#include "writer/UnitFormWriterMain.h"
#include "writer/UnitFormWriterSelectProject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

const char *ChildFlag = "--child";
constexpr int Runs = 5;
constexpr int SmallCount = 500;
constexpr int LargeCount = 5000;
constexpr double GrowthTarget = 12;

// A project whose items cycle through every kind, as a large form would mix them.
void writeProject(const QString &path, int count)
{
    TProject project;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TInputBase> item;
        switch (i % 5) {
        case 0: item = std::make_unique<TInputEdit>(); break;
        case 1: item = std::make_unique<TInputMemo>(); break;
        case 2: item = std::make_unique<TInputDateTime>(); break;
        case 3: {
            auto pullDown = std::make_unique<TInputComboBox>();
            for (int c = 0; c < 3; ++c)
                pullDown->FItems->FElements.push_back(
                    std::make_unique<TInputComboBoxItem>(QStringLiteral("選択%1").arg(c), QString::number(c)));
            item = std::move(pullDown);
            break;
        }
        default: item = std::make_unique<TInputImage>(); break;
        }
        item->SetName(QStringLiteral("item%1").arg(i));
        item->SetCaption(QStringLiteral("項目 %1").arg(i));
        project.InputItems.FElements.push_back(std::move(item));
    }
    project.HtmlTemplates.FElements.push_back(
        std::make_unique<THtmlTemplate>(QStringLiteral("ページ"), 0, QStringLiteral("<p><#p name=item0></p>")));
    project.SaveToFile(path);
}

// In the child: starts the open once the window the user acts in is painted, and reports when
// the first frame has been painted (the paint of the whole window done) and how many frames exist.
class TOpenWatch : public QObject
{
public:
    TOpenWatch(QWidget *window, const char *startWindowClass, std::function<void()> open)
        : FWindow(window), FStartWindowClass(startWindowClass), FOpen(std::move(open))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (!FStarted && watched->inherits(FStartWindowClass)) {
            FStarted = true;
            QTimer::singleShot(0, this, [this] {
                FClock.start();
                FOpen();
            });
        } else if (FStarted && !FDone && watched->objectName() == QLatin1String("Frame0")) {
            FDone = true;
            QTimer::singleShot(0, this, [this] {
                const double ms = double(FClock.nsecsElapsed()) / 1e6;
                const qsizetype frames = FWindow->findChildren<QFrame *>(QRegularExpression(QStringLiteral("^Frame\\d+$"))).size();
                std::printf("open %.3f %lld\n", ms, static_cast<long long>(frames));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget *FWindow;
    const char *FStartWindowClass;
    std::function<void()> FOpen;
    QElapsedTimer FClock;
    bool FStarted = false;
    bool FDone = false;
};

int runChild(int argc, char *argv[])
{
    const bool writer = std::strcmp(argv[2], "writer") == 0;
    const QString project = QString::fromLocal8Bit(argv[3]);
    // As the programs' main does.
    ReadLocalTimeZoneOnce();
    QApplication app(argc, argv);
    QApplication::setApplicationName(writer ? QStringLiteral("Sitewick Writer") : QStringLiteral("Sitewick Producer"));
    InstallQtTranslation(app);
    std::unique_ptr<QWidget> window;
    std::unique_ptr<TOpenWatch> watch;
    if (writer) {
        // The writer shows its chooser at the first start; the user enters the path and clicks OK.
        auto *main = new TFormWriterMain;
        window.reset(main);
        watch = std::make_unique<TOpenWatch>(main, "TFormWriterSelectProject", [main, project] {
            auto *chooser = main->findChild<TFormWriterSelectProject *>();
            chooser->EditPath->setText(project);
            chooser->BtnOk->click();
        });
    } else {
        // The producer opens the file chosen in its open dialog; the user turns to the input page.
        auto *main = new TFormMain;
        window.reset(main);
        watch = std::make_unique<TOpenWatch>(main, "TFormMain", [main, project] {
            main->OpenProject(project);
            main->PageControlMain->setCurrentWidget(main->TabSheetWriter);
        });
    }
    app.installEventFilter(watch.get());
    window->show();
    const int result = QApplication::exec();
    app.removeEventFilter(watch.get());
    return result;
}

// Milliseconds of one open in a child, after checking that it made one frame per item.
double openOnce(const char *program, const QString &project, int count, const QString &configHome)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings of its own: the first start of the writer shows its chooser, nothing is reopened.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    child.setProcessEnvironment(env);
    QDir(configHome).removeRecursively();
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildFlag), QString::fromLatin1(program), project});
    if (!child.waitForFinished(600000))
        child.kill();
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3 || fields[0] != "open")
        throw std::runtime_error(std::string(program) + " did not show the frames:\n"
                                 + child.readAllStandardError().toStdString());
    if (fields[2].toInt() != count)
        throw std::runtime_error(std::string(program) + " made " + fields[2].toStdString() + " frames for "
                                 + std::to_string(count) + " items");
    return fields[1].toDouble() / 1000;
}

bool benchProgram(const char *program, const QString &small, const QString &large, const QString &configHome)
{
    std::printf("%s: from opening the project to its frames painted, %d runs\n", program, Runs);
    const auto [largeFigures, smallFigures] = bench::alternateMeasured(
        Runs, [&] { return openOnce(program, large, LargeCount, configHome); },
        [&] { return openOnce(program, small, SmallCount, configHome); });
    bench::printFigures("500 items", smallFigures);
    bench::printFigures("5,000 items", largeFigures);
    return bench::checkRatio("5,000 items / 500 items", largeFigures.median / smallFigures.median, GrowthTarget);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], ChildFlag) == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.QB"));
    const QString large = dir.filePath(QStringLiteral("large.QB"));
    const QString configHome = dir.filePath(QStringLiteral("config"));
    try {
        writeProject(small, SmallCount);
        writeProject(large, LargeCount);
        bool met = benchProgram("writer", small, large, configHome);
        met = benchProgram("producer", small, large, configHome) && met;
        return met ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

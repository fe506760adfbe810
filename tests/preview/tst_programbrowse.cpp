// The browse tab of the preview in the real programs, started as a user starts them: as the
// current user, with no sandbox setting of the browser engine in their environment, on an X
// desktop with a window manager, driven by real keys and clicks (xdotool). Where the engine
// cannot start, the program must keep running and say why in the tab.

#include "support/TestDesktop.h"
#include "support/UserNamespace.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString MsgBrowseAsRoot = QStringLiteral(
    "ページを表示できません。管理者(root)として実行しているため、ブラウザーの安全機構(サンドボックス)が使えません。"
    "一般ユーザーで起動すれば表示できます。ソースの表示、保存、FTPアップロードはこれまでどおり使えます。");
const QString MsgBrowseNoSandbox = QStringLiteral(
    "ページを表示できません。このシステムではブラウザーの安全機構(サンドボックス)が使えません。"
    "ソースの表示、保存、FTPアップロードはこれまでどおり使えます。");

constexpr int StepTimeout = 30000;
// The exit status of a program whose start in a user namespace of its own failed.
constexpr int NoNamespaceStatus = 111;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

// Runs xdotool with `arguments`; false when it fails or takes too long. Its output goes to `output`.
bool xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(StepTimeout)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The first visible window of `pid` whose title matches `pattern`, waiting for it to appear;
// empty when none came.
QString waitForWindow(qint64 pid, const QString &pattern)
{
    QByteArray found;
    xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--all"), QStringLiteral("--pid"),
             QString::number(pid), QStringLiteral("--name"), pattern},
            &found);
    return QString::fromLatin1(found.split('\n').value(0).trimmed());
}

QSize windowSize(const QString &window)
{
    QByteArray shell;
    xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &shell);
    QSize size;
    for (const QByteArray &line : shell.split('\n')) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

bool activate(const QString &window)
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

// Clicks `window` at `position` within it.
bool click(const QString &window, QPoint position)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(position.x()),
                    QString::number(position.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool keys(const QStringList &names)
{
    return names.isEmpty() || xdotool(QStringList{QStringLiteral("key")} + names);
}

QString describe(QProcess &program)
{
    return QStringLiteral("the program ended %1 %2:\n%3")
        .arg(program.exitStatus() == QProcess::CrashExit ? QStringLiteral("by signal") : QStringLiteral("with status"))
        .arg(program.exitCode())
        .arg(QString::fromLocal8Bit(program.readAllStandardError().right(4000)));
}

} // namespace

class TestProgramBrowse : public QObject
{
    Q_OBJECT

private slots:
    void browseTabKeepsTheProgramRunning_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("keysToPreview");
        QTest::addColumn<QPoint>("previewFromBottomRight");
        QTest::addColumn<bool>("noUserNamespaces");
        // The preview button stands at the right end of the panel below the input fields: in
        // the writer above its status bar, in the producer on its input page ("入力(&0)").
        const QString writer = QStringLiteral(SITEWICK_WRITER_PROGRAM);
        const QString producer = QStringLiteral(SITEWICK_PRODUCER_PROGRAM);
        QTest::newRow("writer") << writer << QStringList() << QPoint(50, 48) << false;
        QTest::newRow("producer") << producer << QStringList{QStringLiteral("alt+0")} << QPoint(50, 26) << false;
        // A user (not root) on a system that gives no user namespaces: the engine would find
        // no sandbox to use.
        QTest::newRow("writer without user namespaces") << writer << QStringList() << QPoint(50, 48) << true;
    }

    void browseTabKeepsTheProgramRunning()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, keysToPreview);
        QFETCH(QPoint, previewFromBottomRight);
        QFETCH(bool, noUserNamespaces);
        if (!noUserNamespaces && ::geteuid() != 0)
            QSKIP("for a user other than root the engine can have its sandbox and renders the page");
        const QString expected = noUserNamespaces ? MsgBrowseNoSandbox : MsgBrowseAsRoot;

        // A project of one template and no input items, reopened at start as the settings say.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString project = folder.filePath(QStringLiteral("browse.qb"));
        writeFile(project, "[InputItem]\r\nCount=0\r\n\r\n[HtmlTemplate]\r\nCount=1\r\n\r\n[HtmlTemplate_0]\r\nName=page\r\n"
                           "CharCode=0\r\nHtml="
                               + QByteArray("<html><body><p>page</p></body></html>").toBase64() + "\r\n\r\n");
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("config/Quillbay")));
        const QByteArray settings = "[HISTORY]\r\nCount=1\r\n0=" + QFile::encodeName(project)
            + "\r\n\r\n[OPENPROJECT]\r\nIsOpenLastProject=1\r\n\r\n";
        writeFile(folder.filePath(QStringLiteral("config/Quillbay/writer.INI")), settings);
        writeFile(folder.filePath(QStringLiteral("config/Quillbay/producer.INI")), settings);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        QProcess running;
        running.setProcessEnvironment(environment);
        if (noUserNamespaces) {
            // The program runs as user 1000 in a user namespace of its own, in which no further
            // user namespace may be made: as on a system that has them turned off.
            const TUserNamespace own(1000);
            running.setChildProcessModifier([own] {
                if (!own.Enter() || !TUserNamespace::ForbidFurther())
                    ::_exit(NoNamespaceStatus);
            });
        }
        QGuiApplication::clipboard()->clear();
        running.start(program, {});
        QVERIFY2(running.waitForStarted(), qPrintable(running.errorString()));

        const QString main = waitForWindow(running.processId(), QStringLiteral("browse\\.qb"));
        if (main.isEmpty() && running.state() == QProcess::NotRunning && running.exitCode() == NoNamespaceStatus)
            QSKIP("this system gives this user no user namespace at all");
        QVERIFY2(!main.isEmpty(), qPrintable(QStringLiteral("no main window; ") + describe(running)));
        QVERIFY(activate(main));
        QVERIFY(keys(keysToPreview));
        const QSize mainSize = windowSize(main);
        QVERIFY(click(main, QPoint(mainSize.width(), mainSize.height()) - previewFromBottomRight));

        const QString preview = waitForWindow(running.processId(), QStringLiteral("HTMLプレビュー"));
        QVERIFY2(!preview.isEmpty(), qPrintable(QStringLiteral("no preview window; ") + describe(running)));
        QVERIFY(activate(preview));
        QVERIFY(keys({QStringLiteral("alt+2")}));

        // The reason is copied out of the tab as a user would: click into it, select all, copy.
        const QSize previewSize = windowSize(preview);
        QVERIFY(click(preview, QPoint(previewSize.width() / 2, previewSize.height() / 2)));
        QVERIFY(keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}));
        QElapsedTimer waited;
        waited.start();
        while (QGuiApplication::clipboard()->text() != expected && waited.elapsed() < StepTimeout) {
            QVERIFY2(running.state() == QProcess::Running, qPrintable(describe(running)));
            QTest::qWait(100);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(running.state(), QProcess::Running);

        // The program goes on as before: the preview closes and the program ends normally.
        QVERIFY(keys({QStringLiteral("Escape")}));
        QVERIFY(activate(main));
        QVERIFY(keys({QStringLiteral("alt+F4")}));
        QVERIFY2(running.waitForFinished(StepTimeout), "the program did not end when its window was closed");
        QVERIFY2(running.exitStatus() == QProcess::NormalExit && running.exitCode() == 0, qPrintable(describe(running)));
    }
};

SITEWICK_DESKTOP_TEST_MAIN(TestProgramBrowse)
#include "tst_programbrowse.moc"

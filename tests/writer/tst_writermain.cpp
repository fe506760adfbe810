/*
 * Tests the writer's main window end to end: how it starts against a settings file, opening
 * projects through the modal project chooser, the preview, general settings, help, and what it
 * saves at exit. A temporary sandbox holds both the settings folder, reached by redirecting
 * XDG_CONFIG_HOME, and small project files generated in the writer's INI layout. Modal dialogs are
 * answered by TModalWatch, which polls for the active modal widget. TScriptedUiService records
 * messages, help and error calls and hands out queued file paths. startCancelling and
 * openThroughChooser bring a window to a known state, and cleanup deletes the settings folder
 * after each test.
 */
#include "writer/UnitFormWriterMain.h"

#include "common/ScopedEnv.h"
#include "common/Tconfig.h"
#include "common/UnitFormWriterConfigGenera.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"
#include "platform/forms/TFormUtils.h"
#include "preview/UnitFormHtmlPreview.h"
#include "platform/text/MemIniFile.h"
#include "project/TProject.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUiService.h"
#include "writer/UnitFormWriterSelectProject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// The application name set in initTestCase and the caption of a window with no project; an open
// project adds " - " and the file name, as in "Sitewick Writer - a.QB".
const QString Title = QStringLiteral("Sitewick Writer");

// Runs `act` on every modal window of type W that comes up while the watch lives; `act` must
// close it. Unlike a one-shot driver it also serves to show that no such window came.
template <typename W>
class TModalWatch
{
public:
    // A zero-interval timer fires on every event-loop pass, including inside the nested loop of a
    // modal exec, so the check runs while the dialog blocks the caller. The timer is a member, so
    // polling stops when the watch is destroyed.
    explicit TModalWatch(std::function<void(W *)> act)
        : FAct(std::move(act))
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // qobject_cast gives null for a modal widget of another type, so other dialogs are
            // left alone.
            auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
            // The action may run the event loop, for example by clicking OK, and the timer fires
            // again while the same window is still modal. Comparing with FHandling keeps that
            // window from being counted and handled twice.
            if (window && window != FHandling) {
                FHandling = window;
                ++FCount;
                FAct(window);
                FHandling = nullptr;
            }
        });
        FTimer.start();
    }

    // Only windows seen while the watch lived and an event loop ran are counted, so zero proves
    // absence only after the code under test has had its turn.
    int Count() const { return FCount; }

private:
    QTimer FTimer;
    std::function<void(W *)> FAct;
    W *FHandling = nullptr;
    int FCount = 0;
};

// Item texts in row order, used to check which history paths the chooser offers.
QStringList listed(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Template names in combo order; the list is empty when the project has none.
QStringList templatesOf(const TFormWriterMain &window)
{
    QStringList names;
    for (int i = 0; i < window.ComboBoxPreviewTemplate->count(); ++i)
        names << window.ComboBoxPreviewTemplate->itemText(i);
    return names;
}

// The input frames on screen, in order.
QList<QFrame *> framesOf(const TFormWriterMain &window)
{
    // Anchored so only names like Frame0 or Frame12 match, and direct children only, so widgets
    // named alike inside a frame are not counted.
    static const QRegularExpression frameName(QStringLiteral("^Frame\\d+$"));
    return window.FrameInputItemList().findChildren<QFrame *>(frameName, Qt::FindDirectChildrenOnly);
}

// name goes to Name= and, for the first item, into every template's tag; caption goes to Caption=.
struct TItemSpec {
    QString name;
    QString caption;
};

// A project file of one-line items and UTF-8 templates, as the producer writes it.
QByteArray projectBytes(const QList<TItemSpec> &items, const QStringList &templates)
{
    // CRLF lines: an [InputItem] section holding Count, then one zero-based section per item. Two
    // items give Count=2 and the sections InputItem0 and InputItem1.
    QByteArray text = "[InputItem]\r\nCount=" + QByteArray::number(items.size()) + "\r\n\r\n";
    for (int i = 0; i < items.size(); ++i) {
        // Every item gets the same fixed settings, so items differ only in name and caption.
        text += "[InputItem" + QByteArray::number(i) + "]\r\nName=" + items[i].name.toUtf8()
              + "\r\nCaption=" + items[i].caption.toUtf8()
              + "\r\nInputType=0\r\nBlankValue=\r\nAllowHtmlTag=0\r\nMaxLength=0\r\nRequired=0\r\n"
                "NumbersOnly=0\r\n\r\n";
    }
    // Templates follow the same pattern, but their sections are named with an underscore, such as
    // HtmlTemplate_0.
    text += "[HtmlTemplate]\r\nCount=" + QByteArray::number(templates.size()) + "\r\n\r\n";
    for (int i = 0; i < templates.size(); ++i) {
        // Each template is one paragraph whose tag names the first item, or "x" when there are no
        // items; the HTML is stored base64-encoded.
        const QByteArray html = "<p><#p name=" + (items.isEmpty() ? QByteArray("x") : items[0].name.toUtf8())
                              + "></p>\r\n";
        text += "[HtmlTemplate_" + QByteArray::number(i) + "]\r\nName=" + templates[i].toUtf8()
              + "\r\nCharCode=0\r\nHtml=" + html.toBase64() + "\r\n\r\n";
    }
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    // Comparing the written count with the size makes a short write fail the test.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An empty array when the file cannot be opened, so missing output shows up in the later
    // contains checks.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each private slot is a test; initTestCase runs once before them and cleanup after each one,
// including each data row.
class TestWriterMain : public QObject
{
    Q_OBJECT

private:
    // The sandbox holds the settings folder and the project files, and is removed with its
    // contents when the test object goes.
    QTemporaryDir FSandbox;
    ScopedEnv FEnv;
    // Checked in initTestCase to lie inside the sandbox, so no test touches the user's real
    // settings.
    QString FIniFileName;
    QString FProjectA;   // items a1, a2; templates "A-1", "A-2"
    QString FProjectB;   // item b1; template "B-1"
    QString FProjectNoTemplates;

    // The settings file a start finds, written before the window is made. Bounds, when given,
    // are in the file whatever the option says, as an earlier save with the option on left them.
    void writeSettings(const QStringList &history, bool openLast, bool saveWindowState = false,
                       const QRect &bounds = {})
    {
        TWriterConfig config;
        config.History.AddStrings(history);
        config.IsOpenLastProject = openLast;
        // Bounds are saved only with the option on, so the option is forced on to get them into
        // the file. The flag is then set back below.
        config.IsSaveWindowState = saveWindowState || !bounds.isNull();
        config.X = bounds.x();
        config.Y = bounds.y();
        config.Width = bounds.width();
        config.Height = bounds.height();
        config.SaveToFile();
        QVERIFY(QFileInfo::exists(FIniFileName));
        // Only the flag is rewritten, leaving the bounds in place. With bounds (31, 42, 503, 357)
        // and the option off, the file first gets flag true with those bounds, then flag false.
        if (config.IsSaveWindowState != saveWindowState) {
            TMemIniFile ini(FIniFileName);
            ini.WriteBool(QStringLiteral("WINDOW"), QStringLiteral("IsSaveWindowState"), saveWindowState);
            ini.UpdateFile();
        }
    }

    // The position and inner size of a window that restores no bounds; leaves no settings
    // file behind.
    QRect designBounds()
    {
        QRect bounds;
        {
            // Built without being shown, so no start-up runs and no bounds are restored. It is
            // destroyed inside the block, and cleanup then removes whatever its exit wrote.
            TFormWriterMain probe;
            bounds = QRect(probe.pos(), probe.size());
        }
        cleanup();
        return bounds;
    }

    // What the settings file says now.
    static std::unique_ptr<TWriterConfig> storedSettings()
    {
        auto config = std::make_unique<TWriterConfig>();
        // Reads the file afresh, independent of any window's settings in memory.
        config->LoadFromFile();
        return config;
    }

    // Opens `path` through the chooser as the user does: Ctrl+O in the window, browse, OK.
    static void openThroughChooser(TScriptedUiService &ui, TFormWriterMain &window, const QString &path)
    {
        // The scripted service hands this path out when the chooser's browse action asks for a
        // file.
        ui.QueueFile(path);
        TModalWatch<TFormWriterSelectProject> watch([](TFormWriterSelectProject *chooser) {
            chooser->EditPathButton()->trigger();
            chooser->BtnOk->click();
        });
        // The offscreen desktop hands the keyboard back only when asked, after a dialog.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The chooser runs modally inside this call, so the watch has acted before it returns and
        // the count can be checked at once.
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(watch.Count(), 1);
    }

    // A shown window whose start-up has run; a chooser at start is cancelled.
    static std::unique_ptr<TFormWriterMain> startCancelling(int *choosersShown = nullptr)
    {
        // Every chooser shown during start-up is rejected; the watch lives until the function
        // returns.
        TModalWatch<TFormWriterSelectProject> watch([](TFormWriterSelectProject *chooser) { chooser->reject(); });
        auto window = std::make_unique<TFormWriterMain>();
        window->show();
        // Returns null rather than failing, so each caller checks the result with QVERIFY.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        // The start-up runs from the event loop right after the show; give it its turn.
        QTest::qWait(50);
        // The offscreen desktop hands the keyboard back only when asked, after a dialog.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        // Read before the watch is destroyed on return.
        if (choosersShown)
            *choosersShown = watch.Count();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FSandbox.isValid());
        // Sends the settings file into the sandbox for the whole run.
        FEnv.Set("XDG_CONFIG_HOME", QFile::encodeName(FSandbox.filePath("config")));
        QApplication::setApplicationName(Title);
        FIniFileName = TWriterConfig().GetIniFileName();
        QCOMPARE(FIniFileName, FSandbox.filePath("config/Quillbay/writer_tst_writermain.INI"));

        // The project files are written once and shared by all tests, which only read them.
        QVERIFY(QDir().mkpath(FSandbox.filePath("projects")));
        FProjectA = FSandbox.filePath("projects/a.QB");
        FProjectB = FSandbox.filePath("projects/b.QB");
        FProjectNoTemplates = FSandbox.filePath("projects/empty.QB");
        // A has two items and two templates, B has one of each, and the empty project has one item
        // and no templates.
        writeFile(FProjectA, projectBytes({{"a1", "エー1"}, {"a2", "エー2"}}, {"A-1", "A-2"}));
        writeFile(FProjectB, projectBytes({{"b1", "ビー1"}}, {"B-1"}));
        writeFile(FProjectNoTemplates, projectBytes({{"n1", "エヌ1"}}, {}));
    }

    // Any window that is destroyed writes settings, so deleting the folder makes each test start
    // as a first start unless it writes a file itself.
    void cleanup()
    {
        QDir(FSandbox.filePath("config")).removeRecursively();
    }

    // The window is never shown here, so only its built structure is checked, not its start-up.
    void layout()
    {
        TScriptedUiService ui;
        TFormWriterMain window;
        QCOMPARE(window.windowTitle(), Title);
        QCOMPARE(window.ActionFileOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(window.MainMenu1->actions().size(), 3);
        QCOMPARE(window.MenuFile->actions(), QList<QAction *>{window.ActionFileOpen});
        QCOMPARE(window.MenuConfig->actions(), QList<QAction *>{window.ActionConfigGeneral});
        QCOMPARE(window.MenuHelp->actions(), QList<QAction *>{window.ActionHelpHelp});
        QCOMPARE(window.ToolBar1->actions(), QList<QAction *>{window.ActionFileOpen});
        QCOMPARE(window.BtnInputPrevviewShow->text(), QStringLiteral("プレビュー"));
        QVERIFY(!window.ComboBoxPreviewTemplate->isEditable());
        QCOMPARE(window.FrameInputItemList().parentWidget(), window.ScrollBoxItems->widget());
        // Constructing the window gave the UI service the program's help file.
        QCOMPARE(ui.HelpFile(), TUiService::ProgramHelpFile());
    }

    // No settings file: the window keeps its design bounds and the chooser comes up at once;
    // cancelled, the window stays empty and the preview refuses.
    void firstStart()
    {
        TScriptedUiService ui;
        // Relies on cleanup having removed any earlier file.
        QVERIFY(!QFileInfo::exists(FIniFileName));
        int choosers = 0;
        // Taken first, since designBounds also deletes the settings file that its probe leaves.
        const QRect design = designBounds();
        auto window = startCancelling(&choosers);
        QVERIFY(window);
        QCOMPARE(choosers, 1);
        QCOMPARE(QRect(window->pos(), window->size()), design);
        QCOMPARE(window->windowTitle(), Title);
        QVERIFY(framesOf(*window).isEmpty());
        // With no frames the list has no height.
        QCOMPARE(window->FrameInputItemList().height(), 0);
        QCOMPARE(window->ComboBoxPreviewTemplate->count(), 0);
        // Start-up made no message, help or error calls.
        QVERIFY(ui.Calls().empty());

        // With no template chosen, the preview shows one message instead of opening.
        window->BtnInputPrevviewShow->click();
        QCOMPARE(ui.Messages(), QStringList{QStringLiteral("テンプレートが選択されていません。")});
    }

    void startUp_data()
    {
        QTest::addColumn<bool>("openLast");
        QTest::addColumn<bool>("deleteRecent");   // the most recent project is gone
        QTest::addColumn<bool>("chooser");
        // With the option off the chooser comes up whatever the history holds.
        QTest::newRow("option off") << false << false << true;
        QTest::newRow("option on, most recent present") << true << false << false;
        // The most recent path is gone, so the chooser comes up; both paths are still offered.
        QTest::newRow("option on, most recent deleted, older present") << true << true << true;
    }

    void startUp()
    {
        QFETCH(bool, openLast);
        QFETCH(bool, deleteRecent);
        QFETCH(bool, chooser);
        // recent is a copy of B, so opening it gives one frame and the template B-1.
        const QString recent = FSandbox.filePath("projects/recent.QB");
        QFile::copy(FProjectB, recent);
        // History is most recent first.
        writeSettings({recent, FProjectA}, openLast);
        if (deleteRecent)
            QVERIFY(QFile::remove(recent));
        TScriptedUiService ui;

        QStringList offered;
        TModalWatch<TFormWriterSelectProject> watch([&](TFormWriterSelectProject *dialog) {
            offered = listed(dialog->ListBoxProject);
            dialog->reject();
        });
        auto window = std::make_unique<TFormWriterMain>();
        window->show();
        if (chooser) {
            // Retried because start-up runs from the event loop after the show.
            QTRY_COMPARE(watch.Count(), 1);
            QCOMPARE(offered, (QStringList{recent, FProjectA}));
            QCOMPARE(window->windowTitle(), Title);
            QVERIFY(framesOf(*window).isEmpty());
        } else {
            QTRY_COMPARE(window->windowTitle(), Title + QStringLiteral(" - recent.QB"));
            QCOMPARE(framesOf(*window).size(), 1);
            QCOMPARE(templatesOf(*window), QStringList{QStringLiteral("B-1")});
            // Gives a late chooser its chance before the count of zero is taken as proof.
            QTest::qWait(50);
            QCOMPARE(watch.Count(), 0);
        }
        // History is unchanged in every row, even with a deleted path still listed.
        QCOMPARE(window->Config().History.GetStrings(), (QStringList{recent, FProjectA}));
        QVERIFY(ui.Calls().empty());
        // QFile::copy does not overwrite, so the copy is removed for the next row to make it
        // afresh.
        QFile::remove(recent);
    }

    void restoreBounds_data()
    {
        QTest::addColumn<bool>("saveWindowState");
        QTest::newRow("option on") << true;
        QTest::newRow("option off: the stored bounds are not used") << false;
    }

    void restoreBounds()
    {
        QFETCH(bool, saveWindowState);
        // Compared below with frameGeometry, so the stored values are outer frame bounds, while
        // design is the inner position and size.
        const QRect stored(31, 42, 503, 357);
        const QRect design = designBounds();
        // With the option off the bounds of an earlier save stay in the file, unread.
        writeSettings({}, false, saveWindowState, stored);
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        if (saveWindowState)
            QCOMPARE(window->frameGeometry(), stored);
        else
            QCOMPARE(QRect(window->pos(), window->size()), design);
        QVERIFY(!window->isMaximized());
    }

    // Opening through the chooser shows the project; a second project replaces frames and
    // templates and goes to the top of the history.
    void openProjects()
    {
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);

        openThroughChooser(ui, *window, FProjectA);
        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - a.QB"));
        QList<QFrame *> frames = framesOf(*window);
        QCOMPARE(frames.size(), 2);
        // Frame names restart at Frame0 in a new project.
        QCOMPARE(frames[0]->objectName(), QStringLiteral("Frame0"));
        QCOMPARE(templatesOf(*window), (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2")}));
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 0);
        QCOMPARE(window->Config().History.GetStrings(), QStringList{FProjectA});
        QVERIFY(window->FrameInputItemList().isVisible());
        // Retried because the frames may become visible only after further events.
        QTRY_VERIFY(frames[0]->isVisible() && frames[1]->isVisible());

        window->ComboBoxPreviewTemplate->setCurrentIndex(1);
        // Typed text, to show below that it is not carried into the next project.
        frames[0]->findChild<QLineEdit *>()->setText(QStringLiteral("typed for A"));

        openThroughChooser(ui, *window, FProjectB);
        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - b.QB"));
        frames = framesOf(*window);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0]->objectName(), QStringLiteral("Frame0"));
        // Frames are built new for B, so the typed text is gone.
        QVERIFY(frames[0]->findChild<QLineEdit *>()->text().isEmpty());
        QCOMPARE(templatesOf(*window), QStringList{QStringLiteral("B-1")});
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 0);
        QCOMPARE(window->Config().History.GetStrings(), (QStringList{FProjectB, FProjectA}));

        // The same project again: fresh frames, the first template chosen, history order kept.
        openThroughChooser(ui, *window, FProjectA);
        QCOMPARE(framesOf(*window).size(), 2);
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 0);
        // Reopening moves A to the top without a duplicate entry.
        QCOMPARE(window->Config().History.GetStrings(), (QStringList{FProjectA, FProjectB}));
        QVERIFY(ui.Messages().isEmpty());
    }

    // The tool button and the menu entry run the same chooser.
    void openCommands()
    {
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        TModalWatch<TFormWriterSelectProject> watch([](TFormWriterSelectProject *chooser) { chooser->reject(); });
        // The toolbar's button for the open action, so a real click is tested, not just the
        // action.
        auto *toolButton = qobject_cast<QToolButton *>(window->ToolBar1->widgetForAction(window->ActionFileOpen));
        QVERIFY(toolButton);
        toolButton->click();
        QCOMPARE(watch.Count(), 1);
        window->MenuFile->actions().front()->trigger();
        QCOMPARE(watch.Count(), 2);
    }

    void cancelKeepsProject()
    {
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        openThroughChooser(ui, *window, FProjectA);
        const QList<QFrame *> frames = framesOf(*window);
        frames[1]->findChild<QLineEdit *>()->setText(QStringLiteral("kept"));
        window->ComboBoxPreviewTemplate->setCurrentIndex(1);

        // Even a path chosen in the chooser is dropped by Cancel.
        ui.QueueFile(FProjectB);
        TModalWatch<TFormWriterSelectProject> watch([](TFormWriterSelectProject *chooser) {
            chooser->EditPathButton()->trigger();
            chooser->BtnCancel->click();
        });
        window->ActionFileOpen->trigger();
        QCOMPARE(watch.Count(), 1);

        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - a.QB"));
        // The same frame pointers, so the frames were not rebuilt.
        QCOMPARE(framesOf(*window), frames);
        QCOMPARE(frames[1]->findChild<QLineEdit *>()->text(), QStringLiteral("kept"));
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 1);
        QCOMPARE(window->Config().History.GetStrings(), QStringList{FProjectA});
    }

    // A file that cannot be read leaves the open project, its caption and its history alone.
    void failedOpenKeepsProject()
    {
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        openThroughChooser(ui, *window, FProjectA);
        const QList<QFrame *> frames = framesOf(*window);

        // A folder with a project name, so reading it fails.
        const QString unreadable = FSandbox.filePath("projects/folder.QB");
        QVERIFY(QDir().mkpath(unreadable));
        // OpenProject throws, and the window state checked below stays as it was.
        QVERIFY_THROWS_EXCEPTION(Exception, window->OpenProject(unreadable));

        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - a.QB"));
        QCOMPARE(framesOf(*window), frames);
        QCOMPARE(templatesOf(*window), (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2")}));
        QCOMPARE(window->Config().History.GetStrings(), QStringList{FProjectA});
        // The project data in memory is also that of A.
        QCOMPARE(window->Project().InputItems.Count(), 2);
    }

    void projectWithoutTemplates()
    {
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        openThroughChooser(ui, *window, FProjectA);
        openThroughChooser(ui, *window, FProjectNoTemplates);
        QCOMPARE(window->ComboBoxPreviewTemplate->count(), 0);
        // An empty combo has index -1.
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), -1);
        QCOMPARE(framesOf(*window).size(), 1);

        // The preview action refuses in the same way as the button.
        window->ActionFilePreview->trigger();
        QCOMPARE(ui.Messages(), QStringList{QStringLiteral("テンプレートが選択されていません。")});
    }

    // The sample project from the first start to the saved page: chosen in the chooser at start,
    // filled in, previewed with the second template (Shift_JIS), page and picture saved from
    // the preview window.
    void sampleProjectToSavedPage()
    {
        // The sample project lives in the examples folder two levels above the test data path.
        const QString examples = QDir::cleanPath(QStringLiteral(SITEWICK_TEST_DATA "/../../examples"));
        const QString sample = examples + QStringLiteral("/shop.QB");
        const QString photo = examples + QStringLiteral("/shop-photo.png");
        QVERIFY(QFileInfo(sample).isFile());
        TScriptedUiService ui;
        ui.QueueFile(sample);
        // The sample is chosen at start, in the chooser that start-up shows.
        TModalWatch<TFormWriterSelectProject> watch([](TFormWriterSelectProject *chooser) {
            chooser->EditPathButton()->trigger();
            chooser->BtnOk->click();
        });
        auto window = std::make_unique<TFormWriterMain>();
        window->show();
        QTRY_COMPARE(window->windowTitle(), Title + QStringLiteral(" - shop.QB"));
        QCOMPARE(watch.Count(), 1);
        const QList<QFrame *> frames = framesOf(*window);
        // The sample has six items and three templates.
        QCOMPARE(frames.size(), 6);
        QCOMPARE(window->ComboBoxPreviewTemplate->count(), 3);
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 0);

        // The frames hold editors of different kinds, found by type and, where a frame has
        // several, by object name.
        frames[0]->findChild<QLineEdit *>(QStringLiteral("Edit"))->setText(QStringLiteral("湯のみ「やまびこ」"));
        frames[1]->findChild<QLineEdit *>(QStringLiteral("Edit"))->setText(QStringLiteral("1980"));
        frames[2]->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("手づくりの湯のみです。\n電子レンジ可。"));
        frames[4]->findChild<QComboBox *>()->setCurrentIndex(1);
        frames[5]->findChild<QLineEdit *>(QStringLiteral("EditPath"))->setText(photo);
        frames[5]->findChild<QLineEdit *>(QStringLiteral("EditFilename"))->setText(QStringLiteral("yunomi.png"));
        window->ComboBoxPreviewTemplate->setCurrentIndex(1);

        const QString pagePath = FSandbox.filePath("yunomi.html");
        const QString picturePath = FSandbox.filePath("yunomi-copy.png");
        QString source;
        int pictures = -1;
        // Each save queues its path before triggering, and the first picture row is selected
        // before the picture is saved. reject closes the preview so the click below returns.
        WhenModal<TFormHtmlPreview>([&](TFormHtmlPreview *preview) {
            source = preview->RichEditHtml->toPlainText();
            pictures = preview->ListViewImage->topLevelItemCount();
            ui.QueueFile(pagePath);
            preview->ActionHtmlSaveToFile->trigger();
            TFormUtils::SelectRow(preview->ListViewImage, 0);
            ui.QueueFile(picturePath);
            preview->ActionImageSave->trigger();
            preview->reject();
        });
        window->BtnInputPrevviewShow->click();

        // Any message is printed with the failure.
        QVERIFY2(ui.Messages().isEmpty(), qPrintable(ui.Messages().join(u'\n')));
        QCOMPARE(pictures, 1);
        QVERIFY(source.contains(QStringLiteral("湯のみ「やまびこ」")));
        const QByteArray page = readFile(pagePath);
        // The page holds the text encoded in code page 932.
        QVERIFY(page.contains(CodePage::FromUnicode(QStringLiteral("湯のみ「やまびこ」"), 932)));
        // The newline typed in the multi-line field became "<br />".
        QVERIFY(page.contains(CodePage::FromUnicode(QStringLiteral("手づくりの湯のみです。<br />"), 932)));
        QVERIFY(page.contains("1980"));
        QVERIFY(page.contains("yunomi.png"));
        QVERIFY(page.contains(CodePage::FromUnicode(QStringLiteral("残りわずか"), 932)));
        // The UTF-8 form must be absent, so the page is not written in UTF-8.
        QVERIFY(!page.contains(QStringLiteral("湯のみ").toUtf8()));
        // The picture was shrunk to fit the item's 320 x 240.
        QCOMPARE(QImage(picturePath).size(), QSize(320, 240));
    }

    // The general settings change the settings in memory; the file gets them at exit.
    void generalSettings()
    {
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        QString caption;
        TModalWatch<TFormWriterConfigGenera> watch([&](TFormWriterConfigGenera *dialog) {
            caption = dialog->windowTitle();
            dialog->CheckBoxIsOpenLastProject->setChecked(true);
            dialog->CheckBoxIsSaveWindowState->setChecked(true);
            // BitBtn1 closes the dialog with the changes kept, as the checks below show.
            dialog->BitBtn1->click();
        });
        window->MenuConfig->actions().front()->trigger();
        QCOMPARE(watch.Count(), 1);
        QCOMPARE(caption, QStringLiteral("全般設定"));
        QVERIFY(window->Config().IsOpenLastProject);
        QVERIFY(window->Config().IsSaveWindowState);
        // The change stays in memory; no file exists yet.
        QVERIFY(!QFileInfo::exists(FIniFileName));

        // Destroying the window writes the settings.
        window.reset();
        const auto stored = storedSettings();
        QVERIFY(stored->IsOpenLastProject);
        QVERIFY(stored->IsSaveWindowState);
    }

    void help()
    {
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        window->MenuHelp->actions().front()->trigger();
        // Exactly one help call, with context 0.
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Help);
        QCOMPARE(ui.Calls().front().helpContext, 0);
    }

    // At exit the window's bounds of that moment are stored, whatever the option says, with the
    // history; a maximised window stores its maximised bounds and the next start with the
    // option on shows a normal window of that size.
    void settingsAfterExit_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("saveWindowState");
        // Maximised with the option off is not a row.
        QTest::newRow("normal, option off") << false << false;
        QTest::newRow("normal, option on") << false << true;
        QTest::newRow("maximised, option on") << true << true;
    }

    void settingsAfterExit()
    {
        QFETCH(bool, maximised);
        QFETCH(bool, saveWindowState);
        // Earlier bounds, 450 wide, are placed in the file, so the option-off row can show they
        // survive.
        writeSettings({}, false, saveWindowState, QRect(10, 20, 450, 320));
        TScriptedUiService ui;
        auto window = startCancelling();
        QVERIFY(window);
        openThroughChooser(ui, *window, FProjectB);
        // B then A, so the history is A, B.
        openThroughChooser(ui, *window, FProjectA);
        if (maximised) {
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
            // Waits until the frame fills the available screen area.
            QTRY_COMPARE(window->frameGeometry().size(), window->screen()->availableGeometry().size());
        } else {
            // setGeometry sets the inner area; the frame bounds are read afterwards.
            window->setGeometry(QRect(60, 70, 480, 330));
        }
        const QRect atExit = window->frameGeometry();
        window->close();
        // The settings are written when the window is destroyed.
        window.reset();

        const auto stored = storedSettings();
        QCOMPARE(stored->History.GetStrings(), (QStringList{FProjectA, FProjectB}));
        QCOMPARE(stored->IsSaveWindowState, saveWindowState);
        QCOMPARE(stored->IsOpenLastProject, false);
        const QRect storedBounds(stored->X, stored->Y, stored->Width, stored->Height);
        if (!saveWindowState) {
            // The option off writes no bounds; those of an earlier save stay.
            TMemIniFile ini(FIniFileName);
            // The 450 from the earlier save is still in the file.
            QCOMPARE(ini.ReadInteger(QStringLiteral("WINDOW"), QStringLiteral("Width"), -1), 450);
            // With the option off, all four bounds load as zero.
            QCOMPARE(storedBounds, QRect());
            return;
        }
        QCOMPARE(storedBounds, atExit);

        // The option on restores the stored bounds in a normal window, even after a maximised
        // exit.
        auto next = startCancelling();
        QVERIFY(next);
        QVERIFY(!next->isMaximized());
        QCOMPARE(next->frameGeometry(), atExit);
    }

    // The settings folder cannot be made (a file stands in its way): nothing is written and
    // nothing is said.
    void settingsFolderUnavailable()
    {
        // A local override for this test only, pointing the settings folder at a plain file so the
        // folder cannot be made.
        ScopedEnv env;
        const QString blocked = FSandbox.filePath("blocked");
        writeFile(blocked, "not a folder");
        env.Set("XDG_CONFIG_HOME", QFile::encodeName(blocked));
        TScriptedUiService ui;
        {
            auto window = startCancelling();
            QVERIFY(window);
        }
        // No error or message was shown.
        QVERIFY(ui.Calls().empty());
        // The file standing in the way is untouched.
        QCOMPARE(readFile(blocked), QByteArray("not a folder"));
        QFile::remove(blocked);
    }

    // The settings file cannot be written: the error is shown and the program ends normally.
    void settingsFileUnwritable()
    {
        // A folder at the settings file's path makes writing it fail.
        QVERIFY(QDir().mkpath(FIniFileName));   // a folder where the file should be
        TScriptedUiService ui;
        {
            auto window = startCancelling();
            QVERIFY(window);
        }
        // One error call, made when the window was destroyed at the end of the block.
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Error);
        QVERIFY(QFileInfo(FIniFileName).isDir());
    }
};

// Creates the QApplication that the widgets need and runs every test slot. The moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestWriterMain)
#include "tst_writermain.moc"

/*
 * Drives the FTP folder dialog against a local test server, running every test once for each
 * server kind given by the global data rows. init builds a fresh server and a login folder holding
 * A, A/B, gone, index.html and, when the kind lists links, a link to A; cleanup drops the server
 * again. Tests click rows, headers, buttons and the history combo as a user would. They follow the
 * server's commands through CommandWatch and read the dialog's list, history, log and status line.
 * TScriptedUiService records each message box and supplies the answers queued for it, so no box
 * blocks a test.
 */
#include "FtpDialogTesting.h"
#include "support/ScriptedUiService.h"

#include <QHeaderView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace FtpDialogTesting;
using Answer = TUiService::Answer;

namespace {

// "日本語" in Shift_JIS.
const QByteArray ShiftJisName("\x93\xfa\x96\x7b\x8c\xea");

// Calls `painted` after each paint of a widget.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> painted) : FPainted(std::move(painted))
    {
        // The filter sees every event of the widget, so each paint reaches the callback.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            FPainted();
        // Returning false lets the paint go ahead, so the watch does not change what is shown.
        return false;
    }

private:
    std::function<void()> FPainted;
};

} // namespace

// Registering the type lets Answer be a test column, through addColumn and QFETCH in folderChoice.
Q_DECLARE_METATYPE(TUiService::Answer)

class TestFormFtpDir : public QObject
{
    Q_OBJECT

private:
    // A new server is made for each test row in init and destroyed in cleanup, so no test sees
    // another test's files or sessions.
    std::unique_ptr<FtpTestServer> FServer;

    // The names the login folder lists: folders first; a link to a folder is a file.
    QStringList rootNames() const
    {
        // Folders come before files: A and gone are folders, while index.html and the link are
        // shown as files.
        QStringList names{"A", "gone", "index.html"};
        if (FServer->ListsLinks())
            names << "link";
        return names;
    }

    QString root(const QString &path = QString()) const
    {
        // With no argument this is the login folder itself; otherwise the relative path is
        // appended after a slash.
        return path.isEmpty() ? FServer->Root() : FServer->Root() + u'/' + path;
    }

    // Double-clicks the row showing `name`, as the user does.
    static void doubleClickRow(TFormFtpDir &dialog, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = dialog.ListView1->findItems(name, Qt::MatchExactly);
        // Exactly one row must match, because clicking an ambiguous or missing row would test
        // nothing.
        QVERIFY2(found.size() == 1, qPrintable(name));
        const QPoint centre = dialog.ListView1->visualItemRect(found.first()).center();
        // The first click selects the row, as the user's first click does; the test's double-click
        // alone would not count as one.
        QTest::mouseClick(dialog.ListView1->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(dialog.ListView1->viewport(), Qt::LeftButton, {}, centre);
    }

    static void clickHeader(TFormFtpDir &dialog, int column)
    {
        QHeaderView *header = dialog.ListView1->header();
        // The point is the middle of the column's section: its viewport x plus half its width, and
        // half the header's height.
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    // The user picks entry `index` of the folder history from its drop-down.
    static void pickHistory(TFormFtpDir &dialog, int index)
    {
        dialog.ComboBoxDir->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which only user interaction sends, so the
        // signal is emitted here to stand for the user's pick.
        emit dialog.ComboBoxDir->activated(index);
    }

    // Connects in browse use and leaves the dialog on screen for the user's next step.
    static void connectAndShow(TFormFtpDir &dialog, TFtpConfig &config)
    {
        dialog.SetFtpConfig(&config);
        // RunDialog returns once the connect and the listing are done, but it hides the dialog by
        // rejecting it.
        RunDialog(dialog);
        // The dialog is shown again without a modal loop, so the test can keep clicking in it over
        // the same connection.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

private slots:
    void initTestCase_data()
    {
        // Each test then runs once per server kind, and init reads that kind through
        // QFETCH_GLOBAL.
        FtpTestServer::AddKindRows();
    }

    void init()
    {
        QFETCH_GLOBAL(FtpTestServer::Kind, server);
        FServer = std::make_unique<FtpTestServer>(server);
        QString error;
        QVERIFY2(FServer->Start(&error), qPrintable(error));
        // mkpath creates A and A/B in one call.
        QVERIFY(QDir().mkpath(root(QStringLiteral("A/B"))));
        QVERIFY(QDir().mkpath(root(QStringLiteral("gone"))));
        QVERIFY(WriteFile(root(QStringLiteral("A/file.txt")), "text"));
        QVERIFY(WriteFile(root(QStringLiteral("index.html")), "<html></html>"));
        if (FServer->ListsLinks())
            QVERIFY(QFile::link(root(QStringLiteral("A")), root(QStringLiteral("link"))));
    }

    void cleanup() { FServer.reset(); }

    void connectListsTheLoginFolder_data()
    {
        QTest::addColumn<bool>("dirButtons");
        QTest::addColumn<int>("portAbove");

        QTest::newRow("browse use") << true << 0;
        QTest::newRow("upload use with an empty queue") << false << 0;
        // 65536 added to the port leaves the low 16 bits equal to the real port, so the connect is
        // still expected to succeed.
        QTest::newRow("a port above 65535 keeps its low 16 bits") << true << 65536;
    }

    void connectListsTheLoginFolder()
    {
        QFETCH(bool, dirButtons);
        QFETCH(int, portAbove);
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        config.Port += portAbove;

        TFormFtpDir dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("FTPディレクトリの参照"));
        dialog.SetFtpConfig(&config);
        if (!dirButtons)
            dialog.SetDirButtonVisible(false);
        // Before any connect there is no folder to leave, so moving up is disabled.
        QVERIFY(!dialog.ActionDirMoveUp->isEnabled());
        RunDialog(dialog);

        QVERIFY(ui.Calls().empty());
        // The listing comes before the current folder's name.
        QCOMPARE(ServerCommands(*FServer), QStringList({"EPSV", "LIST", "PWD"}));
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList{"/"});
        QCOMPARE(dialog.ComboBoxDir->currentIndex(), 0);
        // Folders first; a link to a folder is a file.
        QCOMPARE(ColumnTexts(dialog.ListView1), rootNames());
        QCOMPARE(ColumnTexts(dialog.ListView1, 2).first(), QStringLiteral("<DIR>"));
        // Row 2 is index.html, and its content <html></html> is 13 bytes.
        QCOMPARE(ColumnTexts(dialog.ListView1, 2).at(2), QStringLiteral("13"));
        QVERIFY(dialog.ActionDirMoveUp->isEnabled());
        // isVisibleTo is used because the dialog is hidden once RunDialog returns, so isVisible
        // would be false for every row.
        QCOMPARE(dialog.BtnHtmlDir->isVisibleTo(&dialog), dirButtons);
        QCOMPARE(dialog.BtnImageDir->isVisibleTo(&dialog), dirButtons);
        QCOMPARE(dialog.BtnHtmlDir->isEnabled(), dirButtons);

        // The client's status lines make the log; the password never shows.
        const QString log = dialog.MemoLog->Text();
        QVERIFY2(log.contains(QStringLiteral("> PWD")), qPrintable(log));
        QVERIFY(!log.contains(FServer->Password()));
        // The status line told what was under way, and is clear once it is done.
        QCOMPARE(dialog.StatusBar1->currentMessage(), QString());
    }

    void connectFailure_data()
    {
        QTest::addColumn<bool>("wrongPassword");
        QTest::newRow("login refused") << true;
        QTest::newRow("no server on the port") << false;
    }

    void connectFailure()
    {
        QFETCH(bool, wrongPassword);
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        if (wrongPassword) {
            config.Password = QStringLiteral("wrong");
        } else {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            // The listener lives only inside this block, so by the time the dialog connects
            // nothing accepts on the port and the connection is refused.
            config.Port = closed.serverPort();
        }

        TFormFtpDir dialog(nullptr);
        dialog.SetFtpConfig(&config);
        // The page is written one level above the server's root, so it exists locally but not on
        // the server.
        QVERIFY(WriteFile(root(QStringLiteral("../page.html")), "<html></html>"));
        dialog.AddUploadFile(QStringLiteral("/"), root(QStringLiteral("../page.html")), QStringLiteral("page.html"));
        dialog.SetDirButtonVisible(false);
        RunDialog(dialog);

        // A failed connect produces one warning box with only an OK button, and nothing more.
        QCOMPARE(ui.Calls().size(), size_t(1));
        const TScriptedUiService::Call &box = ui.Calls().front();
        QCOMPARE(box.kind, TScriptedUiService::Kind::Message);
        QCOMPARE(box.type, TUiService::MsgType::Warning);
        QCOMPARE(box.buttons, TUiService::Buttons::Ok);
        // One sentence for the cause, or the server's own reply.
        if (wrongPassword)
            QVERIFY2(box.text.startsWith(QStringLiteral("接続できませんでした。\n530 ")), qPrintable(box.text));
        else
            QCOMPARE(box.text, QStringLiteral("接続できませんでした。\nFTPサーバー 127.0.0.1 (ポート %1) が接続を拒否しました。")
                                   .arg(config.Port));

        QVERIFY(!dialog.ActionDirMoveUp->isEnabled());
        QCOMPARE(dialog.ListView1->topLevelItemCount(), 0);
        QCOMPARE(dialog.ComboBoxDir->count(), 0);
        // The queued upload must not have run after the failed connect.
        QVERIFY(!QFile::exists(root(QStringLiteral("page.html"))));
        QVERIFY(ServerCommands(*FServer).isEmpty());
    }

    void browseFolders()
    {
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        TFormFtpDir dialog(nullptr);
        connectAndShow(dialog, config);
        CommandWatch wire(*FServer);
        // This discards the commands of the first connect, so each later Next holds only one
        // step's commands.
        wire.Next();

        // Files and links to folders are not entered.
        doubleClickRow(dialog, QStringLiteral("index.html"));
        if (FServer->ListsLinks())
            doubleClickRow(dialog, QStringLiteral("link"));
        // Double-clicking a file or a link sends nothing to the server.
        QCOMPARE(wire.Next(), QStringList());

        doubleClickRow(dialog, QStringLiteral("A"));
        // Entering a folder is a CWD followed by the same listing sequence as the connect.
        QCOMPARE(wire.Next(), QStringList({"CWD A", "EPSV", "LIST", "PWD"}));
        QCOMPARE(ColumnTexts(dialog.ListView1), QStringList({"B", "file.txt"}));
        doubleClickRow(dialog, QStringLiteral("B"));
        QCOMPARE(wire.Next(), QStringList({"CWD B", "EPSV", "LIST", "PWD"}));
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList({"/", "/A", "/A/B"}));

        dialog.BtnMoveDirUp->click();
        // The up button uses CDUP, not a CWD to a computed parent path.
        QCOMPARE(wire.Next(), QStringList({"CDUP", "EPSV", "LIST", "PWD"}));
        // A folder shown again moves to the end of the history.
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList({"/", "/A/B", "/A"}));
        QCOMPARE(dialog.ComboBoxDir->currentText(), QStringLiteral("/A"));

        // Picking the current folder only asks the server where it is.
        pickHistory(dialog, 2);
        QCOMPARE(wire.Next(), QStringList{"PWD"});
        pickHistory(dialog, 0);
        // Picking another folder first asks PWD, then changes folder by its absolute path and
        // lists it.
        QCOMPARE(wire.Next(), QStringList({"PWD", "CWD /", "EPSV", "LIST", "PWD"}));
        // The chosen folder moves to the end of the history, and the selection follows it to index
        // 2.
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList({"/A/B", "/A", "/"}));
        QCOMPARE(dialog.ComboBoxDir->currentIndex(), 2);
        QCOMPARE(ColumnTexts(dialog.ListView1), rootNames());
        QVERIFY(ui.Calls().empty());
    }

    void missingFolderWhileBrowsing()
    {
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        TFormFtpDir dialog(nullptr);
        connectAndShow(dialog, config);
        // The folder is removed only on disk, so the list still offers it and the CWD is refused.
        QVERIFY(QDir(root(QStringLiteral("gone"))).removeRecursively());

        doubleClickRow(dialog, QStringLiteral("gone"));

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Error);
        // The error box shows the server's own reply, which starts with its 550 code.
        QVERIFY2(ui.Calls().front().text.startsWith(QStringLiteral("550 ")), qPrintable(ui.Calls().front().text));
        // The refusal changes nothing shown.
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList{"/"});
        QCOMPARE(ColumnTexts(dialog.ListView1), rootNames());
        QVERIFY(dialog.isVisible());
    }

    // A folder that an old Japanese site named in Shift_JIS: shown decoded, entered, found again in
    // the history and written into the settings as text that leads back to its bytes.
    void shiftJisFolder()
    {
        // The name is built from raw bytes, because the folder's name is not valid UTF-8;
        // MakeRawDir creates it from those bytes.
        const QByteArray folder = QFile::encodeName(root(QStringLiteral("A/"))) + ShiftJisName;
        QVERIFY(MakeRawDir(folder));
        QVERIFY(MakeRawDir(folder + "/" + ShiftJisName));
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        TFormFtpDir dialog(nullptr);
        connectAndShow(dialog, config);

        doubleClickRow(dialog, QStringLiteral("A"));
        // The two folders, B and the Japanese-named one, come before file.txt.
        QCOMPARE(ColumnTexts(dialog.ListView1), QStringList({"B", "日本語", "file.txt"}));
        doubleClickRow(dialog, QStringLiteral("日本語"));
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList({"/", "/A", "/A/日本語"}));
        QCOMPARE(ColumnTexts(dialog.ListView1), QStringList{"日本語"});

        ui.QueueAnswer(Answer::Yes);
        dialog.BtnHtmlDir->click();
        QCOMPARE(ui.Calls().back().text, QStringLiteral("/A/日本語をHTMLフォルダに設定します。よろしいですか？"));
        // The settings keep the folder's raw bytes, each byte written as % and two hex digits, so
        // the path leads back to the exact folder.
        QCOMPARE(config.DirHtml, QStringLiteral("/A/%93%FA%96%7B%8C%EA"));

        // Back in it from the history after a step up.
        dialog.BtnMoveDirUp->click();
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList({"/", "/A/日本語", "/A"}));
        pickHistory(dialog, 1);
        QCOMPARE(dialog.ComboBoxDir->currentText(), QStringLiteral("/A/日本語"));
        QCOMPARE(ColumnTexts(dialog.ListView1), QStringList{"日本語"});
        // Browsing through the history raises no further box; the only call is the earlier
        // confirmation.
        QCOMPARE(ui.Calls().size(), size_t(1));
    }

    // A server that accepts and never answers: the dialog is on screen and painted with what it
    // does, and keeps repainting, for as long as the wait lasts. The peer ends the wait itself.
    void silentServerKeepsTheWindowPainted()
    {
        QTcpServer silent;
        // The server listens but never accepts or sends a greeting, so the dialog's login waits.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        config.Port = silent.serverPort();
        TFormFtpDir dialog(nullptr);
        dialog.SetFtpConfig(&config);

        // Paints of the status line during the wait; after the second, the peer closes.
        int paints = 0;
        bool visible = true;
        QTcpSocket *peer = nullptr;
        PaintWatch watch(dialog.StatusBar1, [&] {
            // Only paints made while the connecting message is shown are counted.
            if (dialog.StatusBar1->currentMessage() != QStringLiteral("接続中…"))
                return;
            ++paints;
            // visible stays true only if the dialog was on screen at every counted paint.
            visible = visible && dialog.isVisible();
            if (!peer)
                peer = silent.nextPendingConnection();
            // After the second counted paint the peer closes, which ends the wait. Until then, a
            // queued update asks for another paint, so a wait that blocked the event loop would
            // stop the count.
            if (paints >= 2 && peer)
                peer->close();
            else
                QMetaObject::invokeMethod(dialog.StatusBar1, qOverload<>(&QWidget::update), Qt::QueuedConnection);
        });
        RunDialog(dialog);

        QVERIFY2(paints >= 2, qPrintable(QString::number(paints)));
        QVERIFY(visible);
        QCOMPARE(ui.Messages(),
                 QStringList{QStringLiteral("接続できませんでした。\nFTPサーバー 127.0.0.1 (ポート %1) が接続を切断しました。")
                                 .arg(config.Port)});
        // The status line is cleared once the failed connect is over.
        QCOMPARE(dialog.StatusBar1->currentMessage(), QString());
    }

    // The server ends an idle session: the next command says so with the server's words, and
    // that the dialog must be opened again; the log has the server's last reply.
    void serverClosedTheConnection()
    {
        QFETCH_GLOBAL(FtpTestServer::Kind, server);
        // This test uses its own server, not FServer, so the idle timeout applies only here.
        FtpTestServer idle(server);
        // Long enough that a login on a loaded machine is not cut short, short enough to wait for.
        idle.SetIdleTimeout(3);
        QString error;
        QVERIFY2(idle.Start(&error), qPrintable(error));
        QVERIFY(QDir().mkpath(idle.Root() + QStringLiteral("/A")));
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(idle);
        TFormFtpDir dialog(nullptr);
        connectAndShow(dialog, config);
        // The test waits up to 20 seconds for the server to drop the idle session before it makes
        // the dialog send a command.
        QTRY_VERIFY_WITH_TIMEOUT(idle.OpenSessions() == 0, 20000);

        doubleClickRow(dialog, QStringLiteral("A"));

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Error);
        const QStringList lines = ui.Calls().front().text.split(u'\n');
        // The three lines are the cause, the server's 421 reply, and the advice to reopen the
        // dialog.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("FTPサーバー 127.0.0.1 (ポート %1) が接続を切断しました。").arg(config.Port));
        QVERIFY2(lines[1].startsWith(QStringLiteral("421 ")), qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("接続し直すには、この画面を閉じて開き直してください。"));
        QVERIFY(dialog.MemoLog->Lines().contains(lines[1]));
        // The failed folder change leaves the history as it was.
        QCOMPARE(ComboTexts(dialog.ComboBoxDir), QStringList{"/"});
    }

    void columnClickSorts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("expected");

        // By name, dir comes first as a folder; then B.txt comes before a.txt, so the uppercase B
        // sorts before the lowercase letters.
        QTest::newRow("name") << 0 << QStringList{"dir", "B.txt", "a.txt", "c.txt"};
        // The dates are 1995 for B, 2001 for c and 2010 for a, so the order is oldest first.
        QTest::newRow("date") << 1 << QStringList{"dir", "B.txt", "c.txt", "a.txt"};
        // The sizes are 10 for a, 300 for c and 2000 for B, so the order is smallest first.
        QTest::newRow("size") << 2 << QStringList{"dir", "a.txt", "c.txt", "B.txt"};
        QTest::newRow("attribute") << 3 << QStringList{"dir", "a.txt", "c.txt", "B.txt"};
    }

    void columnClickSorts()
    {
        QFETCH(int, column);
        QFETCH(QStringList, expected);
        for (const QString &name : rootNames()) {
            const QString path = root(name);
            // Links are checked first so that a link to a folder is removed as a link, not through
            // removeRecursively.
            QVERIFY(QFileInfo(path).isSymLink() || QFileInfo(path).isFile() ? QFile::remove(path)
                                                                             : QDir(path).removeRecursively());
        }
        QVERIFY(QDir().mkpath(root(QStringLiteral("dir"))));
        struct File {
            const char *name;
            qsizetype size;
            int year;
            QFile::Permissions permissions;
        };
        const File files[] = {
            {"a.txt", 10, 2010, QFile::ReadOwner | QFile::WriteOwner},
            {"B.txt", 2000, 1995, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther},
            {"c.txt", 300, 2001, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        };
        for (const File &f : files) {
            QFile file(root(QString::fromUtf8(f.name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is filled with exactly size bytes, which gives the size column its expected
            // number.
            QVERIFY(file.write(QByteArray(f.size, 'x')) == f.size);
            QVERIFY(file.flush());   // a later write would set the time again
            // The time is noon on 1 March of the given year, so only the year separates the three
            // dates.
            QVERIFY(file.setFileTime(QDateTime(QDate(f.year, 3, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
            QVERIFY(file.setPermissions(f.permissions));
        }

        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        TFormFtpDir dialog(nullptr);
        connectAndShow(dialog, config);
        CommandWatch wire(*FServer);
        wire.Next();

        clickHeader(dialog, column);
        QCOMPARE(ColumnTexts(dialog.ListView1), expected);
        // Sorting works on the listing in hand.
        QCOMPARE(wire.Next(), QStringList());
        clickHeader(dialog, column);
        // A second click on the same header keeps the same order rather than reversing it.
        QCOMPARE(ColumnTexts(dialog.ListView1), expected);
    }

    void statusBarShowsTheLongHint()
    {
        TScriptedUiService ui;
        // No config is set, so the dialog is shown without connecting.
        TFormFtpDir dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Hovering a button puts its long hint in the status bar, and the same text is its
        // tooltip.
        QTest::mouseMove(dialog.BtnImageDir);
        QCOMPARE(dialog.StatusBar1->currentMessage(), QStringLiteral("現在のフォルダを画像のフォルダに設定する"));
        QCOMPARE(dialog.BtnImageDir->toolTip(), QStringLiteral("現在のフォルダを画像のフォルダに設定する"));
        QTest::mouseMove(dialog.BtnMoveDirUp);
        QCOMPARE(dialog.StatusBar1->currentMessage(), QStringLiteral("一つ上のフォルダへ"));
        dialog.reject();
        // reject hides the dialog, possibly after a delay, so the check waits for it.
        QTRY_VERIFY(dialog.isHidden());
    }

    void folderChoice_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("dirHtml");
        QTest::addColumn<QString>("dirImage");

        // Only Yes writes the current folder into the chosen setting; No and Cancel leave both
        // settings as they were.
        QTest::newRow("page folder, Yes") << true << Answer::Yes << "/A" << "/old-image";
        QTest::newRow("page folder, No") << true << Answer::No << "/old-html" << "/old-image";
        QTest::newRow("page folder, Cancel") << true << Answer::Cancel << "/old-html" << "/old-image";
        QTest::newRow("picture folder, Yes") << false << Answer::Yes << "/old-html" << "/A";
        QTest::newRow("picture folder, No") << false << Answer::No << "/old-html" << "/old-image";
    }

    void folderChoice()
    {
        QFETCH(bool, html);
        QFETCH(Answer, answer);
        QFETCH(QString, dirHtml);
        QFETCH(QString, dirImage);
        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        TFormFtpDir dialog(nullptr);
        connectAndShow(dialog, config);
        doubleClickRow(dialog, QStringLiteral("A"));
        CommandWatch wire(*FServer);
        // The watch starts after entering A, so Next shows only what the button click sends.
        wire.Next();

        ui.QueueAnswer(answer);
        (html ? dialog.BtnHtmlDir : dialog.BtnImageDir)->click();

        // The button asks the server for the current folder with PWD before asking the user.
        QCOMPARE(wire.Next(), QStringList{"PWD"});
        QCOMPARE(ui.Calls().size(), size_t(1));
        const TScriptedUiService::Call &box = ui.Calls().front();
        QCOMPARE(box.text, html ? QStringLiteral("/AをHTMLフォルダに設定します。よろしいですか？")
                                : QStringLiteral("/Aを画像フォルダに設定します。よろしいですか？"));
        QCOMPARE(box.type, TUiService::MsgType::Confirmation);
        // The confirmation offers Yes, No and Cancel.
        QCOMPARE(box.buttons, TUiService::Buttons::YesNoCancel);
        // Written at once into the caller's settings; the dialog stays.
        QCOMPARE(config.DirHtml, dirHtml);
        QCOMPARE(config.DirImage, dirImage);
        QVERIFY(dialog.isVisible());
    }
};

// The dialog is made of widgets, so the full application object is needed here, unlike the
// GUI-less text tests.
QTEST_MAIN(TestFormFtpDir)
#include "tst_formftpdir.moc"

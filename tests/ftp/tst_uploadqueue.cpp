/*
 * Runs TFormFtpDir's upload queue against a local FTP test server, once for each server kind added
 * in initTestCase_data. Each test queues files with AddUploadFile and scripts the answers to the
 * dialog's boxes through TScriptedUiService. It then runs the dialog with RunDialog and checks
 * four results: the bytes on the server's disk, the log lines ending in Uploaded, the commands the
 * server received, and the folder history in ComboBoxDir. init starts a fresh server with the
 * folders pages and img/sub and writes one page and three pictures into a temporary local folder.
 * cleanup drops both, so no test sees another's files.
 */
#include "FtpDialogTesting.h"
#include "support/ScriptedUiService.h"

#include <QTemporaryDir>

#include <cstdio>
#include <QTest>

#include <memory>
#include <optional>

using namespace FtpDialogTesting;
using Answer = TUiService::Answer;

// These declarations let Answer and optional<QString> serve as QTest data columns.
Q_DECLARE_METATYPE(TUiService::Answer)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Each stored file's log line is its remote name followed by this text, which uploadLines filters
// on.
const QString Uploaded = QStringLiteral("をアップロードしました。");
// The page ends in CR LF and is compared byte for byte with the stored copy.
const QByteArray PageBytes = QStringLiteral("<html><body>新商品のご案内</body></html>\r\n").toUtf8();

// The log's lines about stored files, in order.
QStringList uploadLines(const TFormFtpDir &dialog)
{
    QStringList lines;
    for (const QString &line : dialog.MemoLog->Lines())
        if (line.endsWith(Uploaded))
            lines << line;
    return lines;
}

} // namespace

class TestUploadQueue : public QObject
{
    Q_OBJECT

private:
    // The server and the local folder are created per test in init and released in cleanup.
    std::unique_ptr<FtpTestServer> FServer;
    std::unique_ptr<QTemporaryDir> FLocal;

    // root gives a path on the server's disk, so tests can read and write files there directly,
    // bypassing FTP.
    QString root(const QString &path) const { return FServer->Root() + u'/' + path; }
    QString local(const QString &name) const { return FLocal->filePath(name); }

    // The dialog in upload use, as the preview window sets it up.
    std::unique_ptr<TFormFtpDir> uploadDialog(TFtpConfig &config)
    {
        // SetFtpConfig takes a pointer. Each test declares config before the dialog, so the config
        // outlives it.
        auto dialog = std::make_unique<TFormFtpDir>(nullptr);
        dialog->SetFtpConfig(&config);
        return dialog;
    }

private slots:
    void initTestCase_data()
    {
        // Every test function runs once per server kind; init reads the kind with QFETCH_GLOBAL.
        FtpTestServer::AddKindRows();
    }

    void init()
    {
        QFETCH_GLOBAL(FtpTestServer::Kind, server);
        FServer = std::make_unique<FtpTestServer>(server);
        QString error;
        QVERIFY2(FServer->Start(&error), qPrintable(error));
        // mkpath on "img/sub" also creates img.
        for (const char *folder : {"pages", "img/sub"})
            QVERIFY(QDir().mkpath(root(QString::fromUtf8(folder))));

        FLocal = std::make_unique<QTemporaryDir>();
        QVERIFY(FLocal->isValid());
        QVERIFY(WriteFile(local(QStringLiteral("page.tmp")), PageBytes));
        // The three pictures get different colors, so their stored bytes can be told apart.
        QVERIFY(MakePicture(local(QStringLiteral("a.png")), qRgb(200, 30, 30)));
        QVERIFY(MakePicture(local(QStringLiteral("商品写真.png")), qRgb(30, 200, 30)));
        QVERIFY(MakePicture(local(QStringLiteral("b.jpg")), qRgb(30, 30, 200)));
    }

    void cleanup()
    {
        FServer.reset();
        FLocal.reset();
    }

    void uploadsPageAndPictures()
    {
        TScriptedUiService ui;
        // The page is queued with an empty remote name, so the dialog asks for one. This queued
        // input answers that prompt.
        ui.QueueInput(QStringLiteral("index.html"));
        TFtpConfig config = ConfigFor(*FServer);
        const std::unique_ptr<TFormFtpDir> dialog = uploadDialog(config);
        // "pages" is relative and resolves against the starting folder, which the history shows as
        // "/pages".
        dialog->AddUploadFile(QStringLiteral("pages"), local(QStringLiteral("page.tmp")), QString());
        dialog->AddUploadFile(QStringLiteral("/img"), local(QStringLiteral("a.png")), QStringLiteral("a.png"));
        dialog->AddUploadFile(QStringLiteral("/img"), local(QStringLiteral("商品写真.png")),
                              QStringLiteral("商品写真.png"));
        // Relative to the folder the previous file went to.
        dialog->AddUploadFile(QStringLiteral("sub"), local(QStringLiteral("b.jpg")), QStringLiteral("b.jpg"));
        // This hides BtnHtmlDir, which is checked at the end.
        dialog->SetDirButtonVisible(false);

        // The window handles events between the steps: a close asked for after the first file
        // is seen there, and waits until the queue and the final listing are done.
        qsizetype uploadedWhenClosed = -1;
        bool visibleAtTheLastFile = false;
        // When the fourth upload line appears, the dialog's visibility is recorded. This shows the
        // window is still up while the last file is stored.
        QObject::connect(dialog->MemoLog, &QPlainTextEdit::textChanged, dialog.get(), [&] {
            if (uploadLines(*dialog).size() == 4)
                visibleAtTheLastFile = dialog->isVisible();
        });
        // RunDialog polls this predicate while the dialog runs. Returning true asks for a close
        // once the first file is logged, and the count at that moment must be 1.
        RunDialog(*dialog, [&] {
            uploadedWhenClosed = uploadLines(*dialog).size();
            return uploadedWhenClosed > 0;
        });
        QCOMPARE(uploadedWhenClosed, 1);
        QVERIFY(visibleAtTheLastFile);

        QCOMPARE(ReadFile(root(QStringLiteral("pages/index.html"))), PageBytes);
        for (const char *picture : {"a.png", "商品写真.png"}) {
            const QString name = QString::fromUtf8(picture);
            QCOMPARE(ReadFile(root(QStringLiteral("img/") + name)), ReadFile(local(name)));
        }
        QCOMPARE(ReadFile(root(QStringLiteral("img/sub/b.jpg"))), ReadFile(local(QStringLiteral("b.jpg"))));
        // The picture must still load as an image from its non-ASCII name on the server.
        QVERIFY(!QImage(root(QStringLiteral("img/商品写真.png"))).isNull());

        // The only box shown is the name prompt, which opens with an empty value.
        QCOMPARE(ui.Calls().size(), size_t(1));
        const TScriptedUiService::Call &prompt = ui.Calls().front();
        QCOMPARE(prompt.kind, TScriptedUiService::Kind::Input);
        QCOMPARE(prompt.caption, QStringLiteral("ファイル名"));
        QCOMPARE(prompt.text, QStringLiteral("ファイル名を入力してください。"));
        QCOMPARE(prompt.value, QString());

        const QStringList logged{"index.html" + Uploaded, "a.png" + Uploaded, "商品写真.png" + Uploaded,
                                 "b.jpg" + Uploaded};
        QCOMPARE(uploadLines(*dialog), logged);
        // Every file: into its folder, list it, ask where the server is, then store.
        const auto perFile = [](const QString &dir, const QString &name) {
            // CWD takes the folder exactly as queued, relative or absolute. EPSV and LIST fetch
            // that folder's listing before the binary-mode store.
            return QStringList{"CWD " + dir, "EPSV", "LIST", "PWD", "TYPE I", "EPSV", "STOR " + name};
        };
        // After the queue, one more EPSV, LIST and PWD refresh the listing of the last folder.
        const QStringList wire = perFile("pages", "index.html") + perFile("/img", "a.png")
            + perFile("/img", "商品写真.png") + perFile("sub", "b.jpg") + QStringList({"EPSV", "LIST", "PWD"});
        QCOMPARE(ServerCommands(*FServer), wire);
        // The history holds absolute folders, and "/img" appears once although two files went
        // there.
        QCOMPARE(ComboTexts(dialog->ComboBoxDir), QStringList({"/pages", "/img", "/img/sub"}));
        // The list shows the last folder, /img/sub, which holds only b.jpg.
        QCOMPARE(ColumnTexts(dialog->ListView1), QStringList{"b.jpg"});
        QVERIFY(!dialog->BtnHtmlDir->isVisibleTo(dialog.get()));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("thirdStored");
        QTest::addColumn<QString>("lastFolder");

        // Yes replaces the file, and No skips only that file. Cancel ends the queue, so the page
        // never goes to /pages and /img stays the last folder.
        QTest::newRow("Yes replaces and goes on") << Answer::Yes << true << true << "/pages";
        QTest::newRow("No skips the file") << Answer::No << false << true << "/pages";
        QTest::newRow("Cancel stops the queue") << Answer::Cancel << false << false << "/img";
    }

    void overwriteQuestion()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, replaced);
        QFETCH(bool, thirdStored);
        QFETCH(QString, lastFolder);
        // An existing file of the same name in the target folder brings up the overwrite question.
        QVERIFY(WriteFile(root(QStringLiteral("img/商品写真.png")), "old"));
        // Another letter case is another file: no question for it.
        QVERIFY(WriteFile(root(QStringLiteral("img/A.png")), "old"));

        TScriptedUiService ui;
        ui.QueueAnswer(answer);
        TFtpConfig config = ConfigFor(*FServer);
        const std::unique_ptr<TFormFtpDir> dialog = uploadDialog(config);
        dialog->AddUploadFile(QStringLiteral("/img"), local(QStringLiteral("a.png")), QStringLiteral("a.png"));
        dialog->AddUploadFile(QStringLiteral("/img"), local(QStringLiteral("商品写真.png")),
                              QStringLiteral("商品写真.png"));
        dialog->AddUploadFile(QStringLiteral("/pages"), local(QStringLiteral("page.tmp")),
                              QStringLiteral("index.html"));
        dialog->SetDirButtonVisible(false);
        RunDialog(*dialog);

        QCOMPARE(ui.Calls().size(), size_t(1));
        const TScriptedUiService::Call &box = ui.Calls().front();
        // The question names the file, then asks on a new line.
        QCOMPARE(box.text, QStringLiteral("商品写真.pngは既に存在します。\n上書きしますか？"));
        QCOMPARE(box.type, TUiService::MsgType::Confirmation);
        QCOMPARE(box.buttons, TUiService::Buttons::YesNoCancel);

        QCOMPARE(ReadFile(root(QStringLiteral("img/a.png"))), ReadFile(local(QStringLiteral("a.png"))));
        QCOMPARE(ReadFile(root(QStringLiteral("img/A.png"))), QByteArray("old"));
        QCOMPARE(ReadFile(root(QStringLiteral("img/商品写真.png"))),
                 replaced ? ReadFile(local(QStringLiteral("商品写真.png"))) : QByteArray("old"));
        QCOMPARE(QFile::exists(root(QStringLiteral("pages/index.html"))), thirdStored);
        QCOMPARE(ComboTexts(dialog->ComboBoxDir).last(), lastFolder);
        QCOMPARE(dialog->ComboBoxDir->currentText(), lastFolder);
        // a.png is always stored; each of the other two adds one log line.
        QCOMPARE(uploadLines(*dialog).size(), 1 + int(replaced) + int(thirdStored));
    }

    void errorQuestion_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("localName");
        QTest::addColumn<QString>("remoteName");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("secondStored");

        // An error on the first file asks whether to go on. Only Yes stores b.jpg; No and Cancel
        // both end the queue here.
        QTest::newRow("CWD into a missing folder, Yes")
            << "/missing" << "a.png" << "a.png" << Answer::Yes << "550 " << true;
        QTest::newRow("CWD into a missing folder, No")
            << "/missing" << "a.png" << "a.png" << Answer::No << "550 " << false;
        QTest::newRow("CWD into a missing folder, Cancel")
            << "/missing" << "a.png" << "a.png" << Answer::Cancel << "550 " << false;
        // No overwrite question for a folder; the server refuses the store.
        QTest::newRow("store onto a folder of that name, Yes")
            << "/" << "a.png" << "pages" << Answer::Yes << "550 " << true;
        // A missing local file fails before any server reply, so the message only has to contain
        // the file's name.
        QTest::newRow("local file missing, No") << "/img" << "none.png" << "none.png" << Answer::No
                                                << "none.png" << false;
    }

    void errorQuestion()
    {
        QFETCH(QString, dir);
        QFETCH(QString, localName);
        QFETCH(QString, remoteName);
        QFETCH(Answer, answer);
        QFETCH(QString, error);
        QFETCH(bool, secondStored);

        TScriptedUiService ui;
        ui.QueueAnswer(answer);
        TFtpConfig config = ConfigFor(*FServer);
        const std::unique_ptr<TFormFtpDir> dialog = uploadDialog(config);
        dialog->AddUploadFile(dir, local(localName), remoteName);
        dialog->AddUploadFile(QStringLiteral("/img"), local(QStringLiteral("b.jpg")), QStringLiteral("b.jpg"));
        dialog->SetDirButtonVisible(false);
        RunDialog(*dialog);

        QCOMPARE(ui.Calls().size(), size_t(1));
        const TScriptedUiService::Call &box = ui.Calls().front();
        QCOMPARE(box.kind, TScriptedUiService::Kind::Message);
        QCOMPARE(box.type, TUiService::MsgType::Warning);
        QCOMPARE(box.buttons, TUiService::Buttons::YesNoCancel);
        const QString begin = QStringLiteral("エラーが発生しました。\n");
        const QString end = QStringLiteral("\n処理を続行しますか？");
        QVERIFY2(box.text.startsWith(begin) && box.text.endsWith(end), qPrintable(box.text));
        // The message is taken from between the fixed opening and the fixed question.
        const QString message = box.text.mid(begin.size(), box.text.size() - begin.size() - end.size());
        // An expected text that ends in a space is a server reply code and must open the message;
        // for example, "550 " must be its first four characters. Any other text may appear
        // anywhere in the message.
        QVERIFY2(error.endsWith(u' ') ? message.startsWith(error) : message.contains(error), qPrintable(message));

        QCOMPARE(QFile::exists(root(QStringLiteral("img/b.jpg"))), secondStored);
        QCOMPARE(uploadLines(*dialog), secondStored ? QStringList{"b.jpg" + Uploaded} : QStringList());
        // The dialog stays connected and lists where the queue ended.
        QVERIFY(dialog->ActionDirMoveUp->isEnabled());
        // The last three commands show the final listing was fetched after the queue ended.
        QCOMPARE(ServerCommands(*FServer).mid(ServerCommands(*FServer).size() - 3),
                 QStringList({"EPSV", "LIST", "PWD"}));
    }

    void namePrompt_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QString>("stored");

        // No value stands for a cancelled prompt. The page is skipped, and pages/page.tmp keeps
        // "old".
        QTest::newRow("Cancel skips the file") << std::optional<QString>() << QString();
        // The local file's own name; no overwrite question although that file exists.
        QTest::newRow("an empty name stores under the local name")
            << std::optional<QString>(QString()) << "page.tmp";
        QTest::newRow("a Japanese name") << std::optional<QString>(QStringLiteral("トップ ページ.html"))
                                         << "トップ ページ.html";
    }

    void namePrompt()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QString, stored);
        QVERIFY(WriteFile(root(QStringLiteral("pages/page.tmp")), "old"));

        TScriptedUiService ui;
        ui.QueueInput(typed);
        TFtpConfig config = ConfigFor(*FServer);
        const std::unique_ptr<TFormFtpDir> dialog = uploadDialog(config);
        dialog->AddUploadFile(QStringLiteral("/pages"), local(QStringLiteral("page.tmp")), QString());
        dialog->AddUploadFile(QStringLiteral("/img"), local(QStringLiteral("a.png")), QStringLiteral("a.png"));
        dialog->SetDirButtonVisible(false);
        RunDialog(*dialog);

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Input);
        QStringList expected{"page.tmp"};
        // page.tmp is always on the server, old or replaced. A typed name adds a second file only
        // when it differs from page.tmp.
        if (!stored.isEmpty() && stored != QStringLiteral("page.tmp"))
            expected << stored;
        QCOMPARE(QDir(root(QStringLiteral("pages"))).entryList(QDir::Files, QDir::Name), expected);
        if (!stored.isEmpty())
            QCOMPARE(ReadFile(root(QStringLiteral("pages/") + stored)), PageBytes);
        else
            QCOMPARE(ReadFile(root(QStringLiteral("pages/page.tmp"))), QByteArray("old"));
        // The queue goes on after the page either way.
        QVERIFY(QFile::exists(root(QStringLiteral("img/a.png"))));

        QStringList lines;
        // With an empty typed name the expected line is the Uploaded text alone, with no name
        // before it.
        if (typed)
            lines << typed.value() + Uploaded;
        lines << "a.png" + Uploaded;
        QCOMPARE(uploadLines(*dialog), lines);
    }

    // The page folder chosen on an old Japanese site: the settings hold its text, the upload
    // enters the folder by its Shift_JIS bytes, and the name the user types goes as UTF-8.
    void shiftJisFolderFromTheSettings()
    {
        const QByteArray shiftJis("\x93\xfa\x96\x7b\x8c\xea");
        const QByteArray folder = QFile::encodeName(FServer->Root()) + '/' + shiftJis;
        // MakeRawDir creates the folder from its bytes as given, without any text encoding.
        QVERIFY(MakeRawDir(folder));
        // "日本語.html" named in Shift_JIS: another file than the one the user names so.
        QVERIFY(WriteFile(local(QStringLiteral("old.html")), "old"));
        // The raw-byte rename puts a file of that byte name beside where the upload will go, so
        // the two names can be told apart.
        QVERIFY(::rename(QFile::encodeName(local(QStringLiteral("old.html"))).constData(),
                         (folder + '/' + shiftJis + ".html").constData()) == 0);

        TScriptedUiService ui;
        ui.QueueInput(QStringLiteral("日本語.html"));
        TFtpConfig config = ConfigFor(*FServer);
        // Percent escapes let the folder setting carry bytes that are not UTF-8. The history is
        // expected to show the folder's decoded name.
        config.DirHtml = QStringLiteral("/%93%FA%96%7B%8C%EA");
        const std::unique_ptr<TFormFtpDir> dialog = uploadDialog(config);
        dialog->AddUploadFile(config.DirHtml, local(QStringLiteral("page.tmp")), QString());
        dialog->SetDirButtonVisible(false);
        RunDialog(*dialog);

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Input);
        // The typed name is stored as UTF-8 bytes, and the other file keeps "old" with no
        // overwrite question asked.
        QCOMPARE(ReadRawFile(folder + "/日本語.html"), PageBytes);
        QCOMPARE(ReadRawFile(folder + '/' + shiftJis + ".html"), QByteArray("old"));
        QCOMPARE(ComboTexts(dialog->ComboBoxDir), QStringList{"/日本語"});
        // The listing shows the two entries with the same text although their bytes differ.
        QCOMPARE(ColumnTexts(dialog->ListView1), QStringList({"日本語.html", "日本語.html"}));
        QCOMPARE(uploadLines(*dialog), QStringList{"日本語.html" + Uploaded});
    }

    void historyIgnoresLetterCase()
    {
        // A server that names one folder first with capitals, later with small letters.
        QVERIFY(QDir().mkpath(root(QStringLiteral("Docs"))));
        // The link makes "/Docs" and "/docs" reach one folder on the server.
        QVERIFY(QFile::link(root(QStringLiteral("Docs")), root(QStringLiteral("docs"))));

        TScriptedUiService ui;
        TFtpConfig config = ConfigFor(*FServer);
        const std::unique_ptr<TFormFtpDir> dialog = uploadDialog(config);
        dialog->AddUploadFile(QStringLiteral("/Docs"), local(QStringLiteral("a.png")), QStringLiteral("a.png"));
        dialog->AddUploadFile(QStringLiteral("/docs"), local(QStringLiteral("b.jpg")), QStringLiteral("b.jpg"));
        RunDialog(*dialog);

        // Both files carry names, and neither exists yet, so no box is shown.
        QVERIFY(ui.Calls().empty());
        // The two spellings count as one history entry, compared without letter case, and the
        // entry holds the later spelling.
        QCOMPARE(ComboTexts(dialog->ComboBoxDir), QStringList{"/docs"});
        QCOMPARE(ColumnTexts(dialog->ListView1), QStringList({"a.png", "b.jpg"}));
    }
};

QTEST_MAIN(TestUploadQueue)
#include "tst_uploadqueue.moc"

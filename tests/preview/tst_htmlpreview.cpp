/*
 * Checks the HTML preview window: its captions, the source tab filled by SetHtml, saving the page
 * in a chosen code page, the picture list filled by SetImageFiles with its save and view actions,
 * and FTP uploads through the FTP dialog against a local test server. Each test builds its own
 * window with a null parent and queues the answers a TScriptedUiService gives to file and input
 * prompts. It then acts through the window's actions or buttons and compares the files written
 * with the calls the service recorded. A WhenModal handler is registered before the action that
 * opens a dialog, because that action returns only after the dialog has closed.
 */
#include "preview/UnitFormHtmlPreview.h"

#include "common/ScopedEnv.h"
#include "ftp/UnitFormFtpDir.h"
#include "items/UnitFormImagePreview.h"
#include "preview/BrowserSandbox.h"
#include "project/TFtpConfig.h"
#include "support/FtpTestServer.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUiService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Kind = TScriptedUiService::Kind;

// Characters whose bytes differ between the three code pages: kana, a kanji whose Shift_JIS
// form ends in the byte of "\", both wave dashes, which Windows and Linux input methods give
// differently and which must both reach the code page's one wave dash, and a cup of coffee and
// an emoji, which neither Japanese code page holds.
const QString Page = QStringLiteral("<p>あ表～〜☕😀</p>\r\n<br>\nend");

// Returns a marker text instead of an empty array when the file cannot be opened, so a missing
// file never equals any expected content and a failed comparison prints something readable.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read>");
    return file.readAll();
}

// Ends the test program through qFatal on an open failure or a short write, since every later
// comparison relies on the file holding exactly these bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

// Writes a solid red picture whose format QImage::save picks from the extension of path, and
// returns path so a caller can create the file and keep its name in one expression.
QString writePicture(const QString &path, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (!picture.save(path))
        qFatal("cannot write a test picture");
    return path;
}

// Closes the FTP dialog as soon as it is up; it then closes once its queue has run. Records
// whether its folder buttons were hidden and its log as it stood when it closed.
struct FtpDialogRecord {
    // Set once the dialog has appeared at all, so a test can tell a dialog that never opened from
    // one whose log is empty.
    bool shown = false;
    // True only when both folder buttons are hidden and both folder actions are disabled, read as
    // the dialog first comes up.
    bool folderButtonsHidden = false;
    // Copied in the finished handler, so it holds every line the queue wrote before the close took
    // effect.
    QString log;
};

// The record is shared because the lambda runs later, inside the modal loop and again on finished,
// after this function has returned.
void closeFtpDialogWhenDone(std::shared_ptr<FtpDialogRecord> record)
{
    WhenModal<TFormFtpDir>([record](TFormFtpDir *dialog) {
        record->shown = true;
        record->folderButtonsHidden = dialog->BtnHtmlDir->isHidden() && dialog->BtnImageDir->isHidden()
            && !dialog->ActionDirHtml->isEnabled() && !dialog->ActionDirImage->isEnabled();
        // Connected with the dialog as context, so the handler goes with the dialog; reading the
        // log at finished rather than right after reject also catches the lines the upload queue
        // adds before the close.
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [dialog, record] { record->log = dialog->MemoLog->toPlainText(); });
        dialog->reject();
    });
}

} // namespace

// Each slot makes its own window, service and files, so no state passes from one test to the next.
class TestHtmlPreview : public QObject
{
    Q_OBJECT

private slots:
    // Checks the fixed captions and that a new window opens on the source tab with a read-only
    // source editor; the & in each tab and button text marks its keyboard mnemonic.
    void newWindowShowsTheSourceTab()
    {
        TFormHtmlPreview window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("HTMLプレビュー"));
        QCOMPARE(window.PageControlMain->currentWidget(), window.TabSheetCode);
        QCOMPARE(window.PageControlMain->tabText(0), QStringLiteral("ソース(&1)"));
        QCOMPARE(window.PageControlMain->tabText(1), QStringLiteral("ブラウズ(&2)"));
        QCOMPARE(window.PageControlMain->tabText(2), QStringLiteral("画像(&3)"));
        QCOMPARE(window.ListViewImage->headerItem()->text(0), QStringLiteral("ファイル名"));
        QCOMPARE(window.ListViewImage->headerItem()->text(1), QStringLiteral("メモリ上のサイズ(byte)"));
        QCOMPARE(window.BtnHtmlSave->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(window.BtnBrowseFtpUpload->text(), QStringLiteral("FTPアップロード(&U)"));
        QCOMPARE(window.BtnImagePreview->text(), QStringLiteral("表示(&P)"));
        QCOMPARE(window.BtnImageSave->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(window.BtnImageFtpUpload->text(), QStringLiteral("FTPアップロード(&U)"));
        QVERIFY(window.RichEditHtml->isReadOnly());
    }

    // The page is shown as source at once; the browser engine is not started for it.
    void setHtmlShowsTheSourceOnly()
    {
        TFormHtmlPreview window(nullptr);
        window.SetHtml(Page, 65001);
        // The source editor shows the lone LF before "end" as CR LF, while the CR LF already in
        // the page stays single.
        QCOMPARE(window.RichEditHtml->Text(), QStringLiteral("<p>あ表～〜☕😀</p>\r\n<br>\r\nend"));
        // Selecting TabSheet1 must still leave WebBrowser1 null.
        window.PageControlMain->setCurrentWidget(window.TabSheet1);
        QVERIFY(!window.WebBrowser1);
    }

    // Where the browser engine cannot start (root, with no sandbox setting of the user's), the
    // browse tab says why instead of starting it, and its buttons still save the page.
    void browseTabSaysWhyWhereTheEngineCannotStart()
    {
        // Runs only where EngineCanStart rejects the current state; anywhere else the engine would
        // really start, and that case belongs to the separate browse test program.
        if (BrowserSandbox::EngineCanStart(BrowserSandbox::Current()))
            QSKIP("the browser engine can start here; the rendered page is tested on its own");
        QTemporaryDir dir;
        TScriptedUiService ui;
        const QString path = dir.filePath(QStringLiteral("page.html"));
        // The one queued path answers the save prompt that BtnBrowseSave raises below.
        ui.QueueFile(path);
        TFormHtmlPreview window(nullptr);
        window.SetHtml(Page, 65001);
        window.show();
        // Opening the browse tab, leaving it and opening it again must leave exactly one notice
        // label, not one per visit, which the findChildren count checks.
        window.PageControlMain->setCurrentWidget(window.TabSheetBrowse);
        window.PageControlMain->setCurrentWidget(window.TabSheetCode);
        window.PageControlMain->setCurrentWidget(window.TabSheetBrowse);

        QVERIFY(!window.WebBrowser1);
        QVERIFY(window.LabelBrowseNotice);
        QCOMPARE(window.TabSheetBrowse->findChildren<QLabel *>().size(), qsizetype(1));
        QTRY_VERIFY(window.LabelBrowseNotice->isVisible());
        // Only the start and end of the notice are fixed; the middle, which gives the reason, may
        // vary and is printed when the check fails.
        QVERIFY2(window.LabelBrowseNotice->text().startsWith(QStringLiteral("ページを表示できません。")),
                 qPrintable(window.LabelBrowseNotice->text()));
        QVERIFY(window.LabelBrowseNotice->text().endsWith(
            QStringLiteral("ソースの表示、保存、FTPアップロードはこれまでどおり使えます。")));

        // Saving works without the engine and shows no message; with 65001 the file holds the
        // page's UTF-8 bytes with its line breaks as given, unlike the CR LF of the source editor.
        window.BtnBrowseSave->click();
        QCOMPARE(ui.Messages(), QStringList());
        QCOMPARE(readFile(path), QByteArray("<p>\xE3\x81\x82\xE8\xA1\xA8\xEF\xBD\x9E\xE3\x80\x9C\xE2\x98\x95\xF0\x9F\x98\x80</p>\r\n<br>\nend"));
    }

    // Both help buttons, on the source tab and the browse tab, must ask for the same help context,
    // which the two recorded Help calls show.
    void helpShowsTheWindowsContext()
    {
        TScriptedUiService ui;
        TFormHtmlPreview window(nullptr);
        window.BtnHtmlHelp->click();
        window.BtnBrowseHelp->click();
        QCOMPARE(ui.Calls().size(), size_t(2));
        for (const auto &call : ui.Calls()) {
            QCOMPARE(call.kind, Kind::Help);
            QCOMPARE(call.helpContext, 18);
        }
    }

    // Each row pairs a code page number with the exact bytes of the saved file; the shared ASCII
    // ending is held in tail.
    void savePageWritesTheCodePage_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray tail("</p>\r\n<br>\nend");
        QTest::newRow("UTF-8 without BOM")
            << 65001 << QByteArray("<p>\xE3\x81\x82\xE8\xA1\xA8\xEF\xBD\x9E\xE3\x80\x9C\xE2\x98\x95\xF0\x9F\x98\x80") + tail;
        // What the code page cannot hold is written as character references, so the published
        // page shows what the preview showed.
        QTest::newRow("Shift_JIS") << 932 << QByteArray("<p>\x82\xA0\x95\x5C\x81\x60\x81\x60&#9749;&#128512;") + tail;
        QTest::newRow("EUC-JP") << 20932 << QByteArray("<p>\xA4\xA2\xC9\xBD\xA1\xC1\xA1\xC1&#9749;&#128512;") + tail;
    }

    // Saving twice to one path replaces the first file whole, also a longer one.
    void savePageWritesTheCodePage()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.html"));
        // A 4096-byte file longer than any expected page is left at the path first, so a save that
        // did not truncate would leave trailing x bytes and fail the comparison.
        writeFile(path, QByteArray(4096, 'x'));
        TScriptedUiService ui;
        // Two answers, one for each save: the source tab's action, then the browse tab's button.
        ui.QueueFile(path);
        ui.QueueFile(path);
        TFormHtmlPreview window(nullptr);
        window.SetHtml(Page, uint16_t(codePage));

        window.ActionHtmlSaveToFile->trigger();
        QCOMPARE(readFile(path), expected);
        window.BtnBrowseSave->click();
        QCOMPARE(readFile(path), expected);

        // Only the first prompt's options are checked; the filter lists description and pattern
        // pairs joined by |, and OverwritePrompt must be on.
        QCOMPARE(ui.Calls().size(), size_t(2));
        const TFileDialogOptions &options = ui.Calls()[0].fileOptions;
        QCOMPARE(ui.Calls()[0].kind, Kind::SaveFile);
        QCOMPARE(options.Filter, QStringLiteral("HTMLファイル(*.html)|*.html;*.htm|すべてのファイル(*.*)|*.*"));
        QCOMPARE(options.DefaultExt, QStringLiteral(".html"));
        QVERIFY(options.OverwritePrompt);
    }

    // The first save is cancelled with a nullopt answer and must write and show nothing; the
    // second targets a folder that does not exist and must show one error naming that path.
    void savePageCancelledOrFailing()
    {
        QTemporaryDir dir;
        TScriptedUiService ui;
        ui.QueueFile(std::nullopt);
        const QString unwritable = dir.filePath(QStringLiteral("missing/page.html"));
        ui.QueueFile(unwritable);
        TFormHtmlPreview window(nullptr);
        window.SetHtml(Page, 932);

        window.ActionHtmlSaveToFile->trigger();
        // The folder must stay empty: a cancelled save leaves neither a file nor a partial one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(ui.Messages(), QStringList());

        window.ActionHtmlSaveToFile->trigger();
        // The error is the last recorded call, and its text must contain the unwritable path,
        // printed when the check fails.
        QCOMPARE(ui.Calls().back().kind, Kind::Error);
        QVERIFY2(ui.Calls().back().text.contains(unwritable), qPrintable(ui.Calls().back().text));
        QVERIFY(!QFile::exists(unwritable));
    }

    // Only existing files get a row, each with its name and byte size, and each row acts on its
    // own file, also below a missing one.
    void pictureListShowsExistingFiles()
    {
        QTemporaryDir dir;
        const QString first = writePicture(dir.filePath(QStringLiteral("a.png")), QSize(10, 10));
        // gone.png is never written, so SetImageFiles receives a path that does not exist between
        // two that do.
        const QString missing = dir.filePath(QStringLiteral("gone.png"));
        const QString third = writePicture(dir.filePath(QStringLiteral("c.bmp")), QSize(30, 20));
        TScriptedUiService ui;
        const QString target = dir.filePath(QStringLiteral("copy.bmp"));
        ui.QueueFile(target);
        TFormHtmlPreview window(nullptr);
        window.SetImageFiles({first, missing, third});

        QTreeWidget *list = window.ListViewImage;
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("a.png"));
        // The size column shows the byte count of the file on disk as a plain decimal number,
        // right-aligned.
        QCOMPARE(list->topLevelItem(0)->text(1), QString::number(QFileInfo(first).size()));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("c.bmp"));
        QCOMPARE(list->topLevelItem(1)->text(1), QString::number(QFileInfo(third).size()));
        QVERIFY(list->topLevelItem(1)->textAlignment(1) & Qt::AlignRight);

        // The second row sits below the skipped missing file; saving it must copy c.bmp, so rows
        // map to existing files and not to positions in the list given.
        list->setCurrentItem(list->topLevelItem(1));
        window.ActionImageSave->trigger();
        QCOMPARE(readFile(target), readFile(third));

        // Filling again replaces the rows.
        window.SetImageFiles({missing});
        // A list holding only a missing file yields no rows, so the earlier rows are cleared and
        // not kept.
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    // The default extension is the name's last suffix with its dot and case; with no suffix it is
    // empty and the filter falls back to a bare * pattern.
    void savePictureOffersItsExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("filter");
        QTest::newRow("extension kept in its case") << "Photo.JPG" << ".JPG" << ".JPGファイル(*.JPG)|*.JPG";
        QTest::newRow("last extension only") << "pic.tar.gif" << ".gif" << ".gifファイル(*.gif)|*.gif";
        QTest::newRow("no extension") << "picture" << "" << "ファイル(*)|*";
    }

    // The picture's bytes are copied as they are and replace an existing file.
    void savePictureOffersItsExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, defaultExt);
        QFETCH(QString, filter);
        QTemporaryDir dir;
        const QString source = dir.filePath(name);
        // Twenty bytes that are no image, among them a zero byte and 0xFF, so a save that decoded
        // and re-encoded the picture would fail; the explicit length keeps the zero byte inside
        // the array.
        writeFile(source, QByteArray("not decoded \x00\xFF bytes", 20));
        const QString target = dir.filePath(QStringLiteral("saved"));
        // An existing 1000-byte target longer than the source checks that the copy replaces the
        // file whole.
        writeFile(target, QByteArray(1000, 'o'));
        TScriptedUiService ui;
        ui.QueueFile(target);
        TFormHtmlPreview window(nullptr);
        // The file is listed even though its bytes are no picture; a row needs only an existing
        // file.
        window.SetImageFiles({source});
        window.ListViewImage->setCurrentItem(window.ListViewImage->topLevelItem(0));

        window.BtnImageSave->click();
        QCOMPARE(readFile(target), readFile(source));
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls()[0].fileOptions.DefaultExt, defaultExt);
        QCOMPARE(ui.Calls()[0].fileOptions.Filter, filter);
        QVERIFY(ui.Calls()[0].fileOptions.OverwritePrompt);
    }

    // With no selection, neither save nor view may prompt or create a TFormImagePreview.
    void picturesWithoutSelectionDoNothing()
    {
        QTemporaryDir dir;
        TScriptedUiService ui;
        TFormHtmlPreview window(nullptr);
        window.SetImageFiles({writePicture(dir.filePath(QStringLiteral("a.png")), QSize(4, 4))});
        // The selection is cleared explicitly, so the test does not depend on whether
        // SetImageFiles selects a row.
        window.ListViewImage->clearSelection();
        window.ActionImageSave->trigger();
        window.ActionImagePreview->trigger();
        QVERIFY(ui.Calls().empty());
        QVERIFY(window.findChildren<TFormImagePreview *>().isEmpty());
    }

    // Two ways a copy can fail; in each, the error must name the path that failed and no target
    // file may remain.
    void failedPictureCopyIsReported_data()
    {
        QTest::addColumn<bool>("sourceGone");
        QTest::newRow("target folder missing") << false;
        QTest::newRow("source deleted after listing") << true;
    }

    void failedPictureCopyIsReported()
    {
        QFETCH(bool, sourceGone);
        QTemporaryDir dir;
        const QString source = writePicture(dir.filePath(QStringLiteral("a.png")), QSize(4, 4));
        // When the source is deleted, the target folder exists, so only the missing source can
        // make the copy fail.
        const QString target = sourceGone ? dir.filePath(QStringLiteral("b.png"))
                                          : dir.filePath(QStringLiteral("missing/b.png"));
        TScriptedUiService ui;
        ui.QueueFile(target);
        TFormHtmlPreview window(nullptr);
        window.SetImageFiles({source});
        window.ListViewImage->setCurrentItem(window.ListViewImage->topLevelItem(0));
        if (sourceGone)
            QVERIFY(QFile::remove(source));

        window.ActionImageSave->trigger();
        QCOMPARE(ui.Calls().back().kind, Kind::Error);
        QVERIFY2(ui.Calls().back().text.contains(sourceGone ? source : target), qPrintable(ui.Calls().back().text));
        QVERIFY(!QFile::exists(target));
    }

    // Every picture window opened from the list stays, hidden, until the preview window goes.
    void viewedPicturesStayWithTheWindow()
    {
        QTemporaryDir dir;
        const QString path = writePicture(dir.filePath(QStringLiteral("a.png")), QSize(8, 6));
        // Held in a unique_ptr so the test can destroy the window with reset and then check its
        // picture windows.
        auto window = std::make_unique<TFormHtmlPreview>(nullptr);
        window->SetImageFiles({path});
        QTreeWidgetItem *row = window->ListViewImage->topLevelItem(0);
        window->ListViewImage->setCurrentItem(row);

        QStringList shown;
        // Records a.png only when the shown picture has the 8 x 6 size written above, then rejects
        // the dialog so the opening call returns.
        auto record = [&shown](TFormImagePreview *preview) {
            shown.append(preview->Image1->Picture().size() == QSize(8, 6) ? QStringLiteral("a.png") : QString());
            preview->reject();
        };
        // Each handler is registered just before the one call it serves: the action, the button
        // and the double-click must each open a preview.
        WhenModal<TFormImagePreview>(record);
        window->ActionImagePreview->trigger();
        WhenModal<TFormImagePreview>(record);
        window->BtnImagePreview->click();
        WhenModal<TFormImagePreview>(record);
        // The double-click is emitted as the list's own signal rather than produced by mouse
        // events.
        emit window->ListViewImage->itemDoubleClicked(row, 0);

        QCOMPARE(shown, QStringList({"a.png", "a.png", "a.png"}));
        const QList<TFormImagePreview *> previews = window->findChildren<TFormImagePreview *>();
        // Three windows remain as children of the preview window, one per view, each hidden by its
        // reject rather than deleted.
        QCOMPARE(previews.size(), 3);
        QList<QPointer<TFormImagePreview>> watched;
        for (TFormImagePreview *preview : previews) {
            QVERIFY(preview->isHidden());
            watched.append(preview);
        }
        // A QPointer turns null when its object is deleted, so all three being null shows that
        // destroying the preview window deleted them.
        window.reset();
        for (const auto &preview : watched)
            QVERIFY(preview.isNull());
    }

    // The page goes to the page folder in its code page under the name the user types; the
    // temporary file it was sent from is gone afterwards.
    void uploadPage()
    {
        FtpTestServer server;
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        // The page folder is made on the server before the upload writes into it.
        QVERIFY(QDir(server.Root()).mkpath(QStringLiteral("html")));
        QTemporaryDir temp;
        ScopedEnv env;
        // TMPDIR points at an empty folder, so the listing at the end shows whether the temporary
        // upload file was removed.
        env.Set("TMPDIR", QFile::encodeName(temp.path()));

        TFtpConfig config;
        config.Host = QStringLiteral("127.0.0.1");
        config.Port = server.Port();
        config.User = server.User();
        config.Password = server.Password();
        config.DirHtml = QStringLiteral("/html");
        TScriptedUiService ui;
        // The queued input answers the file-name prompt and becomes the page's name on the server.
        ui.QueueInput(QStringLiteral("index.html"));
        TFormHtmlPreview window(nullptr);
        window.SetHtml(Page, 932);
        // config is declared before the window, so it outlives the window that holds its address.
        window.SetFtpConfig(&config);

        auto record = std::make_shared<FtpDialogRecord>();
        closeFtpDialogWhenDone(record);
        window.BtnHtmlFtpUpload->click();

        QVERIFY(record->shown);
        QVERIFY(record->folderButtonsHidden);
        QVERIFY2(record->log.contains(QStringLiteral("index.htmlをアップロードしました。")), qPrintable(record->log));
        // With code page 932 the uploaded file must hold the same bytes as the Shift_JIS save row.
        QCOMPARE(readFile(server.Root() + QStringLiteral("/html/index.html")),
                 QByteArray("<p>\x82\xA0\x95\x5C\x81\x60\x81\x60&#9749;&#128512;</p>\r\n<br>\nend"));
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls()[0].kind, Kind::Input);
        QCOMPARE(ui.Calls()[0].caption, QStringLiteral("ファイル名"));
        // Hidden entries are listed too, so a leftover dot file would also fail.
        QCOMPARE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // Every picture goes to the picture folder under its own name, in order, without a prompt.
    void uploadPictures()
    {
        FtpTestServer server;
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        QVERIFY(QDir(server.Root()).mkpath(QStringLiteral("img")));
        QTemporaryDir dir;
        // z.jpg is given first, the reverse of name order, so the log order shows that the upload
        // follows the given order.
        const QString second = writePicture(dir.filePath(QStringLiteral("b.png")), QSize(5, 5));
        const QString first = writePicture(dir.filePath(QStringLiteral("z.jpg")), QSize(6, 6));

        TFtpConfig config;
        config.Host = QStringLiteral("127.0.0.1");
        config.Port = server.Port();
        config.User = server.User();
        config.Password = server.Password();
        config.DirImage = QStringLiteral("/img");
        TScriptedUiService ui;
        TFormHtmlPreview window(nullptr);
        window.SetImageFiles({first, second});
        window.SetFtpConfig(&config);

        auto record = std::make_shared<FtpDialogRecord>();
        closeFtpDialogWhenDone(record);
        window.ActionImageFtpUpload->trigger();

        QVERIFY(record->folderButtonsHidden);
        const qsizetype firstLine = record->log.indexOf(QStringLiteral("z.jpgをアップロードしました。"));
        const qsizetype secondLine = record->log.indexOf(QStringLiteral("b.pngをアップロードしました。"));
        QVERIFY2(firstLine >= 0 && secondLine > firstLine, qPrintable(record->log));
        QCOMPARE(readFile(server.Root() + QStringLiteral("/img/z.jpg")), readFile(first));
        QCOMPARE(readFile(server.Root() + QStringLiteral("/img/b.png")), readFile(second));
        // No prompt at all, since each picture keeps its own name.
        QVERIFY(ui.Calls().empty());
    }

    // Without pictures the dialog still opens in upload mode and sends nothing.
    void uploadNoPictures()
    {
        FtpTestServer server;
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        TFtpConfig config;
        config.Host = QStringLiteral("127.0.0.1");
        config.Port = server.Port();
        config.User = server.User();
        config.Password = server.Password();
        TScriptedUiService ui;
        TFormHtmlPreview window(nullptr);
        // An empty list; DirImage is left unset as well.
        window.SetImageFiles({});
        window.SetFtpConfig(&config);

        auto record = std::make_shared<FtpDialogRecord>();
        closeFtpDialogWhenDone(record);
        window.BtnImageFtpUpload->click();

        QVERIFY(record->shown);
        QVERIFY(record->folderButtonsHidden);
        QVERIFY(!record->log.contains(QStringLiteral("をアップロードしました。")));
        // The server root must stay empty: nothing was sent and no folder was made.
        QCOMPARE(QDir(server.Root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QVERIFY(ui.Calls().empty());
    }
};

// QTEST_MAIN gives the tests a full QApplication, which the window and its dialogs need.
QTEST_MAIN(TestHtmlPreview)
#include "tst_htmlpreview.moc"

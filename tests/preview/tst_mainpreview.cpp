/*
 * Tests the main-input preview, which checks the entries typed into the frames of a loaded project
 * and builds the page from the chosen template. It also prepares the pictures in a temporary
 * folder and shows the result in a modal HTML preview window. Each test writes a project file,
 * loads it into a TProject and a TFrameInputItemList, fills the frames' widgets by object name,
 * and calls CheckInput or Preview. A PreviewCatcher finds the modal window by polling, lets the
 * test inspect it, save from it or upload from it, then rejects it so Preview returns. init points
 * TMPDIR at a fresh folder for each test, so every temporary folder the preview makes can be
 * listed and shown to be removed.
 */
#include "preview/UnitFormMainInputPreview.h"

#include "common/ScopedEnv.h"
#include "ftp/UnitFormFtpDir.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/runtime/Exception.h"
#include "platform/forms/TMemo.h"
#include "preview/UnitFormHtmlPreview.h"
#include "project/TProject.h"
#include "support/FtpTestServer.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUiService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Kind = TScriptedUiService::Kind;

// The warning given when the template index names no template; it comes before any entry is
// checked, as the first checkInput row shows.
const QString NoTemplate = QStringLiteral("テンプレートが選択されていません。");

// One template text for all three character codes. Its line breaks are CR LF, which the page
// maker keeps; the entries below bring in characters whose bytes differ between the code pages.
const QString TemplateHtml = QStringLiteral(
    "<html>\r\n<h1><#p name=title></h1>\r\n<p><#p name=body></p>\r\n<p><#p name=stock></p>\r\n"
    "<img src=\"<#p name=photo>\"><img src=\"<#p name=logo>\">\r\n</html>");

// Returns a marker text when the file cannot be opened, so a missing file never equals expected
// bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
}

// One colour over the whole picture lets the shrunk copy be checked by a single pixel; the format
// comes from the path's extension.
QString writePicture(const QString &path, QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    if (!picture.save(path))
        qFatal("cannot write a test picture");
    return path;
}

// A project file as the producer writes it: a required one-line title, a multi-line text with
// line breaks turned into <br />, a pull-down, a picture shrunk to at most 16 x 16 (its output
// name's extension decides its format) and a picture copied as it is; one template per
// character code; the FTP settings.
QString writeProject(const QString &folder, const QString &photoTemplate = TemplateHtml,
                     quint16 ftpPort = 21)
{
    // The template goes into the file as Base64 of its UTF-8 bytes, which keeps its CR LF and
    // quotes inside the single Html= line.
    const QByteArray html = photoTemplate.toUtf8().toBase64();
    // Five items, in the order of frames 0 to 4 that fillIn types into; the second pull-down value
    // holds markup, which reaches the page unescaped, unlike the title's characters.
    QString text = QStringLiteral(
        "[InputItem]\r\nCount=5\r\n\r\n"
        "[InputItem0]\r\nName=title\r\nCaption=見出し\r\nInputType=0\r\nBlankValue=\r\nAllowHtmlTag=0\r\n"
        "MaxLength=0\r\nRequired=1\r\nNumbersOnly=0\r\n\r\n"
        "[InputItem1]\r\nName=body\r\nCaption=本文\r\nInputType=1\r\nBlankValue=\r\nAllowHtmlTag=0\r\n"
        "MaxLength=0\r\nRequired=0\r\nConvertBr=1\r\n\r\n"
        "[InputItem2]\r\nName=stock\r\nCaption=在庫\r\nInputType=3\r\nItemCount=2\r\n"
        "ItemCaption_0=あり\r\nItemValue_0=在庫あり\r\nItemCaption_1=わずか\r\nItemValue_1=<b>表</b>\r\n\r\n"
        "[InputItem3]\r\nName=photo\r\nCaption=写真\r\nInputType=4\r\nMaxImageWidth=16\r\n"
        "MaxImageHeight=16\r\nZoomOutImage=1\r\n\r\n"
        "[InputItem4]\r\nName=logo\r\nCaption=ロゴ\r\nInputType=4\r\nMaxImageWidth=0\r\n"
        "MaxImageHeight=0\r\nZoomOutImage=0\r\n\r\n"
        "[HtmlTemplate]\r\nCount=3\r\n\r\n");
    // Three templates with the same text, differing only in CharCode 0 to 2, which endToEnd_data
    // pairs with UTF-8, Shift_JIS and EUC-JP.
    for (int code = 0; code < 3; ++code) {
        text += QStringLiteral("[HtmlTemplate_%1]\r\nName=版%1\r\nCharCode=%1\r\nHtml=%2\r\n\r\n")
                    .arg(code)
                    .arg(QString::fromLatin1(html));
    }
    // The port comes from ftpPort, so the upload test can point the project at its local server.
    text += QStringLiteral("[FTP]\r\nIsUse=0\r\nHost=127.0.0.1\r\nUser=sitewick\r\nPassword=Pw-7b!x q\r\n"
                           "DirHtml=/html\r\nDirImage=/img\r\nPort=%1\r\n\r\n")
                .arg(ftpPort);
    // The file always gets the same name, so a second call with the same folder overwrites it.
    const QString path = QDir(folder).filePath(QStringLiteral("shop.QB"));
    writeFile(path, text.toUtf8());
    return path;
}

// Closes every preview window that opens while it lives, after running `act` on it; counts them.
class PreviewCatcher
{
public:
    // At interval 0 the timer fires whenever an event loop runs, including the preview window's
    // own modal loop, which is how the callback reaches a window that Preview is blocked on.
    explicit PreviewCatcher(std::function<void(TFormHtmlPreview *)> act = {})
        : FAct(std::move(act))
    {
        FPoll.setInterval(0);
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            // Only a modal TFormHtmlPreview counts; any other modal widget on top, such as the FTP
            // dialog, is passed over.
            auto *window = qobject_cast<TFormHtmlPreview *>(QApplication::activeModalWidget());
            // FLast stops one window from being handled twice while it is still closing; as a
            // QPointer it turns null once that window is deleted, so a later window at the same
            // address is still counted.
            if (!window || window == FLast)
                return;
            FLast = window;
            ++Count;
            if (FAct)
                FAct(window);
            // reject ends the window's modal loop, after which Preview returns.
            window->reject();
        });
        FPoll.start();
    }

    // The number of distinct preview windows handled.
    int Count = 0;

private:
    std::function<void(TFormHtmlPreview *)> FAct;
    QTimer FPoll;
    QPointer<TFormHtmlPreview> FLast;
};

// Sorted by name and including hidden entries, so lists compare in a fixed order and no dot file
// is missed.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name);
}

} // namespace

class TestMainPreview : public QObject
{
    Q_OBJECT

private:
    // Where the generation's temporary folders go, so that the test sees all of them.
    std::unique_ptr<QTemporaryDir> FTemp;
    // Where the test keeps its own files.
    std::unique_ptr<QTemporaryDir> FFiles;
    // Reset first in cleanup, ahead of the folders whose path it set.
    std::unique_ptr<ScopedEnv> FEnv;

    QString tempPath() const { return FTemp->path(); }

    // Loads the project file and shows its frames.
    static void load(TProject &project, TFrameInputItemList &frames, const QString &path)
    {
        project.LoadFromFile(path);
        frames.SetInputItemList(project.InputItems);
    }

    static QFrame *frame(TFrameInputItemList &frames, int index)
    {
        // Frames carry the object names Frame0, Frame1 and so on, in the order of the project's
        // items; findChild gives null when there is none.
        return frames.findChild<QFrame *>(QStringLiteral("Frame%1").arg(index));
    }

    // Types the entries: every item valid, the picture sources made here.
    void fillIn(TFrameInputItemList &frames, const QString &photoName = QStringLiteral("photo.png"))
    {
        // The title holds <, > and &, which the page must show escaped; the memo's CR LF must
        // become <br />.
        frame(frames, 0)->findChild<QLineEdit *>(QStringLiteral("Edit"))->setText(QStringLiteral("表<～>&"));
        frame(frames, 1)->findChild<TMemo *>(QStringLiteral("Memo"))->SetText(QStringLiteral("あ\r\n〜"));
        // Index 1 picks the second pull-down entry, whose value is the <b> markup.
        frame(frames, 2)->findChild<QComboBox *>(QStringLiteral("ComboBox"))->setCurrentIndex(1);
        // The 40 x 30 source exceeds the 16 x 16 limit and is shrunk with its shape kept: 40 / 16
        // = 2.5, and 30 / 2.5 = 12, giving 16 x 12.
        setPicture(frames, 3, writePicture(FFiles->filePath(QStringLiteral("source.png")), QSize(40, 30), Qt::blue),
                   photoName);
        // The 10 x 10 logo goes to the item with no limit and no zoom out, so its bytes are copied
        // unchanged.
        setPicture(frames, 4, writePicture(FFiles->filePath(QStringLiteral("logo-source.bmp")), QSize(10, 10), Qt::red),
                   QStringLiteral("logo.bmp"));
    }

    static void setPicture(TFrameInputItemList &frames, int index, const QString &path, const QString &name)
    {
        // EditPath names the source on disk, EditFilename the name the picture gets in the page
        // and in the temporary folder.
        frame(frames, index)->findChild<QLineEdit *>(QStringLiteral("EditPath"))->setText(path);
        frame(frames, index)->findChild<QLineEdit *>(QStringLiteral("EditFilename"))->setText(name);
    }

private slots:
    // New folders and a new TMPDIR setting for each test, so one test's leftovers cannot show up
    // in another's listing.
    void init()
    {
        FTemp = std::make_unique<QTemporaryDir>();
        FFiles = std::make_unique<QTemporaryDir>();
        FEnv = std::make_unique<ScopedEnv>();
        FEnv->Set("TMPDIR", QFile::encodeName(FTemp->path()));
    }

    void cleanup()
    {
        FEnv.reset();
        FFiles.reset();
        FTemp.reset();
    }

    // The rows show that CheckInput stops at the first problem: the template comes before the
    // entries, and among the entries only the first invalid one is reported.
    void checkInput_data()
    {
        QTest::addColumn<int>("templateIndex");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QString>("clearPicturePath");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("result");
        QTest::newRow("no template, entries invalid too") << -1 << false << "" << QStringList{NoTemplate} << false;
        QTest::newRow("two invalid items: the first only")
            << 0 << false << "" << QStringList{QStringLiteral("見出しが入力されていません。")} << false;
        QTest::newRow("a later item invalid")
            << 2 << true << "clear" << QStringList{QStringLiteral("写真の画像ファイルの場所が指定されていません。")}
            << false;
        QTest::newRow("all valid") << 1 << true << "" << QStringList() << true;
    }

    void checkInput()
    {
        QFETCH(int, templateIndex);
        QFETCH(bool, fill);
        QFETCH(QString, clearPicturePath);
        QFETCH(QStringList, messages);
        QFETCH(bool, result);
        TFrameInputItemList frames(nullptr);
        TProject project;
        load(project, frames, writeProject(FFiles->path()));
        if (fill)
            fillIn(frames);
        if (!clearPicturePath.isEmpty())
            frame(frames, 3)->findChild<QLineEdit *>(QStringLiteral("EditPath"))->clear();
        TScriptedUiService ui;

        // CheckInput is called without a window; every message it shows must be a warning with an
        // OK button only.
        QCOMPARE(TFormMainInputPreview::CheckInput(templateIndex, frames), result);
        QCOMPARE(ui.Messages(), messages);
        for (const auto &call : ui.Calls()) {
            QCOMPARE(call.type, TUiService::MsgType::Warning);
            QCOMPARE(call.buttons, TUiService::Buttons::Ok);
        }
    }

    // Indexes below 0 or at or past the count of three all count as no template, even when every
    // entry is valid.
    void previewRefuses_data()
    {
        QTest::addColumn<int>("templateIndex");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QString>("message");
        QTest::newRow("no template") << -1 << false << NoTemplate;
        QTest::newRow("negative index") << -2 << true << NoTemplate;
        QTest::newRow("index one past the templates") << 3 << true << NoTemplate;
        QTest::newRow("index far past the templates") << 100000 << false << NoTemplate;
        QTest::newRow("invalid entry") << 0 << false << QStringLiteral("見出しが入力されていません。");
    }

    // A refusal shows one warning and creates nothing.
    void previewRefuses()
    {
        QFETCH(int, templateIndex);
        QFETCH(bool, fill);
        QFETCH(QString, message);
        TFrameInputItemList frames(nullptr);
        TProject project;
        load(project, frames, writeProject(FFiles->path()));
        if (fill)
            fillIn(frames);
        TScriptedUiService ui;
        // Created so that a preview window that did open would be counted and closed instead of
        // blocking the test.
        PreviewCatcher catcher;

        TFormMainInputPreview::Preview(nullptr, templateIndex, frames, project);
        QCOMPARE(ui.Messages(), QStringList{message});
        QCOMPARE(catcher.Count, 0);
        // A refused preview makes no temporary folder.
        QCOMPARE(entriesOf(tempPath()), QStringList());
    }

    // Template indexes 0 to 2 match CharCode 0 to 2; in both Japanese code pages the two wave
    // columns hold the same bytes.
    void endToEnd_data()
    {
        QTest::addColumn<int>("templateIndex");
        QTest::addColumn<QByteArray>("kanji");   // 表
        QTest::addColumn<QByteArray>("wideTilde");  // ～ U+FF5E
        QTest::addColumn<QByteArray>("waveDash");   // 〜 U+301C
        QTest::addColumn<QByteArray>("kana");    // あ
        QTest::newRow("UTF-8") << 0 << QByteArray("\xE8\xA1\xA8") << QByteArray("\xEF\xBD\x9E")
                               << QByteArray("\xE3\x80\x9C") << QByteArray("\xE3\x81\x82");
        QTest::newRow("Shift_JIS") << 1 << QByteArray("\x95\x5C") << QByteArray("\x81\x60") << QByteArray("\x81\x60")
                                   << QByteArray("\x82\xA0");
        QTest::newRow("EUC-JP") << 2 << QByteArray("\xC9\xBD") << QByteArray("\xA1\xC1") << QByteArray("\xA1\xC1")
                                << QByteArray("\xA4\xA2");
    }

    // From the project file to the saved page and pictures: the window shows the page and the
    // pictures of the temporary folder, which is there while the window is open and gone after.
    void endToEnd()
    {
        QFETCH(int, templateIndex);
        QFETCH(QByteArray, kanji);
        QFETCH(QByteArray, wideTilde);
        QFETCH(QByteArray, waveDash);
        QFETCH(QByteArray, kana);
        TFrameInputItemList frames(nullptr);
        TProject project;
        load(project, frames, writeProject(FFiles->path()));
        fillIn(frames);
        QTemporaryDir out;   // made in the test's temporary folder, so listed apart below
        const QString savedPage = out.filePath(QStringLiteral("page.html"));
        const QString savedLogo = out.filePath(QStringLiteral("logo.bmp"));
        const QString savedPhoto = out.filePath(QStringLiteral("photo.png"));
        TScriptedUiService ui;
        // Answers in the order the callback saves: the first row, the second row, then the page;
        // rows are sorted by name, so the logo comes first.
        ui.QueueFile(savedLogo);
        ui.QueueFile(savedPhoto);
        ui.QueueFile(savedPage);

        QString source;
        QStringList rows;
        QStringList folderWhileOpen;
        QStringList filesWhileOpen;
        QPointer<QWidget> owner;
        QWidget mainWindow;
        // Everything the test inspects is copied out here, while the window and its temporary
        // folder still exist.
        PreviewCatcher catcher([&](TFormHtmlPreview *window) {
            owner = window->parentWidget();
            source = window->RichEditHtml->Text();
            QTreeWidget *list = window->ListViewImage;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows.append(list->topLevelItem(i)->text(0) + u' ' + list->topLevelItem(i)->text(1));
            folderWhileOpen = entriesOf(tempPath());
            // The test's own output folder lies in the same TMPDIR and is taken out of the
            // listing.
            folderWhileOpen.removeOne(QFileInfo(out.path()).fileName());
            if (folderWhileOpen.size() == 1)
                filesWhileOpen = entriesOf(QDir(tempPath()).filePath(folderWhileOpen[0]));
            list->setCurrentItem(list->topLevelItem(0));
            window->ActionImageSave->trigger();
            list->setCurrentItem(list->topLevelItem(1));
            window->ActionImageSave->trigger();
            window->ActionHtmlSaveToFile->trigger();
        });

        // Passing mainWindow checks that the preview window is parented to the owner it is given.
        TFormMainInputPreview::Preview(&mainWindow, templateIndex, frames, project);

        QCOMPARE(catcher.Count, 1);
        QCOMPARE(owner.data(), &mainWindow);
        QCOMPARE(ui.Messages(), QStringList());
        // The source keeps the template's CR LF and ends with one added CR LF; the picture tags
        // get the names typed into EditFilename.
        const QString page = u"<html>\r\n<h1>表&lt;～&gt;&amp;</h1>\r\n<p>あ<br />〜</p>\r\n<p><b>表</b></p>\r\n"
                             u"<img src=\"photo.png\"><img src=\"logo.bmp\">\r\n</html>\r\n"_qs;
        QCOMPARE(source, page);
        const QByteArray expected = "<html>\r\n<h1>" + kanji + "&lt;" + wideTilde + "&gt;&amp;</h1>\r\n<p>" + kana
            + "<br />" + waveDash + "</p>\r\n<p><b>" + kanji + "</b></p>\r\n"
            + "<img src=\"photo.png\"><img src=\"logo.bmp\">\r\n</html>\r\n";
        QCOMPARE(readFile(savedPage), expected);

        // In the order of the tag names; only the shrunk picture differs from its source.
        QCOMPARE(rows.size(), 2);
        // The logo row shows its source's size because it is copied; the photo row matches the
        // saved shrunk copy, not the 40 x 30 source.
        QCOMPARE(rows[0], QStringLiteral("logo.bmp %1").arg(QFileInfo(FFiles->filePath("logo-source.bmp")).size()));
        QCOMPARE(rows[1], QStringLiteral("photo.png %1").arg(QFileInfo(savedPhoto).size()));
        QCOMPARE(readFile(savedLogo), readFile(FFiles->filePath(QStringLiteral("logo-source.bmp"))));
        const QImage photo(savedPhoto, "PNG");
        QCOMPARE(photo.size(), QSize(16, 12));
        // The centre pixel shows that the colour survived the shrink and the PNG save.
        QCOMPARE(photo.pixelColor(8, 6), QColor(Qt::blue));

        // One folder while the window was open, holding the pictures only; none afterwards.
        QCOMPARE(folderWhileOpen.size(), 1);
        QCOMPARE(filesWhileOpen, QStringList({"logo.bmp", "photo.png"}));
        QStringList after = entriesOf(tempPath());
        after.removeOne(QFileInfo(out.path()).fileName());
        QCOMPARE(after, QStringList());
    }

    // Every preview makes a folder of its own, also one without pictures, and removes it.
    void previewWithoutPictures()
    {
        TFrameInputItemList frames(nullptr);
        TProject project;
        load(project, frames, writeProject(FFiles->path()));
        // Only the text items stay.
        project.InputItems.FElements.resize(3);
        frames.SetInputItemList(project.InputItems);
        // Only the title is required, so it is the one entry filled.
        frame(frames, 0)->findChild<QLineEdit *>(QStringLiteral("Edit"))->setText(QStringLiteral("x"));
        TScriptedUiService ui;

        QStringList folders;
        int rows = -1;
        QString folderContents = QStringLiteral("unset");
        PreviewCatcher catcher([&](TFormHtmlPreview *window) {
            const QStringList now = entriesOf(tempPath());
            folders += now;
            if (now.size() == 1)
                folderContents = entriesOf(QDir(tempPath()).filePath(now[0])).join(u',');
            rows = window->ListViewImage->topLevelItemCount();
        });
        TFormMainInputPreview::Preview(nullptr, 0, frames, project);
        QCOMPARE(folders.size(), 1);
        // An empty join shows that the folder existed and held nothing; the starting "unset" would
        // mean no single folder was seen.
        QCOMPARE(folderContents, QString());
        QCOMPARE(rows, 0);
        QCOMPARE(entriesOf(tempPath()), QStringList());

        // A second preview, with another template, must make a new folder under a different name
        // and remove it too.
        TFormMainInputPreview::Preview(nullptr, 2, frames, project);
        QCOMPARE(catcher.Count, 2);
        QCOMPARE(folders.size(), 2);
        QVERIFY(folders[0] != folders[1]);
        QCOMPARE(entriesOf(tempPath()), QStringList());
        QCOMPARE(ui.Messages(), QStringList());
    }

    void failureInTheMiddle_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("photoName");
        QTest::addColumn<QString>("message");
        // Fails while shrinking the photo, whose output extension names no image format.
        QTest::newRow("shrunk picture with an unknown extension")
            << TemplateHtml << "photo.xyz" << QStringLiteral("拡張子から画像形式が判定できません。");
        // Fails while the template with the appended tag and its bad percent escape is expanded.
        QTest::newRow("template with a bad escape")
            << TemplateHtml + QStringLiteral("<#p name=x%>") << "photo.png"
            << QStringLiteral("URL 表記用エンコード（%XX）文字列のエラー：位置 - 7");
    }

    // A failure after the checks ends the call with its exception; no window opens and every
    // temporary folder is gone.
    void failureInTheMiddle()
    {
        QFETCH(QString, html);
        QFETCH(QString, photoName);
        QFETCH(QString, message);
        TFrameInputItemList frames(nullptr);
        TProject project;
        load(project, frames, writeProject(FFiles->path(), html));
        fillIn(frames, photoName);
        TScriptedUiService ui;
        PreviewCatcher catcher;

        QString thrown;
        try {
            // Preview lets the Exception through to its caller instead of showing it, so the
            // service records no message.
            TFormMainInputPreview::Preview(nullptr, 0, frames, project);
        } catch (const Exception &e) {
            thrown = e.Message();
        }
        QCOMPARE(thrown, message);
        QCOMPARE(catcher.Count, 0);
        QCOMPARE(ui.Messages(), QStringList());
        QCOMPARE(entriesOf(tempPath()), QStringList());
    }

    // The window uploads with the project's FTP settings: every picture, to the picture folder.
    void uploadPicturesFromThePreview()
    {
        FtpTestServer server;
        QString error;
        QVERIFY2(server.Start(&error), qPrintable(error));
        QVERIFY(QDir(server.Root()).mkpath(QStringLiteral("img")));
        TFrameInputItemList frames(nullptr);
        TProject project;
        // The project's FTP port points at the test server; the password check ties the project
        // file's login to the server's.
        load(project, frames, writeProject(FFiles->path(), TemplateHtml, server.Port()));
        QCOMPARE(project.Ftp.Password, server.Password());
        fillIn(frames);
        TScriptedUiService ui;

        QString log;
        PreviewCatcher catcher([&](TFormHtmlPreview *window) {
            // Registered inside the catcher's callback, just before the trigger that opens the FTP
            // dialog from within the preview window's modal loop.
            WhenModal<TFormFtpDir>([&log](TFormFtpDir *dialog) {
                QObject::connect(dialog, &QDialog::finished, dialog,
                                 [dialog, &log] { log = dialog->MemoLog->toPlainText(); });
                dialog->reject();   // takes effect once the queue has run
            });
            window->ActionImageFtpUpload->trigger();
        });
        TFormMainInputPreview::Preview(nullptr, 1, frames, project);

        QCOMPARE(catcher.Count, 1);
        // Logo before photo follows the name order of the list; if the logo line were missing, its
        // index of -1 would still pass this check, hence the contains check next.
        QVERIFY2(log.indexOf(QStringLiteral("logo.bmpをアップロードしました。"))
                     < log.indexOf(QStringLiteral("photo.pngをアップロードしました。")),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("logo.bmpをアップロードしました。")), qPrintable(log));
        QCOMPARE(readFile(server.Root() + QStringLiteral("/img/logo.bmp")),
                 readFile(FFiles->filePath(QStringLiteral("logo-source.bmp"))));
        // The uploaded photo is the shrunk copy from the temporary folder, not the source.
        QCOMPARE(QImage(server.Root() + QStringLiteral("/img/photo.png")).size(), QSize(16, 12));
        QCOMPARE(ui.Messages(), QStringList());
    }
};

// QTEST_MAIN gives the tests a full QApplication, which the frames and windows need.
QTEST_MAIN(TestMainPreview)
#include "tst_mainpreview.moc"

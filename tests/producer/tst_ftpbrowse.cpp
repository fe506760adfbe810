/*
 * Drives the producer's FTP folder browse against a local test server. The test types connection
 * settings into the output page without saving, then opens the folder dialog through the connect
 * button. Inside the modal dialog, the helpers pick a page folder and a picture folder. Each
 * confirmation answer is queued on the scripted UI service before the action that asks for it. The
 * checks then follow the chosen folders from the confirmation messages to the page's fields, to
 * the project's FTP settings and, after a save, to the project file.
 */
#include "ProducerTestSupport.h"

#include "ftp/UnitFormFtpDir.h"
#include "platform/text/MemIniFile.h"
#include "platform/forms/TFormUtils.h"
#include "project/TProject.h"
#include "support/FileBytes.h"
#include "support/FtpTestServer.h"
#include "support/ScriptedUiService.h"

#include <QDir>
#include <QTest>

namespace {

// Opens the folder of that name in the dialog's list, as a double click does.
void openFolder(TFormFtpDir *dialog, const QString &name)
{
    // Matches the name exactly in column 0. The size check fails the test when the folder is
    // missing or listed twice, so front() is only reached with a single match.
    const QList<QTreeWidgetItem *> found = dialog->ListView1->findItems(name, Qt::MatchExactly, 0);
    QCOMPARE(found.size(), 1);
    const int row = dialog->ListView1->indexOfTopLevelItem(found.front());
    // The row is selected before the double click is emitted, as a real double click would leave
    // it.
    TFormUtils::SelectRow(dialog->ListView1, row);
    emit dialog->ListView1->doubleClicked(dialog->ListView1->model()->index(row, 0));
}

// Goes to /www/html and makes it the page folder, then to /www/画像, named in Shift_JIS on the
// server, for the pictures.
void chooseFolders(TFormFtpDir *dialog, TScriptedUiService &ui)
{
    // QTRY_COMPARE polls until the dialog shows the root, so the checks below never run before the
    // dialog has reached "/".
    QTRY_COMPARE(dialog->ComboBoxDir->currentText(), QStringLiteral("/"));
    QVERIFY(dialog->ActionDirHtml->isVisible());
    QVERIFY(dialog->ActionDirImage->isVisible());

    openFolder(dialog, QStringLiteral("www"));
    openFolder(dialog, QStringLiteral("html"));
    QCOMPARE(dialog->ComboBoxDir->currentText(), QStringLiteral("/www/html"));
    // The action asks for confirmation (the first message checked by the test) and takes this
    // queued Yes, so the answer must be queued before the trigger.
    ui.QueueAnswer(TUiService::Answer::Yes);
    dialog->ActionDirHtml->trigger();

    // Going up from /www/html returns to /www, where the folder with the raw byte name is listed.
    dialog->ActionDirMoveUp->trigger();
    // The list shows this folder under its Unicode name, while the path stored later keeps the raw
    // bytes escaped.
    openFolder(dialog, QStringLiteral("画像"));
    QCOMPARE(dialog->ComboBoxDir->currentText(), QStringLiteral("/www/画像"));
    ui.QueueAnswer(TUiService::Answer::Yes);
    dialog->ActionDirImage->trigger();
}

} // namespace

class TestFtpBrowse : public QObject
{
    Q_OBJECT

private slots:
    void browsingSetsBothFoldersFromTheTypedSettings()
    {
        FtpTestServer server;
        QString error;
        // Start reports a failure through `error`, and qPrintable puts that text into the test
        // log.
        QVERIFY2(server.Start(&error), qPrintable(error));
        QVERIFY(QDir(server.Root()).mkpath(QStringLiteral("www/html")));
        // MakeRawDir takes bytes, so the folder is created with exactly these bytes after the
        // encoded root path, not through QString's file name encoding.
        QVERIFY(MakeRawDir(QFile::encodeName(server.Root()) + "/www/\x89\xe6\x91\x9c"));
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        window->PageControlConfig->setCurrentWidget(window->TabSheetOutput);

        // Typed on the page and not saved: the browse uses these.
        window->CheckBoxFtpUse->setChecked(true);
        window->EditFtpHost->setText(QStringLiteral("127.0.0.1"));
        window->EditFtpPort->setText(QString::number(server.Port()));
        window->EditFtpUser->setText(server.User());
        window->EditFtpPassword->setText(server.Password());
        // A stale page folder that the browse must replace.
        window->EditFtpDirHtml->setText(QStringLiteral("/old/html"));

        // The callback is registered before the click, because the click only returns once the
        // modal dialog is closed by reject().
        WhenModal<TFormFtpDir>([&ui](TFormFtpDir *dialog) {
            chooseFolders(dialog, ui);
            // Rejecting the dialog does not undo the folders, since the confirmed actions have
            // already set them, as the checks below show.
            dialog->reject();
        });
        window->BtnOutputFtpConnect->click();

        QCOMPARE(ui.Messages(),
                 (QStringList{QStringLiteral("/www/htmlをHTMLフォルダに設定します。よろしいですか？"),
                              QStringLiteral("/www/画像を画像フォルダに設定します。よろしいですか？")}));
        QCOMPARE(window->EditFtpDirHtml->text(), QStringLiteral("/www/html"));
        // The raw folder bytes come back escaped, one %XX per byte, so the four bytes give four
        // escapes.
        QCOMPARE(window->EditFtpDirImage->text(), QStringLiteral("/www/%89%E6%91%9C"));
        // The typed but unsaved settings have reached the project, not only the page.
        const TFtpConfig &ftp = window->Project().Ftp;
        QCOMPARE(ftp.Host, QStringLiteral("127.0.0.1"));
        QCOMPARE(ftp.Port, int(server.Port()));
        QCOMPARE(ftp.DirHtml, QStringLiteral("/www/html"));
        QCOMPARE(ftp.DirImage, QStringLiteral("/www/%89%E6%91%9C"));
        QVERIFY(ftp.IsUse);

        // The folders reach the project file with the next save.
        const QString path = sandbox.FilePath(QStringLiteral("site.qb"));
        // Answers the save file request with a path inside the sandbox.
        ui.QueueFile(path);
        window->ActionFileSave->trigger();
        // Reads the written project file back as an ini file, as other readers see it.
        const TMemIniFile ini(path);
        QCOMPARE(ini.ReadString(QStringLiteral("FTP"), QStringLiteral("DirHtml"), QString()), QStringLiteral("/www/html"));
        QCOMPARE(ini.ReadString(QStringLiteral("FTP"), QStringLiteral("DirImage"), QString()), QStringLiteral("/www/%89%E6%91%9C"));
    }
};

QTEST_MAIN(TestFtpBrowse)
#include "tst_ftpbrowse.moc"

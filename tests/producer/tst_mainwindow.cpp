/*
 * Drives the producer's main window through its actions, menus and dialogs inside a
 * ProducerSandbox, with a TScriptedUiService that records each file dialog, message, error and
 * help call and hands back queued file names and answers. Most tests build the sandbox and the
 * scripted service before StartWindow, trigger actions as a user would, then check the recorded
 * Calls(), the window's state and the files on disk. Project files are read back through
 * TMemIniFile, and raw bytes show that a file was left untouched. The tests cover saving, opening,
 * reopening, the unsaved-changes question, the FTP page, window bounds and settings written at
 * exit.
 */
#include "ProducerTestSupport.h"

#include "common/UnitFormConfigGenera.h"
#include "items/TInputEdit.h"
#include "platform/text/MemIniFile.h"
#include "platform/forms/UiService.h"
#include "project/TProject.h"
#include "support/ScriptedUiService.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <optional>

using Kind = TScriptedUiService::Kind;

// Registers the Answer enum as a metatype so QTest::addColumn and QFETCH can carry it as a data
// column.
Q_DECLARE_METATYPE(TUiService::Answer)

namespace {

// Set as the application name in initTestCase; the window title is this alone when no file is
// open, and this plus " - " and the full path when one is.
const QString Title = QStringLiteral("Sitewick Producer");
// The filter expected on both the open and the save dialog: description and pattern pairs,
// separated by '|'.
const QString ProjectFilter = QStringLiteral("Quillbay設定ファイル(*.QB)|*.QB|すべてのファイル|*.*");
// The exact warning text expected whenever a project path cannot be opened as a file.
const QString MsgFileNotFound = QStringLiteral("ファイルが見つかりません。");

// A project file with one one-line item and one template, written as the program writes it.
void writeProject(const QString &path, const QString &itemName, const QString &host = QString())
{
    // Built and saved through TProject itself, so the file has the layout the window reads back,
    // not a hand-written copy.
    TProject project;
    auto item = std::make_unique<TInputEdit>();
    item->SetName(itemName);
    item->SetCaption(QStringLiteral("項目"));
    project.InputItems.FElements.push_back(std::move(item));
    // The template's text refers to the item by its name and ends in CRLF.
    project.HtmlTemplates.FElements.push_back(
        std::make_unique<THtmlTemplate>(QStringLiteral("page"), 0, QStringLiteral("<#p name=%1>\r\n").arg(itemName)));
    // An empty host by default, so callers that don't care about FTP still get a full file.
    project.Ftp.Host = host;
    project.SaveToFile(path);
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare as equal; the tests use this to prove a file kept the bytes it had.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QTEST_MAIN runs these private slots in order, and each slot named with _data supplies rows to
// the slot of the same name without the suffix.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so each title comparison against Title holds.
    void initTestCase()
    {
        QApplication::setApplicationName(Title);
    }

    // Merely starting leaves no settings file, shows no dialog and opens on the first tab of each
    // page control, with port "21" and a masked password.
    void firstStartShowsAnEmptyProjectAndNoDialog()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();

        QVERIFY(!QFileInfo::exists(ProducerSandbox::SettingsFile()));
        QCOMPARE(window->windowTitle(), Title);
        QVERIFY(window->FileName().isEmpty());
        QCOMPARE(window->PageControlMain->currentWidget(), window->TabSheet1);
        QCOMPARE(window->PageControlConfig->currentWidget(), window->TabSheetInput);
        QCOMPARE(window->ListViewInput->topLevelItemCount(), 0);
        QCOMPARE(window->ListViewTemplate->topLevelItemCount(), 0);
        QCOMPARE(window->Project().InputItems.Count(), 0);
        QVERIFY(ui.Calls().empty());
        QCOMPARE(ui.HelpFile(), TUiService::ProgramHelpFile());
        QCOMPARE(window->EditFtpPort->text(), QStringLiteral("21"));
        QCOMPARE(window->EditFtpPassword->echoMode(), QLineEdit::Password);
    }

    // The first save of an unnamed project must go through the save dialog; later saves reuse the
    // name, and Save As moves to a new one.
    void saveOfANewProjectAsksForAName()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        const QString a = sandbox.FilePath(QStringLiteral("a.qb"));
        const QString b = sandbox.FilePath(QStringLiteral("b.qb"));

        ui.QueueFile(a);
        window->EditFtpHost->setText(QStringLiteral("first.example"));
        window->ActionFileSave->trigger();

        // Exactly one call: the save dialog. No message comes before or after it.
        QCOMPARE(ui.Calls().size(), size_t(1));
        const auto &dialog = ui.Calls().front();
        QCOMPARE(dialog.kind, Kind::SaveFile);
        QCOMPARE(dialog.fileOptions.Filter, ProjectFilter);
        // The save dialog defaults to ".qb" in lower case, while the open dialog expects ".QB".
        QCOMPARE(dialog.fileOptions.DefaultExt, QStringLiteral(".qb"));
        QVERIFY(dialog.fileOptions.OverwritePrompt);
        QCOMPARE(window->FileName(), a);
        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - ") + a);
        // Get(0) is the newest history entry.
        QCOMPARE(window->Config().History.Get(0), a);
        QCOMPARE(TMemIniFile(a).ReadString(QStringLiteral("FTP"), QStringLiteral("Host"), QString()),
                 QStringLiteral("first.example"));

        // The next save writes the same file without asking.
        ui.Clear();
        window->EditFtpHost->setText(QStringLiteral("second.example"));
        window->ActionFileSave->trigger();
        QVERIFY(ui.Calls().empty());
        QCOMPARE(TMemIniFile(a).ReadString(QStringLiteral("FTP"), QStringLiteral("Host"), QString()),
                 QStringLiteral("second.example"));

        // Save As moves the project to the new file; a.qb stays as it was.
        ui.QueueFile(b);
        window->ActionFileSaveAs->trigger();
        // Taken after Save As, so the next plain save is shown to write b.qb and not a.qb.
        const QByteArray aBefore = fileBytes(a);
        window->EditFtpHost->setText(QStringLiteral("third.example"));
        window->ActionFileSave->trigger();
        QCOMPARE(fileBytes(a), aBefore);
        QCOMPARE(TMemIniFile(b).ReadString(QStringLiteral("FTP"), QStringLiteral("Host"), QString()),
                 QStringLiteral("third.example"));
        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - ") + b);
        // Newest first: b was saved last, so it heads a.
        QCOMPARE(window->Config().History.GetStrings(), (QStringList{b, a}));
    }

    // A nullopt file answer stands for a cancelled save dialog; nothing about the window, the
    // history or the disk may change.
    void cancelledSaveChangesNothing()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();

        ui.QueueFile(std::nullopt);
        window->ActionFileSave->trigger();

        QVERIFY(window->FileName().isEmpty());
        QCOMPARE(window->windowTitle(), Title);
        QCOMPARE(window->Config().History.Count(), 0);
        // FilePath with an empty name gives the sandbox folder itself, which must still hold no
        // *.qb file.
        QVERIFY(QDir(sandbox.FilePath(QString())).entryList({QStringLiteral("*.qb")}, QDir::Files).isEmpty());
    }

    // A write that fails after a name was chosen must leave the old name, the title, the history
    // and the old file as they were.
    void failedSaveKeepsNameCaptionAndHistory()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        const QString a = sandbox.FilePath(QStringLiteral("a.qb"));
        ui.QueueFile(a);
        window->ActionFileSaveAs->trigger();
        const QByteArray saved = fileBytes(a);

        ui.Clear();
        // The folder does not exist, so writing the file fails.
        ui.QueueFile(sandbox.FilePath(QStringLiteral("no such folder/b.qb")));
        window->EditFtpHost->setText(QStringLiteral("changed.example"));
        window->ActionFileSaveAs->trigger();

        // The error is the last call, after the save dialog that supplied the bad path.
        QCOMPARE(ui.Calls().back().kind, Kind::Error);
        QCOMPARE(window->FileName(), a);
        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - ") + a);
        QCOMPARE(window->Config().History.GetStrings(), QStringList{a});
        // The host edit was not written anywhere, so a.qb keeps its first bytes.
        QCOMPARE(fileBytes(a), saved);
    }

    // Opening a file with an upper-case .QB extension replaces the lists and the FTP page, resets
    // the config tab and puts the path at the head of the history.
    void openReplacesTheProjectAndHeadsTheHistory()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(QStringLiteral("shop.QB"));
        writeProject(path, QStringLiteral("price"), QStringLiteral("ftp.example"));
        const auto window = StartWindow();
        window->Config().History.Add(sandbox.FilePath(QStringLiteral("older.qb")));
        window->PageControlConfig->setCurrentWidget(window->TabSheetOutput);

        ui.QueueFile(path);
        window->ActionFileOpen->trigger();

        QCOMPARE(ui.Calls().front().kind, Kind::OpenFile);
        QCOMPARE(ui.Calls().front().fileOptions.Filter, ProjectFilter);
        QCOMPARE(ui.Calls().front().fileOptions.DefaultExt, QStringLiteral(".QB"));
        QCOMPARE(window->FileName(), path);
        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - ") + path);
        // RowTexts joins each row's columns with '|'; the first column is the item kind's label,
        // then the caption, then the name.
        QCOMPARE(RowTexts(window->ListViewInput), QStringList{QStringLiteral("一行入力欄|項目|price")});
        QCOMPARE(RowTexts(window->ListViewTemplate), QStringList{QStringLiteral("page")});
        QCOMPARE(window->EditFtpHost->text(), QStringLiteral("ftp.example"));
        // The output tab was chosen before the open; opening returns to the input tab.
        QCOMPARE(window->PageControlConfig->currentWidget(), window->TabSheetInput);
        QCOMPARE(window->Config().History.Get(0), path);
        // Two entries: the opened path and the older one added before it.
        QCOMPARE(window->Config().History.Count(), 2);
    }

    // Failing to open keeps the loaded project object itself, not just its content.
    void openingAMissingFileWarnsAndKeepsEverything()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(QStringLiteral("shop.qb"));
        writeProject(path, QStringLiteral("price"));
        const auto window = StartWindow();
        window->OpenProject(path);
        // The address is kept so identity, not equality, is checked after the failed opens.
        const TProject *before = &window->Project();

        // The second path is the sandbox folder, which exists but is not a file; it must warn just
        // as a path that does not exist does.
        for (const QString &missing : {sandbox.FilePath(QStringLiteral("gone.qb")), sandbox.FilePath(QString())}) {
            ui.Clear();
            window->OpenProject(missing);
            QCOMPARE(ui.Messages(), QStringList{MsgFileNotFound});
            // The warning is of the Warning type, not an error.
            QCOMPARE(ui.Calls().front().type, TUiService::MsgType::Warning);
        }
        QCOMPARE(&window->Project(), before);
        QCOMPARE(window->FileName(), path);
        // Paths that failed to open never enter the history.
        QCOMPARE(window->Config().History.GetStrings(), QStringList{path});
    }

    // Added in the order plain, missing, ampersand, so the history lists them newest first:
    // ampersand, missing, plain.
    void reopenMenuListsTheHistoryAsText()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString plain = sandbox.FilePath(QStringLiteral("plain.qb"));
        const QString ampersand = sandbox.FilePath(QStringLiteral("R&D.qb"));
        const QString missing = sandbox.FilePath(QStringLiteral("missing.qb"));
        writeProject(plain, QStringLiteral("a"));
        writeProject(ampersand, QStringLiteral("b"));
        const auto window = StartWindow();
        auto &history = window->Config().History;
        for (const QString &path : {plain, missing, ampersand})
            history.Add(path);

        // Opened twice: the entries are made anew, not added again.
        emit window->MainMenuFile->aboutToShow();
        // A second aboutToShow must rebuild the submenu, not append to it; the comparison below
        // expects three entries, not six.
        emit window->MainMenuFile->aboutToShow();
        const QList<QAction *> entries = window->MainMenuFileReOpen->actions();
        QStringList texts;
        for (const QAction *entry : entries)
            texts << entry->text();
        QString escaped = ampersand;
        // In the menu text '&' is doubled to "&&" so it shows as a literal character instead of
        // marking a shortcut key.
        QCOMPARE(texts, (QStringList{escaped.replace(u'&', QStringLiteral("&&")), missing, plain}));

        // A missing file warns and stays in the history.
        entries.at(1)->trigger();
        // The missing entry warns once and opens nothing.
        QCOMPARE(ui.Messages(), QStringList{MsgFileNotFound});
        // A failed reopen leaves the history as it was, missing path included.
        QCOMPARE(history.GetStrings(), (QStringList{ampersand, missing, plain}));
        QVERIFY(window->FileName().isEmpty());

        // The path itself is opened, "&" and all.
        entries.at(0)->trigger();
        // The unescaped path was opened, so the action carries the real path apart from its text.
        QCOMPARE(window->FileName(), ampersand);
        QCOMPARE(window->windowTitle(), Title + QStringLiteral(" - ") + ampersand);
        QCOMPARE(RowTexts(window->ListViewInput), QStringList{QStringLiteral("一行入力欄|項目|b")});

        // With an empty history the rebuilt submenu has no entries.
        history.Clear();
        emit window->MainMenuFile->aboutToShow();
        QVERIFY(window->MainMenuFileReOpen->actions().isEmpty());
    }

    // Each row: a project with an added item (opened from a file, or new), one command that
    // would drop it, and the answer to the save question.
    void unsavedChangesAreAskedFor_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<TUiService::Answer>("answer");
        QTest::addColumn<QString>("saveAs");    // the name given to the save dialog; empty: cancelled
        // goesOn: whether the command goes ahead after the answer; saved: whether the project with
        // the added item reached a file.
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");

        using A = TUiService::Answer;
        // An opened project and Yes: mine.qb is saved without a dialog, then the new project
        // replaces it.
        QTest::newRow("new, Yes: saved, then new") << u"new"_qs << true << A::Yes << QString() << true << true;
        QTest::newRow("open, No: dropped") << u"open"_qs << true << A::No << QString() << true << false;
        QTest::newRow("re-open, Cancel: stays") << u"reopen"_qs << true << A::Cancel << QString() << false << false;
        // A new project and Yes: the save dialog receives saved.qb, the file holds both items'
        // count, and the window closes.
        QTest::newRow("close, Yes, no file yet: saved as, closed")
            << u"close"_qs << false << A::Yes << u"saved.qb"_qs << true << true;
        // A new project and Yes, but the save dialog is cancelled, so closing stops and no file is
        // written.
        QTest::newRow("close, Yes, save dialog cancelled: stays")
            << u"close"_qs << false << A::Yes << QString() << false << false;
        QTest::newRow("close, No: closed") << u"close"_qs << true << A::No << QString() << true << false;
        QTest::newRow("close, Cancel: stays") << u"close"_qs << true << A::Cancel << QString() << false << false;
        // The save dialog gets a path in a folder that does not exist; the save fails with an
        // error, and the open stops.
        QTest::newRow("open, Yes, the save fails: stays")
            << u"open"_qs << false << A::Yes << u"no such folder/x.qb"_qs << false << false;
    }

    // Each row makes the project differ from its saved state, runs one command, answers the save
    // question and checks the window and the disk.
    void unsavedChangesAreAskedFor()
    {
        QFETCH(QString, command);
        QFETCH(bool, hasFile);
        QFETCH(TUiService::Answer, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString mine = sandbox.FilePath(u"mine.qb"_qs);
        const QString other = sandbox.FilePath(u"other.qb"_qs);
        writeProject(mine, u"price"_qs);
        writeProject(other, u"other"_qs);
        const QByteArray mineBefore = fileBytes(mine);
        const auto window = StartWindow();
        // Puts other.qb in the history so the reopen rows have an entry to trigger.
        window->Config().History.Add(other);
        if (hasFile)
            window->OpenProject(mine);
        // mine.qb's path for opened projects, empty for new ones, and kept to prove a stopped
        // command changed nothing.
        const QString fileName = window->FileName();
        // The added item is what makes the project count as changed; items is 2 for an opened
        // project and 1 for a new one.
        InsertEditItem(*window, u"追加"_qs, u"added"_qs);
        const int items = window->Project().InputItems.Count();

        // The answer, the file for the open dialog and the name for the save dialog are queued
        // before the command runs; a new project whose row gives no name gets nullopt, so its save
        // dialog is cancelled.
        ui.QueueAnswer(answer);
        if (command == u"open"_qs)
            ui.QueueFile(other);
        if (!saveAs.isEmpty())
            ui.QueueFile(sandbox.FilePath(saveAs));
        else if (!hasFile)
            ui.QueueFile(std::nullopt);
        if (command == u"close"_qs) {
            window->ActionFileClose->trigger();
        } else if (command == u"new"_qs) {
            window->ActionFileNew->trigger();
        } else if (command == u"open"_qs) {
            window->ActionFileOpen->trigger();
        } else {
            // The submenu is built on aboutToShow; entries are matched on data(), which holds the
            // raw path, since the text may be escaped.
            emit window->MainMenuFile->aboutToShow();
            for (QAction *entry : window->MainMenuFileReOpen->actions()) {
                if (entry->data().toString() == other)
                    entry->trigger();
            }
        }

        // Whatever the answer, the question must have been asked; the first Message call is taken
        // as that question.
        const auto question = std::find_if(ui.Calls().begin(), ui.Calls().end(),
                                           [](const auto &call) { return call.kind == Kind::Message; });
        QVERIFY(question != ui.Calls().end());
        QCOMPARE(question->text, u"変更を保存しますか？"_qs);
        QCOMPARE(question->type, TUiService::MsgType::Confirmation);
        QCOMPARE(question->buttons, TUiService::Buttons::YesNoCancel);
        // Only a Yes that stopped the command while a save name was given means the save itself
        // failed, which is the last row alone.
        const bool failedSave = answer == TUiService::Answer::Yes && !goesOn && !saveAs.isEmpty();
        QCOMPARE(ui.Calls().back().kind == Kind::Error, failedSave);

        // For close, the window is hidden exactly when the command went ahead.
        if (command == u"close"_qs)
            QCOMPARE(window->isVisible(), !goesOn);
        else if (command == u"new"_qs && goesOn)
            QVERIFY(window->FileName().isEmpty());
        else if (goesOn)
            QCOMPARE(window->FileName(), other);
        // A stopped command leaves both the file name and the item count as they were before it.
        if (!goesOn) {
            QCOMPARE(window->FileName(), fileName);
            QCOMPARE(window->Project().InputItems.Count(), items);
        }

        // Where a save would land: mine.qb for opened projects, else the given name; none.qb is
        // never written, so reading it yields the default.
        const QString savedTo = hasFile ? mine : sandbox.FilePath(saveAs.isEmpty() ? u"none.qb"_qs : saveAs);
        // Traced: "open, No" reads mine.qb, which still has 1 item; "close, Yes, no file yet"
        // reads saved.qb with items, 1; "open, Yes, the save fails" reads a file never written, so
        // -1.
        QCOMPARE(TMemIniFile(savedTo).ReadInteger(u"InputItem"_qs, u"Count"_qs, -1), saved ? items : hasFile ? 1 : -1);
        // An opened project that was not saved keeps its file byte for byte.
        if (!saved && hasFile)
            QCOMPARE(fileBytes(mine), mineBefore);
    }

    // The project is compared with its state when opened or saved: a change undone by hand, or
    // one saved already, leaves nothing to ask about.
    void unchangedProjectsAreNotAskedFor()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(u"shop.qb"_qs);
        writeProject(path, u"price"_qs, u"ftp.example"_qs);
        const auto window = StartWindow();
        window->OpenProject(path);

        // The host is changed and set back, so it matches the opened file again.
        window->EditFtpHost->setText(u"typed.example"_qs);
        window->EditFtpHost->setText(u"ftp.example"_qs);
        // Insert and delete return the template list to the opened state; the Yes answers the
        // delete's own confirmation.
        InsertTemplate(*window, u"second"_qs, 1, u"<html>"_qs);
        ui.QueueAnswer(TUiService::Answer::Yes);
        window->ActionTemplateDelete->trigger();
        QCOMPARE(window->ListViewTemplate->topLevelItemCount(), 1);
        ui.Clear();
        // With everything as it was at open, New asks nothing and drops the file name.
        window->ActionFileNew->trigger();
        QVERIFY(ui.Calls().empty());
        QVERIFY(window->FileName().isEmpty());

        // A port typed otherwise but read as the same number is no change.
        window->EditFtpPort->setText(u"021"_qs);
        // "021" and the default "21" read as the same port, so New still asks nothing.
        window->ActionFileNew->trigger();
        QVERIFY(ui.Calls().empty());

        // A change followed by a save leaves nothing to ask when closing.
        window->EditFtpUser->setText(u"someone"_qs);
        ui.QueueFile(sandbox.FilePath(u"saved.qb"_qs));
        window->ActionFileSave->trigger();
        ui.Clear();
        window->close();
        QVERIFY(ui.Calls().empty());
        QVERIFY(!window->isVisible());
    }

    // The question is a real message box of the confirmation kind.
    void theQuestionIsAMessageBox()
    {
        // No scripted service here, so the window shows a real QMessageBox; WhenModal catches it
        // when it opens, records its text and buttons, and answers it.
        ProducerSandbox sandbox;
        const auto window = StartWindow();
        window->EditFtpHost->setText(u"typed.example"_qs);
        QString text;
        QMessageBox::StandardButtons buttons;
        WhenModal<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            buttons = box->standardButtons();
            // No discards the change, so the close goes ahead.
            box->button(QMessageBox::No)->click();
        });

        window->close();

        QCOMPARE(text, u"変更を保存しますか？"_qs);
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(!window->isVisible());
    }

    // A value that no one-line field lets hold a line break can still reach the project by
    // other ways; its save is refused with the reason, and the file keeps what it held.
    void aLineBreakInAValueRefusesTheSave()
    {
        // The caption is set on the project model directly, bypassing the edit field; the save
        // must be refused and the file must keep its bytes.
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(u"shop.qb"_qs);
        writeProject(path, u"price"_qs);
        const QByteArray before = fileBytes(path);
        const auto window = StartWindow();
        window->OpenProject(path);
        window->Project().GetInputItem(0)->SetCaption(u"Line1\r\nLine2"_qs);

        window->ActionFileSave->trigger();

        // One call only: the error. The file already has a name, so no save dialog comes first.
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, Kind::Error);
        // The error text must contain the reason and the field name "Caption".
        QVERIFY(ui.Calls().front().text.contains(u"改行"_qs));
        QVERIFY(ui.Calls().front().text.contains(u"Caption"_qs));
        QCOMPARE(fileBytes(path), before);
    }

    // The first click checks the box and the second clears it; the five edits follow it, while the
    // port, the connect button and the connect action stay enabled both ways.
    void ftpUseEnablesFiveEdits()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        const QList<QWidget *> following{window->EditFtpHost, window->EditFtpUser, window->EditFtpPassword,
                                         window->EditFtpDirHtml, window->EditFtpDirImage};

        for (const bool use : {true, false}) {
            window->CheckBoxFtpUse->click();
            QCOMPARE(window->CheckBoxFtpUse->isChecked(), use);
            for (QWidget *edit : following)
                QCOMPARE(edit->isEnabled(), use);
            QVERIFY(window->EditFtpPort->isEnabled());
            QVERIFY(window->BtnOutputFtpConnect->isEnabled());
            QVERIFY(window->ActionOutputFtpConnect->isEnabled());
        }
    }

    void ftpPageRoundTripsThroughTheFile_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<int>("storedPort");

        // The text is stored as written.
        QTest::newRow("a port") << QStringLiteral("2121") << 2121;
        // Empty port text is stored as 21.
        QTest::newRow("empty is 21") << QString() << 21;
        // Zero is kept as zero, not replaced with 21.
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        // 99999999999 is above 2147483647, the largest 32-bit int, so it is stored as 21, as an
        // empty text is.
        QTest::newRow("beyond 32 bits is 21") << QStringLiteral("99999999999") << 21;
    }

    void ftpPageRoundTripsThroughTheFile()
    {
        QFETCH(QString, portText);
        QFETCH(int, storedPort);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(QStringLiteral("ftp.qb"));
        const auto window = StartWindow();

        // The user name is not ASCII and the password holds a space and '=', so the file is shown
        // to keep them whole.
        window->CheckBoxFtpUse->setChecked(true);
        window->EditFtpHost->setText(QStringLiteral("ftp.example.jp"));
        window->EditFtpPort->setText(portText);
        window->EditFtpUser->setText(QStringLiteral("ユーザー"));
        window->EditFtpPassword->setText(QStringLiteral("p a=ss"));
        window->EditFtpDirHtml->setText(QStringLiteral("/www"));
        window->EditFtpDirImage->setText(QStringLiteral("/www/img"));
        ui.QueueFile(path);
        window->ActionFileSaveAs->trigger();

        const TMemIniFile ini(path);
        const QString ftp = QStringLiteral("FTP");
        QCOMPARE(ini.ReadInteger(ftp, QStringLiteral("Port"), -1), storedPort);
        QCOMPARE(ini.ReadString(ftp, QStringLiteral("Password"), QString()), QStringLiteral("p a=ss"));

        // New first, so the fields shown after the open are filled from the file and not left from
        // the earlier edits.
        window->ActionFileNew->trigger();
        window->OpenProject(path);
        QVERIFY(window->CheckBoxFtpUse->isChecked());
        // The host edit is enabled again because the stored use flag checks the box.
        QVERIFY(window->EditFtpHost->isEnabled());
        QCOMPARE(window->EditFtpHost->text(), QStringLiteral("ftp.example.jp"));
        // The port edit shows the stored number: the empty row comes back as "21", the overflowing
        // row too.
        QCOMPARE(window->EditFtpPort->text(), QString::number(storedPort));
        QCOMPARE(window->EditFtpUser->text(), QStringLiteral("ユーザー"));
        QCOMPARE(window->EditFtpPassword->text(), QStringLiteral("p a=ss"));
        QCOMPARE(window->EditFtpDirHtml->text(), QStringLiteral("/www"));
        QCOMPARE(window->EditFtpDirImage->text(), QStringLiteral("/www/img"));
    }

    void exitStoresTheNormalBounds_data()
    {
        // Each row closes the window in a different state; all must store the same normal bounds.
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("normal") << Qt::WindowNoState;
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("minimised") << Qt::WindowMinimized;
    }

    void exitStoresTheNormalBounds()
    {
        QFETCH(Qt::WindowState, state);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        // The normal frame, taken before any state change, is what must be stored.
        QRect normal;
        {
            const auto window = StartWindow();
            // Without this option no bounds would be written at exit.
            window->Config().IsSaveWindowState = true;
            window->setGeometry(40, 50, 500, 400);
            normal = window->frameGeometry();
            if (state == Qt::WindowMaximized) {
                window->showMaximized();
                // QTRY waits until the window system has applied the maximise.
                QTRY_VERIFY(window->frameGeometry() != normal);
            } else if (state == Qt::WindowMinimized) {
                window->showMinimized();
                QTRY_VERIFY(window->isMinimized());
            }
            // Close hides the window; the window is destroyed at the end of the scope, and the
            // settings are read only after that.
            window->ActionFileClose->trigger();
            QVERIFY(!window->isVisible());
        }
        // Nothing was changed, so closing asks no question.
        QVERIFY(ui.Calls().empty());
        const TMemIniFile ini(ProducerSandbox::SettingsFile());
        const QString section = QStringLiteral("WINDOW");
        // Maximised or minimised at close, the stored X, Y, Width and Height stay the normal ones.
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("X"), -1), normal.x());
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Y"), -1), normal.y());
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Width"), -1), normal.width());
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Height"), -1), normal.height());

        // The next start puts the window back there.
        const auto window = StartWindow();
        QCOMPARE(window->frameGeometry(), normal);
        // The next start restores the normal bounds, not the maximised or minimised state.
        QCOMPARE(window->windowState(), Qt::WindowNoState);
    }

    // A file sits where the settings folder would go; writing settings at exit must fail without
    // any dialog and leave that file in place.
    void settingsFolderThatCannotBeMadeIsSkippedSilently()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString settings = ProducerSandbox::SettingsFile();
        // The parent of the settings folder is made first so the blocking file can be created.
        QVERIFY(QDir().mkpath(QFileInfo(QFileInfo(settings).path()).path()));
        {
            // A file where the settings folder should be.
            QFile blocker(QFileInfo(settings).path());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        {
            const auto window = StartWindow();
            // A history change gives the window something to write when it is destroyed.
            window->Config().History.Add(sandbox.FilePath(QStringLiteral("x.qb")));
        }
        QVERIFY(ui.Calls().empty());
        // The blocker is still a file, so the folder was not made in its place.
        QVERIFY(QFileInfo(QFileInfo(settings).path()).isFile());
    }

    void lastProjectReopensAtStart_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("opened");

        // Only with the option on and the file present does the last project open.
        QTest::newRow("option on, file present") << true << true << true;
        QTest::newRow("option on, file gone") << true << false << false;
        QTest::newRow("option off") << false << true << false;
    }

    void lastProjectReopensAtStart()
    {
        QFETCH(bool, option);
        QFETCH(bool, present);
        QFETCH(bool, opened);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString last = sandbox.FilePath(QStringLiteral("last.qb"));
        const QString older = sandbox.FilePath(QStringLiteral("older.qb"));
        writeProject(older, QStringLiteral("old"));
        if (present)
            writeProject(last, QStringLiteral("last"));
        {
            // Written before the window starts, so the start reads it; last is added after older
            // and heads the history.
            TProducerConfig config;
            config.IsOpenLastProject = option;
            config.History.Add(older);
            config.History.Add(last);
            config.SaveToFile();
        }

        const auto window = StartWindow();

        // A missing last file is skipped without a warning.
        QVERIFY(ui.Calls().empty());
        QCOMPARE(window->FileName(), opened ? last : QString());
        QCOMPARE(window->windowTitle(), opened ? Title + QStringLiteral(" - ") + last : Title);
        QCOMPARE(window->ListViewInput->topLevelItemCount(), opened ? 1 : 0);
        // The history is kept as stored, even when its first file is gone.
        QCOMPARE(window->Config().History.GetStrings(), (QStringList{last, older}));
    }

    void generalSettingsAreWrittenAtExit()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        {
            const auto window = StartWindow();
            // WhenModal handles the general settings dialog: both boxes are checked, then BitBtn1
            // is clicked.
            WhenModal<TFormConfigGenera>([](TFormConfigGenera *dialog) {
                dialog->CheckBoxIsOpenLastProject->setChecked(true);
                dialog->CheckBoxIsSaveWindowState->setChecked(true);
                dialog->BitBtn1->click();
            });
            window->ActionConfigGeneral->trigger();
            QVERIFY(window->Config().IsOpenLastProject);
            QVERIFY(window->Config().IsSaveWindowState);
            // The options are in the config at once, but no settings file exists until the window
            // is gone.
            QVERIFY(!QFileInfo::exists(ProducerSandbox::SettingsFile()));
        }
        // Read back from disk after the window's scope has ended.
        TProducerConfig stored;
        stored.LoadFromFile();
        QVERIFY(stored.IsOpenLastProject);
        QVERIFY(stored.IsSaveWindowState);
    }

    void helpShowsTheContents()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();

        window->ActionHelpHelp->trigger();

        // One call: help opened with context 0.
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, Kind::Help);
        QCOMPARE(ui.Calls().front().helpContext, 0);
    }

    void menusAndShortcuts()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();

        QStringList fileMenu;
        for (const QAction *action : window->MainMenuFile->actions())
            fileMenu << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Separators are listed as "-"; the file menu has this order, with the reopen submenu
        // between two separators.
        QCOMPARE(fileMenu, (QStringList{QStringLiteral("新規作成(&N)"), QStringLiteral("開く(&O)"),
                                        QStringLiteral("上書き保存(&S)"), QStringLiteral("名前をつけて保存(&A)"),
                                        QStringLiteral("-"), QStringLiteral("開き直す(&R)"), QStringLiteral("-"),
                                        QStringLiteral("閉じる(&X)")}));
        QCOMPARE(window->ActionFileNew->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(window->ActionFileOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(window->ActionFileSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        // Save As has no shortcut key.
        QVERIFY(window->ActionFileSaveAs->shortcut().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

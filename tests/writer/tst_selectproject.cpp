/*
 * Qt tests for the project chooser dialog. Each test fills a TConfig history with paths in a
 * temporary folder, calls SetConfig, and then drives the dialog with mouse clicks and key presses.
 * It then checks the path the dialog reports, the rows it lists, what remains in the history and
 * the boxes the dialog asked for. A TScriptedUiService is created before the dialog in each test
 * that needs one, so the dialog's file dialogs and message boxes go to it.
 */
#include "writer/UnitFormWriterSelectProject.h"

#include "common/Tconfig.h"
#include "support/ScriptedUiService.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The texts of the list's rows, top to bottom.
QStringList listed(const TFormWriterSelectProject &dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.ListBoxProject->count(); ++i)
        texts << dialog.ListBoxProject->item(i)->text();
    return texts;
}

// Clicks the middle of the row's rectangle on the viewport, because the list's mouse handling
// happens there and not on the list widget itself.
void clickEntry(TFormWriterSelectProject &dialog, int row)
{
    QListWidget *list = dialog.ListBoxProject;
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Clicks and key presses need the window to be active. A failed wait here only leaves this helper;
// the calling test goes on.
void showActive(QWidget &dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

class TestSelectProject : public QObject
{
    Q_OBJECT

private:
    // Shared by every test and data row, so each test uses file names of its own.
    QTemporaryDir FDir;

    // A project file in the test folder (content does not matter to the chooser).
    QString makeFile(const QString &name)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        // qFatal ends the whole run, not just this test.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        // Overwrites any earlier file of this name, which brings back a file a previous data row
        // deleted.
        file.write("[InputItem]\r\nCount=0\r\n");
        return path;
    }

    // Only a path; no test creates a file under these names.
    QString missing(const QString &name) const { return FDir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
    }

    void newChooserIsEmpty()
    {
        TConfig config;
        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("テンプレートの選択"));
        QVERIFY(dialog.EditPath->text().isEmpty());
        QCOMPARE(dialog.ListBoxProject->count(), 0);
        QCOMPARE(dialog.GetFileName(), QString());
        // Only browsing or choosing an entry can set the path.
        QVERIFY(dialog.EditPath->isReadOnly());
    }

    // Loading keeps every stored entry, so the list may hold more than ten; missing files
    // are listed too, in history order.
    void listsEveryHistoryEntry()
    {
        TConfig config;
        QStringList paths;
        // Odd indexes exist and even ones do not: 8 missing and 7 existing paths out of 15,
        // interleaved.
        for (int i = 0; i < 15; ++i)
            paths << (i % 2 ? makeFile(QStringLiteral("p%1.QB").arg(i)) : missing(QStringLiteral("gone%1.QB").arg(i)));
        config.History.AddStrings(paths);

        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        // All 15 appear, in history order, and missing files are not filtered out.
        QCOMPARE(listed(dialog), paths);
        QVERIFY(dialog.EditPath->text().isEmpty());
    }

    void browse_data()
    {
        QTest::addColumn<bool>("shortcut");   // Ctrl+O rather than the path's button
        QTest::addColumn<bool>("chosen");     // false: the file dialog is cancelled
        QTest::newRow("button, chosen") << false << true;
        QTest::newRow("button, cancelled") << false << false;
        QTest::newRow("Ctrl+O, chosen") << true << true;
        QTest::newRow("Ctrl+O, cancelled") << true << false;
    }

    void browse()
    {
        QFETCH(bool, shortcut);
        QFETCH(bool, chosen);
        // Made again for every data row, which is harmless because the content never changes.
        const QString before = makeFile(QStringLiteral("before.QB"));
        // Browsing does not check the file: even a missing one becomes the path.
        const QString choice = missing(QStringLiteral("chosen.QB"));
        TScriptedUiService ui;
        // A cancelled row queues nullopt, which the dialog sees the same way as an empty queue.
        ui.QueueFile(chosen ? std::optional<QString>(choice) : std::nullopt);
        TConfig config;
        config.History.Add(before);
        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        showActive(dialog);
        // A path is set first, so the cancelled rows can show that cancelling keeps it.
        clickEntry(dialog, 0);
        QCOMPARE(dialog.GetFileName(), before);

        if (shortcut)
            QTest::keyClick(&dialog, Qt::Key_O, Qt::ControlModifier);
        else
            dialog.EditPathButton()->trigger();

        // Exactly one request: showing the dialog and clicking the entry asked for no box.
        QCOMPARE(ui.Calls().size(), size_t(1));
        const TScriptedUiService::Call &call = ui.Calls().front();
        QCOMPARE(call.kind, TScriptedUiService::Kind::OpenFile);
        QCOMPARE(call.fileOptions.Filter, QStringLiteral("テンプレートファイル(*.QB)|*.QB|すべてのファイル|*.*"));
        QCOMPARE(call.fileOptions.DefaultExt, QStringLiteral(".QB"));
        QCOMPARE(dialog.GetFileName(), chosen ? choice : before);
        // Browsing does not close the dialog.
        QVERIFY(dialog.isVisible());
    }

    void pathCannotBeTyped()
    {
        TConfig config;
        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        showActive(dialog);
        dialog.EditPath->setFocus();
        // The edit is read-only, so the typed text does not appear.
        QTest::keyClicks(dialog.EditPath, QStringLiteral("typed.QB"));
        QVERIFY(dialog.EditPath->text().isEmpty());
    }

    // An existing entry becomes the path; a missing one leaves the history silently and
    // stays on screen. A second click on it changes nothing more.
    void pickRecent()
    {
        const QString existing = makeFile(QStringLiteral("exists.QB"));
        const QString gone = missing(QStringLiteral("gone.QB"));
        const QString older = makeFile(QStringLiteral("older.QB"));
        TScriptedUiService ui;
        TConfig config;
        // Rows 0, 1 and 2 are existing, gone and older.
        config.History.AddStrings({existing, gone, older});
        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        showActive(dialog);

        clickEntry(dialog, 0);
        QCOMPARE(dialog.GetFileName(), existing);

        // The click on the missing entry leaves the path on the existing file and asks for no box
        // (checked below).
        clickEntry(dialog, 1);
        QCOMPARE(dialog.GetFileName(), existing);
        QCOMPARE(config.History.GetStrings(), (QStringList{existing, older}));
        // The history loses the missing entry but the list keeps its row.
        QCOMPARE(listed(dialog), (QStringList{existing, gone, older}));

        clickEntry(dialog, 1);
        QCOMPARE(dialog.GetFileName(), existing);
        QCOMPARE(config.History.GetStrings(), (QStringList{existing, older}));
        QVERIFY(ui.Calls().empty());

        // The keyboard chooses too.
        QTest::keyClick(dialog.ListBoxProject, Qt::Key_Down);
        // The click on row 1 left it current, so Down moves to row 2, and its file becomes the
        // path.
        QCOMPARE(dialog.ListBoxProject->currentRow(), 2);
        QCOMPARE(dialog.GetFileName(), older);

        // A click on the entry already selected takes it again after browsing elsewhere.
        ui.QueueFile(existing);
        // Row 2 stays current while the path moves elsewhere.
        dialog.EditPathButton()->trigger();
        QCOMPARE(dialog.GetFileName(), existing);
        // Clicking the row that is already current sets its file again.
        clickEntry(dialog, 2);
        QCOMPARE(dialog.GetFileName(), older);

        // The next chooser no longer offers the missing entry.
        TFormWriterSelectProject next(nullptr);
        // A new dialog reads the history as it is now, without the removed entry.
        next.SetConfig(&config);
        QCOMPARE(listed(next), (QStringList{existing, older}));
    }

    void ok_data()
    {
        QTest::addColumn<QString>("how");   // how the path was set
        QTest::addColumn<bool>("accepted");
        // Every row except "existing" must be refused at OK.
        QTest::newRow("no path") << QStringLiteral("none") << false;
        QTest::newRow("existing file") << QStringLiteral("existing") << true;
        QTest::newRow("file deleted after it was chosen") << QStringLiteral("deleted") << false;
        QTest::newRow("browsed to a missing file") << QStringLiteral("missing") << false;
        QTest::newRow("browsed to a folder") << QStringLiteral("folder") << false;
    }

    void ok()
    {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        const QString existing = makeFile(QStringLiteral("ok.QB"));
        const QString deleted = makeFile(QStringLiteral("deleted.QB"));
        TScriptedUiService ui;
        TConfig config;
        config.History.AddStrings({existing, deleted});
        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        showActive(dialog);
        if (how == QLatin1String("existing")) {
            clickEntry(dialog, 0);
        } else if (how == QLatin1String("deleted")) {
            clickEntry(dialog, 1);
            // The path now names a file that no longer exists.
            QVERIFY(QFile::remove(deleted));
        } else if (how != QLatin1String("none")) {
            // "missing" browses to a path that does not exist; "folder" browses to the test
            // folder, which exists but is a directory.
            ui.QueueFile(how == QLatin1String("missing") ? missing(QStringLiteral("nothing.QB")) : FDir.path());
            dialog.EditPathButton()->trigger();
            // Drops the recorded OpenFile call, so only what OK asks for is checked; the queues
            // are left as they are.
            ui.Clear();
        }

        dialog.BtnOk->click();

        if (accepted) {
            // Accepting asks for no box and keeps the chosen path.
            QVERIFY(ui.Calls().empty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.GetFileName(), existing);
            return;
        }
        // One warning with just an OK button. The answer queue is empty, so the box is answered Ok
        // and the dialog stays open.
        QCOMPARE(ui.Messages(), QStringList{QStringLiteral("プロジェクトファイルを選択してください。")});
        QCOMPARE(ui.Calls().front().type, TUiService::MsgType::Warning);
        QCOMPARE(ui.Calls().front().buttons, TUiService::Buttons::Ok);
        QVERIFY(dialog.isVisible());
        // Clears what this row left behind; the next row's makeFile recreates the file anyway.
        QFile::remove(deleted);
    }

    // Enter runs the OK check wherever the focus is in the dialog.
    void enterIsOk_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("path") << QStringLiteral("EditPath");
        QTest::newRow("list") << QStringLiteral("ListBoxProject");
    }

    void enterIsOk()
    {
        QFETCH(QString, focus);
        const QString existing = makeFile(QStringLiteral("enter.QB"));
        TScriptedUiService ui;
        TConfig config;
        config.History.Add(existing);
        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        showActive(dialog);
        // Looks the widget up by object name, so the dialog's widgets must carry the names used in
        // the data rows.
        auto *target = dialog.findChild<QWidget *>(focus);
        target->setFocus();

        // With no path set, Enter gives the warning and the dialog stays open.
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(ui.Messages(), QStringList{QStringLiteral("プロジェクトファイルを選択してください。")});
        QVERIFY(dialog.isVisible());

        // The click moves focus to the list, so the chosen widget gets the focus back before the
        // second Enter.
        clickEntry(dialog, 0);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("Esc") << true;
    }

    void cancel()
    {
        QFETCH(bool, escape);
        const QString existing = makeFile(QStringLiteral("cancel.QB"));
        TScriptedUiService ui;
        TConfig config;
        config.History.Add(existing);
        TFormWriterSelectProject dialog(nullptr);
        dialog.SetConfig(&config);
        showActive(dialog);
        // A path is chosen first, so this checks that cancelling discards it.
        clickEntry(dialog, 0);

        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.BtnCancel->click();

        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(ui.Calls().empty());
        // Cancelling leaves the history unchanged.
        QCOMPARE(config.History.GetStrings(), QStringList{existing});
    }
};

// Starts no X desktop of its own: the application runs on whatever platform and display the
// environment gives it.
QTEST_MAIN(TestSelectProject)
#include "tst_selectproject.moc"

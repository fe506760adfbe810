/*
 * Tests the dialog that edits one HTML template, made of a name field, a character code list and
 * an HTML editor. Each test builds the dialog with no parent and, where a message or help call
 * could happen, puts a TScriptedUiService in place first so that the dialog's calls are recorded
 * instead of shown. The tests cover the state of a new dialog, the OK check with its warning and
 * focus, how CreateHtmlTemplate turns the controls into a template, how SetHtmlTemplate fills them
 * back, and a modal run.
 */
#include "producer/UnitFormTemplateEdit.h"

#include "project/THtmlTemplate.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUiService.h"

#include <QApplication>
#include <QTest>

namespace {

// The dialog on screen and active, so that the focus moves as it does for a user.
void showActive(TFormTemplateEdit &dialog)
{
    dialog.show();
    // Focus checks in okCheck only make sense once the window is active; a failed wait fails the
    // calling test.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

class TestTemplateDialog : public QObject
{
    Q_OBJECT

private slots:
    void newDialogIsEmptyWithUtf8()
    {
        // The list offers three codes, and UTF-8 is selected before anything is set.
        TFormTemplateEdit dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("テンプレート"));
        QCOMPARE(dialog.ComboBoxCharCode->count(), 3);
        QCOMPARE(dialog.ComboBoxCharCode->currentText(), QStringLiteral("UTF-8"));
        QVERIFY(dialog.EditName->text().isEmpty());
        QVERIFY(dialog.RichEditHtml->Text().isEmpty());
    }

    void okCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("warning");   // empty: the check passes
        QTest::addColumn<QString>("focus");     // object name of the field that gets the focus

        // The name is checked first and only one warning is shown, so an empty HTML field goes
        // unreported until the name is filled.
        QTest::newRow("both empty: only the name is reported")
            << QString() << QString() << QStringLiteral("テンプレート名が入力されていません。")
            << QStringLiteral("EditName");
        QTest::newRow("empty name") << QString() << QStringLiteral("<html>")
                                    << QStringLiteral("テンプレート名が入力されていません。")
                                    << QStringLiteral("EditName");
        QTest::newRow("empty html") << QStringLiteral("top") << QString()
                                    << QStringLiteral("HTMLが入力されていません。")
                                    << QStringLiteral("RichEditHtml");
        // The project file would read such a name back empty and leave the template out.
        QTest::newRow("blanks are no name") << QStringLiteral("  ") << QStringLiteral("<html>")
                                            << QStringLiteral("テンプレート名が入力されていません。")
                                            << QStringLiteral("EditName");
        QTest::newRow("a tab is no name") << QStringLiteral("\t") << QStringLiteral("<html>")
                                          << QStringLiteral("テンプレート名が入力されていません。")
                                          << QStringLiteral("EditName");
        // Only a name made entirely of blanks and tabs is refused; one with blanks around it
        // passes.
        QTest::newRow("blanks around a name") << QStringLiteral(" a\t") << QStringLiteral("<html>") << QString()
                                              << QString();
        // U+3000 is not treated as a blank by the check, so the name passes.
        QTest::newRow("an ideographic space is a name")
            << QStringLiteral("\u3000") << QStringLiteral("<html>") << QString() << QString();
        // Any non-empty HTML passes, even if it is only a line break.
        QTest::newRow("one empty line is html")
            << QStringLiteral("top") << QStringLiteral("\r\n") << QString() << QString();
    }

    void okCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, html);
        QFETCH(QString, warning);
        QFETCH(QString, focus);
        TScriptedUiService ui;
        TFormTemplateEdit dialog(nullptr);
        showActive(dialog);
        // Focus starts on the cancel button, so a passing focus check shows that the dialog itself
        // moved the focus to the field.
        dialog.BitBtn2->setFocus();   // away from both checked fields
        dialog.EditName->setText(name);
        dialog.RichEditHtml->SetText(html);

        dialog.BtnOk->click();

        // On success no message is recorded and the dialog closes as accepted.
        if (warning.isEmpty()) {
            QVERIFY(ui.Calls().empty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            return;
        }
        // A failed check shows exactly one OK-only warning, keeps the dialog open and puts the
        // focus on the field that caused it.
        QCOMPARE(ui.Messages(), QStringList{warning});
        QCOMPARE(ui.Calls().front().type, TUiService::MsgType::Warning);
        QCOMPARE(ui.Calls().front().buttons, TUiService::Buttons::Ok);
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void createdTemplateTakesTheControls_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("charCode");
        QTest::addColumn<QString>("storedHtml");

        // The stored HTML uses CRLF breaks and always ends with one: "a\nb" becomes "a\r\nb\r\n",
        // a text that already ends with a break gets no second one, and an empty line in between
        // is kept.
        QTest::newRow("UTF-8, two lines") << 0 << QStringLiteral("a\nb") << 0 << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("Shift_JIS, ends with a break")
            << 1 << QStringLiteral("a\r\nb\r\n") << 1 << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("EUC-JP, empty line kept")
            << 2 << QStringLiteral("a\r\n\r\nb") << 2 << QStringLiteral("a\r\n\r\nb\r\n");
        // With no list entry selected (index -1), the code stored is 0, which is UTF-8.
        QTest::newRow("no selection is UTF-8") << -1 << QStringLiteral("x") << 0 << QStringLiteral("x\r\n");
    }

    void createdTemplateTakesTheControls()
    {
        QFETCH(int, index);
        QFETCH(QString, html);
        QFETCH(int, charCode);
        QFETCH(QString, storedHtml);
        TFormTemplateEdit dialog(nullptr);
        dialog.EditName->setText(QStringLiteral(" 商品ページ "));
        dialog.ComboBoxCharCode->setCurrentIndex(index);
        dialog.RichEditHtml->SetText(html);

        const std::unique_ptr<THtmlTemplate> created = dialog.CreateHtmlTemplate();

        // The name is stored as typed, without trimming the blanks around it.
        QCOMPARE(created->Name, QStringLiteral(" 商品ページ "));
        QCOMPARE(created->CharCode, charCode);
        QCOMPARE(created->Html, storedHtml);
    }

    void existingTemplateRoundTrips_data()
    {
        QTest::addColumn<int>("charCode");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("returned");

        QTest::newRow("UTF-8") << 0 << QStringLiteral("UTF-8") << 0;
        QTest::newRow("Shift_JIS") << 1 << QStringLiteral("Shift_JIS") << 1;
        QTest::newRow("EUC-JP") << 2 << QStringLiteral("EUC-JP") << 2;
        // Codes outside 0 to 2 leave the list on UTF-8, so a round trip turns them into 0.
        QTest::newRow("unknown code keeps UTF-8") << 7 << QStringLiteral("UTF-8") << 0;
        QTest::newRow("negative code keeps UTF-8") << -1 << QStringLiteral("UTF-8") << 0;
    }

    void existingTemplateRoundTrips()
    {
        QFETCH(int, charCode);
        QFETCH(QString, shown);
        QFETCH(int, returned);
        // The HTML already ends in CRLF and contains a no-break space; it must come back
        // unchanged.
        const THtmlTemplate existing(QStringLiteral("一覧"), charCode,
                                     QStringLiteral("<p>\u00A0<#name></p>\r\n<hr>\r\n"));
        TFormTemplateEdit dialog(nullptr);

        dialog.SetHtmlTemplate(existing);

        QCOMPARE(dialog.EditName->text(), existing.Name);
        QCOMPARE(dialog.ComboBoxCharCode->currentText(), shown);
        const std::unique_ptr<THtmlTemplate> back = dialog.CreateHtmlTemplate();
        QCOMPARE(back->Name, existing.Name);
        QCOMPARE(back->CharCode, returned);
        QCOMPARE(back->Html, existing.Html);
    }

    // The producer's calling order: fill, run modally, take the result on OK only.
    void modalRunGivesTheResult_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("OK") << true;
        QTest::newRow("cancel after editing") << false;
    }

    void modalRunGivesTheResult()
    {
        QFETCH(bool, pressOk);
        TScriptedUiService ui;
        const THtmlTemplate existing(QStringLiteral("old"), 1, QStringLiteral("<old>\r\n"));
        TFormTemplateEdit dialog(nullptr);
        dialog.SetHtmlTemplate(existing);
        // The handler runs while exec shows the dialog: it edits the name and code, then clicks OK
        // or the cancel button, which ends exec.
        WhenModal<TFormTemplateEdit>([pressOk](TFormTemplateEdit *shown) {
            shown->EditName->setText(QStringLiteral("new"));
            shown->ComboBoxCharCode->setCurrentIndex(2);
            (pressOk ? shown->BtnOk : shown->BitBtn2)->click();
        });

        const int result = dialog.exec();

        QVERIFY(ui.Calls().empty());
        QCOMPARE(result, int(pressOk ? QDialog::Accepted : QDialog::Rejected));
        // SetHtmlTemplate copies the values into the controls, so editing the dialog leaves the
        // source template as it was.
        QCOMPARE(existing.Name, QStringLiteral("old"));
        if (pressOk) {
            const std::unique_ptr<THtmlTemplate> created = dialog.CreateHtmlTemplate();
            QCOMPARE(created->Name, QStringLiteral("new"));
            QCOMPARE(created->CharCode, 2);
            // The HTML was not edited, so it keeps its loaded value, which already ends with a
            // break.
            QCOMPARE(created->Html, QStringLiteral("<old>\r\n"));
        }
    }

    void escapeCancels()
    {
        TScriptedUiService ui;
        TFormTemplateEdit dialog(nullptr);
        showActive(dialog);
        dialog.EditName->setText(QStringLiteral("x"));

        // Escape rejects the dialog without running the OK check, so no warning appears even
        // though the HTML is empty.
        QTest::keyClick(dialog.EditName, Qt::Key_Escape);

        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(ui.Calls().empty());
    }

    void helpShowsItsTopic()
    {
        TScriptedUiService ui;
        TFormTemplateEdit dialog(nullptr);

        dialog.BtnHelp->click();

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Help);
        // Help makes exactly one recorded call, with context 17.
        QCOMPARE(ui.Calls().front().helpContext, 17);
    }
};

QTEST_MAIN(TestTemplateDialog)
#include "tst_templatedialog.moc"

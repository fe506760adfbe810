/*
 * Covers TFormInputItemCombobox, which edits a combo-box input item's choices, and
 * TFormInputItemComboboxItem, which edits one choice. itemWith builds items from "caption=value"
 * strings and choicesOf reads them back. rowsOf reads the tree and also checks it against
 * CreateInputItem, so each comparison covers the shown rows and the dialog's working list
 * together. Message boxes go through TScriptedUiService, which records each call and answers from
 * a queue. The modal choice dialog is either answered by answerChoiceDialog, set up before the
 * click that opens it, or closed and counted by ChoiceDialogWatch where none may open.
 */
#include "items/TInputComboBox.h"
#include "items/UnitFormInputItemCombobox.h"
#include "items/UnitFormInputItemComboboxItem.h"
#include "platform/forms/TFormUtils.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUiService.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// This is the confirmation text the delete command must show.
const QString DeleteQuestion = u"選択されている選択肢を削除します。\nよろしいですか？"_qs;

// Choices written as "caption=value", in order.
std::unique_ptr<TInputComboBox> itemWith(const QStringList &choices)
{
    auto item = std::make_unique<TInputComboBox>();
    item->SetCaption(u"色"_qs);
    item->SetName(u"color"_qs);
    for (const QString &choice : choices) {
        // The caption is the text before the first '=', so "a=b=c" gives value "b=c" and "=" gives
        // two empty texts. Without '=', indexOf is -1, and both caption and value become the whole
        // string.
        const qsizetype eq = choice.indexOf(u'=');
        item->FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(choice.left(eq), choice.mid(eq + 1)));
    }
    return item;
}

QStringList choicesOf(const TInputComboBox &item)
{
    QStringList choices;
    for (const auto &choice : item.FItems->FElements)
        choices.append(choice->Caption + u'=' + choice->Value);
    return choices;
}

// The rows as shown, "caption=value".
QStringList rowsOf(TFormInputItemCombobox &d)
{
    QStringList rows;
    for (int i = 0; i < d.ListViewItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = d.ListViewItems->topLevelItem(i);
        rows.append(row->text(0) + u'=' + row->text(1));
    }
    // Row i is choice i: a new item gets exactly what is shown.
    return choicesOf(*d.CreateInputItem()) == rows ? rows : QStringList{u"(list and working list differ)"_qs};
}

int selectedRow(TFormInputItemCombobox &d)
{
    // The result is -1 when no row is selected.
    return TFormUtils::SelectedRow(d.ListViewItems);
}

// A user's double-click: QTest::mouseDClick alone sends no first press, without which a
// view ignores the double-click.
void doubleClickOn(QTreeWidget *view, QPoint at)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// What the next choice dialog showed when it came up.
struct Shown {
    QString title, caption, value;
};

// Answers the next choice dialog: records what it showed, types the texts and closes it
// with OK or cancel.
void answerChoiceDialog(bool ok, const QString &caption, const QString &value, Shown *shown = nullptr)
{
    // WhenModal runs the lambda once a dialog of this type comes up modally. The opening click
    // returns only after that dialog closes.
    WhenModal<TFormInputItemComboboxItem>([=](TFormInputItemComboboxItem *choice) {
        // The shown texts are captured before anything is typed, so they hold what the dialog
        // opened with.
        if (shown)
            *shown = {choice->windowTitle(), choice->EditCaption->text(), choice->EditValue->text()};
        choice->EditCaption->setText(caption);
        choice->EditValue->setText(value);
        (ok ? choice->BtnOk : choice->BitBtn2)->click();
    });
}

// Closes and counts every choice dialog that comes up while it lives, for the cases in which
// none may come up.
class ChoiceDialogWatch
{
public:
    ChoiceDialogWatch()
    {
        // A 0 ms timer checks on every pass of the event loop. Rejecting the dialog ends its exec,
        // so the test does not hang.
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            if (auto *choice = qobject_cast<TFormInputItemComboboxItem *>(QApplication::activeModalWidget())) {
                ++FCount;
                choice->reject();
            }
        });
        FPoll.start(0);
    }
    int Count() const { return FCount; }

private:
    QTimer FPoll;
    int FCount = 0;
};

} // namespace

// This lets Answer serve as a QTest data column.
Q_DECLARE_METATYPE(TUiService::Answer)

class TestComboboxDialog : public QObject
{
    Q_OBJECT

private slots:
    // A new item's dialog has no choices; changing and deleting are offered but do nothing.
    void newDialog()
    {
        TScriptedUiService ui;
        TFormInputItemCombobox d(nullptr);
        QCOMPARE(d.ListViewItems->topLevelItemCount(), 0);
        QCOMPARE(d.ListViewItems->headerItem()->text(0), u"表示名"_qs);
        QCOMPARE(d.ListViewItems->headerItem()->text(1), u"値"_qs);
        QCOMPARE(d.GroupBoxComboboxOptions->title(), u"選択肢"_qs);
        const QList<QPushButton *> buttons{d.BtnComboboxOptionsInsert, d.BtnComboboxOptionsUpdate,
                                           d.BtnComboboxOptionsDelete, d.SpeedButton1, d.SpeedButton2};
        const QStringList captions{u"追加(&I)"_qs, u"修正(&U)"_qs, u"削除(&D)"_qs, u"↑"_qs, u"↓"_qs};
        // Every command button is enabled even with no rows, and none takes focus.
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->text(), captions[i]);
            QVERIFY(buttons[i]->isEnabled());
            QCOMPARE(buttons[i]->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(choicesOf(*d.CreateInputItem()).isEmpty());
    }

    void nothingWithoutSelection_data()
    {
        QTest::addColumn<int>("choices");
        QTest::addColumn<QString>("command");
        // This gives ten rows: each of five commands, with no choices and with two choices.
        for (int choices : {0, 2}) {
            for (const char *command : {"update", "delete", "up", "down", "double-click"})
                QTest::newRow(qPrintable(QStringLiteral("%1 choices, %2").arg(choices).arg(QLatin1String(command))))
                    << choices << QString::fromLatin1(command);
        }
    }

    // Without a selected row no command opens a box or changes the list.
    void nothingWithoutSelection()
    {
        QFETCH(int, choices);
        QFETCH(QString, command);
        TScriptedUiService ui;
        TFormInputItemCombobox d(nullptr);
        // Loading the choices leaves no row selected, as checked below.
        if (choices > 0)
            d.LoadInputItem(*itemWith({u"赤=red"_qs, u"青=blue"_qs}));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList before = rowsOf(d);
        QCOMPARE(selectedRow(d), -1);
        ChoiceDialogWatch watch;

        if (command == u"update")
            d.BtnComboboxOptionsUpdate->click();
        else if (command == u"delete")
            d.BtnComboboxOptionsDelete->click();
        else if (command == u"up")
            d.SpeedButton1->click();
        else if (command == u"down")
            d.SpeedButton2->click();
        else
            doubleClickOn(d.ListViewItems, QPoint(5, d.ListViewItems->viewport()->height() - 5));
        // The wait lets the watch's timer run, so a dialog that did open would be counted.
        QTest::qWait(20);

        QCOMPARE(watch.Count(), 0);
        QCOMPARE(ui.Calls().size(), size_t(0));
        QCOMPARE(rowsOf(d), before);
        QCOMPARE(selectedRow(d), -1);
    }

    void insert_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("selected");
        QTest::newRow("first choice") << QStringList() << true << u"赤"_qs << u"red"_qs
                                      << QStringList{u"赤=red"_qs} << 0;
        QTest::newRow("appended at the end") << QStringList{u"赤=red"_qs, u"青=blue"_qs} << true << u"緑"_qs << u"green"_qs
                                             << QStringList{u"赤=red"_qs, u"青=blue"_qs, u"緑=green"_qs} << 2;
        // Neither empty nor repeated texts are refused.
        QTest::newRow("empty texts accepted") << QStringList{u"赤=red"_qs} << true << QString() << QString()
                                              << QStringList{u"赤=red"_qs, u"="_qs} << 1;
        QTest::newRow("repeated texts accepted") << QStringList{u"赤=red"_qs} << true << u"赤"_qs << u"red"_qs
                                                 << QStringList{u"赤=red"_qs, u"赤=red"_qs} << 1;
        // Cancelling adds nothing, and no row was selected before, so none is selected after.
        QTest::newRow("cancelled") << QStringList{u"赤=red"_qs} << false << u"緑"_qs << u"green"_qs
                                   << QStringList{u"赤=red"_qs} << -1;
    }

    // Insert opens an empty choice dialog; on OK the choice is appended and selected.
    void insert()
    {
        QFETCH(QStringList, choices);
        QFETCH(bool, ok);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(QStringList, rows);
        QFETCH(int, selected);
        TScriptedUiService ui;
        TFormInputItemCombobox d(nullptr);
        if (!choices.isEmpty())
            d.LoadInputItem(*itemWith(choices));
        Shown shown;
        answerChoiceDialog(ok, caption, value, &shown);

        d.BtnComboboxOptionsInsert->click();

        QCOMPARE(shown.title, u"選択項目"_qs);
        QCOMPARE(shown.caption, QString());
        QCOMPARE(shown.value, QString());
        QCOMPARE(rowsOf(d), rows);
        QCOMPARE(selectedRow(d), selected);
        // After an insert, changing and deleting are offered.
        QVERIFY(d.BtnComboboxOptionsUpdate->isEnabled());
        QVERIFY(d.BtnComboboxOptionsDelete->isEnabled());
    }

    void update_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("rows");
        const QStringList changed{u"赤=red"_qs, u"水色=cyan"_qs, u"緑=green"_qs};
        const QStringList unchanged{u"赤=red"_qs, u"青=blue"_qs, u"緑=green"_qs};
        QTest::newRow("button, OK") << false << true << changed;
        QTest::newRow("button, cancel") << false << false << unchanged;
        QTest::newRow("double-click, OK") << true << true << changed;
        QTest::newRow("double-click, cancel") << true << false << unchanged;
    }

    // Update shows the selected choice; on OK it takes the new texts and stays selected.
    void update()
    {
        QFETCH(bool, doubleClick);
        QFETCH(bool, ok);
        QFETCH(QStringList, rows);
        TScriptedUiService ui;
        TFormInputItemCombobox d(nullptr);
        d.LoadInputItem(*itemWith({u"赤=red"_qs, u"青=blue"_qs, u"緑=green"_qs}));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Row 1 holds 青=blue, which the choice dialog must show.
        TFormUtils::SelectRow(d.ListViewItems, 1);
        Shown shown;
        answerChoiceDialog(ok, u"水色"_qs, u"cyan"_qs, &shown);

        if (doubleClick) {
            // The double-click goes to the middle of row 1's rectangle.
            const QRect rect = d.ListViewItems->visualItemRect(d.ListViewItems->topLevelItem(1));
            doubleClickOn(d.ListViewItems, rect.center());
        } else {
            d.BtnComboboxOptionsUpdate->click();
        }

        QCOMPARE(shown.title, u"選択項目"_qs);
        QCOMPARE(shown.caption, u"青"_qs);
        QCOMPARE(shown.value, u"blue"_qs);
        QCOMPARE(rowsOf(d), rows);
        QCOMPARE(selectedRow(d), 1);
    }

    void remove_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("row");
        QTest::addColumn<TUiService::Answer>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("selected");
        const QStringList three{u"赤=red"_qs, u"青=blue"_qs, u"緑=green"_qs};
        // After a delete, the row that followed takes the same index. Deleting the last row
        // selects the new last, and deleting the only row leaves -1.
        QTest::newRow("last of three: the new last") << three << 2 << TUiService::Answer::Yes
                                                     << QStringList{u"赤=red"_qs, u"青=blue"_qs} << 1;
        QTest::newRow("first of three: the one that followed") << three << 0 << TUiService::Answer::Yes
                                                               << QStringList{u"青=blue"_qs, u"緑=green"_qs} << 0;
        QTest::newRow("middle of three: the one that followed") << three << 1 << TUiService::Answer::Yes
                                                                << QStringList{u"赤=red"_qs, u"緑=green"_qs} << 1;
        QTest::newRow("the only one: none") << QStringList{u"赤=red"_qs} << 0 << TUiService::Answer::Yes
                                            << QStringList() << -1;
        // No and Cancel both keep the list and the selection.
        QTest::newRow("answered No") << three << 1 << TUiService::Answer::No << three << 1;
        QTest::newRow("answered Cancel") << three << 1 << TUiService::Answer::Cancel << three << 1;
    }

    // Delete asks first; only Yes removes the choice. Changing and deleting are offered
    // exactly while rows are left.
    void remove()
    {
        QFETCH(QStringList, choices);
        QFETCH(int, row);
        QFETCH(TUiService::Answer, answer);
        QFETCH(QStringList, rows);
        QFETCH(int, selected);
        TScriptedUiService ui;
        ui.QueueAnswer(answer);
        TFormInputItemCombobox d(nullptr);
        d.LoadInputItem(*itemWith(choices));
        TFormUtils::SelectRow(d.ListViewItems, row);

        d.BtnComboboxOptionsDelete->click();

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls()[0].text, DeleteQuestion);
        QCOMPARE(ui.Calls()[0].type, TUiService::MsgType::Confirmation);
        QCOMPARE(ui.Calls()[0].buttons, TUiService::Buttons::YesNoCancel);
        QCOMPARE(rowsOf(d), rows);
        QCOMPARE(selectedRow(d), selected);
        // The update and delete actions and their buttons are enabled exactly while rows remain;
        // the up button stays enabled regardless.
        QCOMPARE(d.ActionItemUpdate->isEnabled(), !rows.isEmpty());
        QCOMPARE(d.ActionItemDelete->isEnabled(), !rows.isEmpty());
        QCOMPARE(d.BtnComboboxOptionsUpdate->isEnabled(), !rows.isEmpty());
        QCOMPARE(d.BtnComboboxOptionsDelete->isEnabled(), !rows.isEmpty());
        QVERIFY(d.SpeedButton1->isEnabled());
    }

    void move_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("selected");
        const QStringList abc{u"a=1"_qs, u"b=2"_qs, u"c=3"_qs};
        // At either end the move does nothing, and the selection follows the moved row.
        QTest::newRow("up on the first: nothing") << 0 << true << abc << 0;
        QTest::newRow("down on the last: nothing") << 2 << false << abc << 2;
        QTest::newRow("down on the first") << 0 << false << QStringList{u"b=2"_qs, u"a=1"_qs, u"c=3"_qs} << 1;
        QTest::newRow("up on the last") << 2 << true << QStringList{u"a=1"_qs, u"c=3"_qs, u"b=2"_qs} << 1;
        QTest::newRow("up on the middle") << 1 << true << QStringList{u"b=2"_qs, u"a=1"_qs, u"c=3"_qs} << 0;
    }

    // A moved choice stays selected; at the ends nothing changes.
    void move()
    {
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(QStringList, rows);
        QFETCH(int, selected);
        // Moving opens no box, so no scripted UI service is set up.
        TFormInputItemCombobox d(nullptr);
        d.LoadInputItem(*itemWith({u"a=1"_qs, u"b=2"_qs, u"c=3"_qs}));
        TFormUtils::SelectRow(d.ListViewItems, row);

        (up ? d.SpeedButton1 : d.SpeedButton2)->click();

        QCOMPARE(rowsOf(d), rows);
        QCOMPARE(selectedRow(d), selected);
    }

    void okChecks_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The display name is checked before the choices. With both missing, only the name message
        // appears, and the focus goes to EditCaption.
        QTest::newRow("no choice") << u"色"_qs << QStringList() << u"選択肢が設定されていません。"_qs << u"ListViewItems"_qs;
        QTest::newRow("no display name, no choice") << QString() << QStringList() << u"項目名が入力されていません。"_qs
                                                    << u"EditCaption"_qs;
        QTest::newRow("an empty choice is a choice") << u"色"_qs << QStringList{u"="_qs} << QString() << QString();
    }

    void okChecks()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, choices);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScriptedUiService ui;
        TFormInputItemCombobox d(nullptr);
        d.LoadInputItem(*itemWith(choices));
        d.EditCaption->setText(caption);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The focus starts on Help, so the check can see OK move it to the field at fault.
        d.BtnHelp->setFocus();

        d.BtnOk->click();

        if (message.isEmpty()) {
            QCOMPARE(ui.Messages(), QStringList());
            // With no message the dialog closes as accepted.
            QCOMPARE(d.result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(ui.Messages(), QStringList{message});
        QCOMPARE(ui.Calls()[0].type, TUiService::MsgType::Warning);
        QCOMPARE(d.focusWidget()->objectName(), focus);
        QVERIFY(d.isVisible());
    }

    // The dialog edits its own copy: the loaded item keeps its choices, the new item gets
    // the edited ones, and the names stay locked while the choices can still be edited.
    void editsStayInTheDialog()
    {
        TScriptedUiService ui;
        ui.QueueAnswer(TUiService::Answer::Yes);
        const std::unique_ptr<TInputComboBox> item = itemWith({u"赤=red"_qs, u"青=blue"_qs});
        TFormInputItemCombobox d(nullptr);
        d.LoadInputItem(*item);
        // Locking the names disables the caption and name edits but leaves the choices editable.
        d.SetNameLocked(true);
        QCOMPARE(selectedRow(d), -1);

        TFormUtils::SelectRow(d.ListViewItems, 0);
        // The queued Yes answers this delete of row 0, 赤=red.
        d.BtnComboboxOptionsDelete->click();
        answerChoiceDialog(true, u"緑"_qs, u"green"_qs);
        d.BtnComboboxOptionsInsert->click();

        QVERIFY(!d.EditCaption->isEnabled());
        QVERIFY(!d.EditName->isEnabled());
        // The loaded item keeps both of its original choices.
        QCOMPARE(choicesOf(*item), (QStringList{u"赤=red"_qs, u"青=blue"_qs}));
        const std::unique_ptr<TInputComboBox> created = d.CreateInputItem();
        QCOMPARE(created->GetCaption(), u"色"_qs);
        QCOMPARE(created->GetName(), u"color"_qs);
        QCOMPARE(choicesOf(*created), (QStringList{u"青=blue"_qs, u"緑=green"_qs}));
        // The new item owns choices of its own.
        created->FItems->FElements[0]->Caption = u"x"_qs;
        // A change to the created item does not reach the dialog's rows.
        QCOMPARE(rowsOf(d), (QStringList{u"青=blue"_qs, u"緑=green"_qs}));
    }

    void choiceDialog()
    {
        TScriptedUiService ui;
        TFormInputItemComboboxItem d(nullptr);
        QCOMPARE(d.windowTitle(), u"選択項目"_qs);
        // The choice dialog has a fixed starting size of 428 by 170.
        QCOMPARE(d.size(), QSize(428, 170));
        QVERIFY(d.GetCaption().isEmpty());
        QVERIFY(d.GetValue().isEmpty());
        d.SetItem(TInputComboBoxItem(u"赤"_qs, u"<b>red</b>"_qs));
        QCOMPARE(d.GetCaption(), u"赤"_qs);
        QCOMPARE(d.GetValue(), u"<b>red</b>"_qs);
        // Beyond QLineEdit's own cap of 32,767 characters, a loaded choice comes back whole.
        const QString veryLong = QString(39999, u'x') + u'!';
        d.SetItem(TInputComboBoxItem(veryLong, u"v"_qs + veryLong));
        QCOMPARE(d.GetCaption(), veryLong);
        QCOMPARE(d.GetValue(), u"v"_qs + veryLong);
        d.SetItem(TInputComboBoxItem(u"赤"_qs, u"<b>red</b>"_qs));

        d.BtnHelp->click();
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls()[0].kind, TScriptedUiService::Kind::Help);
        // Help opens context 16 through the UI service.
        QCOMPARE(ui.Calls()[0].helpContext, 16);

        d.SetItem(TInputComboBoxItem(QString(), QString()));
        d.BtnOk->click();   // no checks
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestComboboxDialog)
#include "tst_comboboxdialog.moc"

/*
 * Tests the producer's item list and template list pages: inserting, updating, deleting and moving
 * entries, the insert menu, saving and reopening a built project, and how the input page rebuilds
 * its frames. Several tests fill the project directly through fillList, which pushes elements into
 * the model and then redraws both lists. Each dialog is answered ahead of time by WhenModal,
 * WhenDialogOk or WhenDialogCancel, and each message box by the scripted UI service. Data-driven
 * tests run the same steps for items and templates, picking the widget with listView and reading
 * the model with listNames.
 */
#include "ProducerTestSupport.h"

#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "items/UnitFrameInputEdit.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/text/MemIniFile.h"
#include "platform/forms/TFormUtils.h"
#include "project/TProject.h"
#include "support/ScriptedUiService.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>

using Answer = TUiService::Answer;

namespace {

// The exact confirmation text the delete test expects, with its line break.
const QString MsgConfirmDelete = QStringLiteral("選択されている項目を削除します。\nよろしいですか？");

// An item of a type no kind has: what a broken model would hold.
class TInputUnknown : public TInputBase
{
public:
    TInputUnknown() : TInputBase(9) {}
    // Every override is minimal: IsEqual is always false, Validate does nothing, Clone makes a
    // fresh object and NewFrame gives a plain QFrame. The item can therefore sit in the list and
    // be selected without any real kind.
    bool IsEqual(const TInputBase &) const override { return false; }
    void Validate() override {}
    std::unique_ptr<TInputBase> Clone() const override { return std::make_unique<TInputUnknown>(); }

protected:
    QFrame *NewFrame(QWidget *owner) override { return new QFrame(owner); }
};

// The caption is the name upper-cased, so "a" gets caption "A", which
// cancelledUpdateKeepsTheElement checks.
std::unique_ptr<TInputBase> editItem(const QString &name)
{
    auto item = std::make_unique<TInputEdit>();
    item->SetName(name);
    item->SetCaption(name.toUpper());
    return item;
}

// Puts one-line items or templates named by `names` into the window's project and lists them.
void fillList(TFormMain &window, bool templates, const QStringList &names)
{
    // Appends after whatever the project already holds, so two calls add both groups in order.
    for (const QString &name : names) {
        if (templates)
            window.Project().HtmlTemplates.FElements.push_back(
                std::make_unique<THtmlTemplate>(name, 0, QStringLiteral("<p>\r\n")));
        else
            window.Project().InputItems.FElements.push_back(editItem(name));
    }
    // Both lists are redrawn whichever one was filled.
    window.ShowInputItemList();
    window.ShowTemplateList();
}

// Reads names from the project model, not from the widget, so tests can check the model and the
// shown rows separately.
QStringList listNames(const TFormMain &window, bool templates)
{
    QStringList names;
    if (templates) {
        for (const auto &htmlTemplate : window.Project().HtmlTemplates.FElements)
            names << htmlTemplate->Name;
    } else {
        for (const auto &item : window.Project().InputItems.FElements)
            names << item->GetName();
    }
    return names;
}

QTreeWidget *listView(const TFormMain &window, bool templates)
{
    return templates ? window.ListViewTemplate : window.ListViewInput;
}

} // namespace

class TestItemPages : public QObject
{
    Q_OBJECT

private slots:
    void projectBuiltFromNothingSavesAndReopens()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();

        // Each insert selects the new row: row 0 after the first item, row 4 after the fifth.
        InsertEditItem(*window, QStringLiteral("商品名"), QStringLiteral("name"));
        QCOMPARE(TFormUtils::SelectedRow(window->ListViewInput), 0);
        InsertMemoItem(*window, QStringLiteral("説明"), QStringLiteral("description"));
        InsertDateItem(*window, QStringLiteral("発売日"), QStringLiteral("date"), QStringLiteral("yyyy/mm/dd"));
        InsertComboBoxItem(*window, QStringLiteral("色"), QStringLiteral("color"),
                           {{QStringLiteral("赤"), QStringLiteral("red")}, {QStringLiteral("青"), QStringLiteral("blue")}});
        InsertImageItem(*window, QStringLiteral("写真"), QStringLiteral("photo"), 320, 240);
        QCOMPARE(TFormUtils::SelectedRow(window->ListViewInput), 4);
        InsertTemplate(*window, QStringLiteral("UTF-8 のページ"), 0, QStringLiteral("<#p name=name>\n<#p name=photo>"));
        InsertTemplate(*window, QStringLiteral("Shift_JIS"), 1, QStringLiteral("<#p name=description>"));
        InsertTemplate(*window, QStringLiteral("EUC-JP"), 2, QStringLiteral("<#p name=date><#p name=color>"));
        QCOMPARE(TFormUtils::SelectedRow(window->ListViewTemplate), 2);
        // Building the whole project raised no message box.
        QVERIFY(ui.Calls().empty());

        QCOMPARE(RowTexts(window->ListViewInput),
                 (QStringList{QStringLiteral("一行入力欄|商品名|name"), QStringLiteral("複数行入力欄|説明|description"),
                              QStringLiteral("日時選択欄|発売日|date"), QStringLiteral("プルダウンメニュー|色|color"),
                              QStringLiteral("画像|写真|photo")}));
        QCOMPARE(RowTexts(window->ListViewTemplate),
                 (QStringList{QStringLiteral("UTF-8 のページ"), QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP")}));

        const QString path = sandbox.FilePath(QStringLiteral("shop.qb"));
        // The project has no file name yet, so the save asks for one and takes this queued path.
        ui.QueueFile(path);
        window->ActionFileSave->trigger();

        // The file as the other programs read it.
        const TMemIniFile ini(path);
        QCOMPARE(ini.ReadInteger(QStringLiteral("InputItem"), QStringLiteral("Count"), -1), 5);
        const QStringList names{QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("date"),
                                QStringLiteral("color"), QStringLiteral("photo")};
        for (int i = 0; i < 5; ++i) {
            const QString section = QStringLiteral("InputItem%1").arg(i);
            // The items were inserted in an order whose stored types run from 0 to 4, so each
            // section's type equals its index.
            QCOMPARE(ini.ReadInteger(section, QStringLiteral("InputType"), -1), i);
            QCOMPARE(ini.ReadString(section, QStringLiteral("Name"), QString()), names[i]);
        }
        QCOMPARE(ini.ReadString(QStringLiteral("InputItem2"), QStringLiteral("Format"), QString()),
                 QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("InputItem3"), QStringLiteral("ItemCount"), -1), 2);
        // Choice values count from 0, so ItemValue_1 is the second choice, "blue".
        QCOMPARE(ini.ReadString(QStringLiteral("InputItem3"), QStringLiteral("ItemValue_1"), QString()),
                 QStringLiteral("blue"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("InputItem4"), QStringLiteral("MaxImageWidth"), -1), 320);
        QVERIFY(ini.ReadBool(QStringLiteral("InputItem4"), QStringLiteral("ZoomOutImage"), false));
        QCOMPARE(ini.ReadInteger(QStringLiteral("HtmlTemplate"), QStringLiteral("Count"), -1), 3);
        for (int i = 0; i < 3; ++i) {
            // CreateFromIni can give null, which is checked before use. Each template's CharCode
            // equals its index because they were inserted with 0, 1 and 2.
            const auto stored = THtmlTemplate::CreateFromIni(ini, QStringLiteral("HtmlTemplate_%1").arg(i));
            QVERIFY(stored);
            QCOMPARE(stored->CharCode, i);
        }
        // The stored HTML has its \n turned into \r\n and a closing \r\n added: "<#p
        // name=name>\n<#p name=photo>" becomes "<#p name=name>\r\n<#p name=photo>\r\n".
        QCOMPARE(THtmlTemplate::CreateFromIni(ini, QStringLiteral("HtmlTemplate_0"))->Html,
                 QStringLiteral("<#p name=name>\r\n<#p name=photo>\r\n"));

        // Opened again in another window, the project is the same.
        const auto reopened = StartWindow();
        // A second window reads the same file. Its rows, its items (compared with IsEqual) and its
        // template fields must match the window that wrote it.
        reopened->OpenProject(path);
        QCOMPARE(RowTexts(reopened->ListViewInput), RowTexts(window->ListViewInput));
        QCOMPARE(RowTexts(reopened->ListViewTemplate), RowTexts(window->ListViewTemplate));
        for (int i = 0; i < 5; ++i)
            QVERIFY(reopened->Project().GetInputItem(i)->IsEqual(*window->Project().GetInputItem(i)));
        for (int i = 0; i < 3; ++i) {
            const THtmlTemplate *a = reopened->Project().GetHtmlTemplate(i);
            const THtmlTemplate *b = window->Project().GetHtmlTemplate(i);
            QCOMPARE(a->Name, b->Name);
            QCOMPARE(a->CharCode, b->CharCode);
            QCOMPARE(a->Html, b->Html);
        }
    }

    void insertMenuPopsUpAtTheButtonCentre()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        QMenu *menu = window->PopupMenuInput;

        QStringList entries;
        // Collects the menu labels in order; these are compared as they stand, not against the
        // kind names the list shows.
        for (const QAction *action : menu->actions())
            entries << action->text();
        QCOMPARE(entries, (QStringList{QStringLiteral("一行入力欄"), QStringLiteral("複数行入力欄"),
                                       QStringLiteral("日時入力欄"), QStringLiteral("プルダウンメニュー"),
                                       QStringLiteral("画像入力欄")}));

        window->BtnInputInsert->click();

        // QTRY polls until the popup is visible, so it does not matter when the popup appears
        // after the click.
        QTRY_VERIFY(menu->isVisible());
        // The button centre in screen coordinates: for an 80×30 button, the local point (40, 15)
        // is mapped to the screen.
        const QPoint centre = window->BtnInputInsert->mapToGlobal(
            QPoint(window->BtnInputInsert->width() / 2, window->BtnInputInsert->height() / 2));
        QCOMPARE(menu->pos(), centre);
        // Closed so that no popup stays open after the test.
        menu->close();
    }

    void cancelledInsertChangesNothing()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();

        // Each trigger gets its own cancel registration made just before it.
        WhenDialogCancel<TFormInputItemMemo>();
        window->ActionInputInsertMemo->trigger();
        WhenDialogCancel<TFormTemplateEdit>();
        window->ActionTemplateInsert->trigger();

        QCOMPARE(window->Project().InputItems.Count(), 0);
        QCOMPARE(window->Project().HtmlTemplates.Count(), 0);
        QCOMPARE(window->ListViewInput->topLevelItemCount(), 0);
    }

    void updateKeepsTheItemInItsRow_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("update action") << false;
        QTest::newRow("double click") << true;
    }

    void updateKeepsTheItemInItsRow()
    {
        QFETCH(bool, doubleClick);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        // Adds a and b, then the date item at index 2, then d and e, giving five items with the
        // date in row 2.
        fillList(*window, false, {QStringLiteral("a"), QStringLiteral("b")});
        auto date = std::make_unique<TInputDateTime>();
        date->SetName(QStringLiteral("day"));
        date->SetCaption(QStringLiteral("日付"));
        date->SetFormat(QStringLiteral("yyyy"));
        window->Project().InputItems.FElements.push_back(std::move(date));
        fillList(*window, false, {QStringLiteral("d"), QStringLiteral("e")});
        TFormUtils::SelectRow(window->ListViewInput, 2);

        QString shownCaption;
        // Records the caption the dialog opens with (the old one) and replaces it; WhenDialogOk
        // then accepts the dialog.
        WhenDialogOk<TFormInputItemDate>([&shownCaption](TFormInputItemDate *dialog) {
            shownCaption = dialog->EditCaption->text();
            dialog->EditCaption->setText(QStringLiteral("発売日"));
        });
        // The two data rows reach the same update through the double click signal or through the
        // action.
        if (doubleClick)
            emit window->ListViewInput->itemDoubleClicked(window->ListViewInput->topLevelItem(2), 0);
        else
            window->ActionInputUpdate->trigger();

        QCOMPARE(shownCaption, QStringLiteral("日付"));
        QCOMPARE(window->Project().InputItems.Count(), 5);
        const TInputBase *updated = window->Project().GetInputItem(2);
        // The type and format are unchanged; only the caption edited in the dialog differs.
        QCOMPARE(updated->GetInputType(), 2);
        QCOMPARE(updated->GetCaption(), QStringLiteral("発売日"));
        QCOMPARE(static_cast<const TInputDateTime *>(updated)->GetFormat(), QStringLiteral("yyyy"));
        QCOMPARE(window->ListViewInput->topLevelItem(2)->text(1), QStringLiteral("発売日"));
        // The updated item stays in row 2 and that row stays selected.
        QCOMPARE(TFormUtils::SelectedRow(window->ListViewInput), 2);
    }

    void cancelledUpdateKeepsTheElement()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        fillList(*window, false, {QStringLiteral("a")});
        fillList(*window, true, {QStringLiteral("t")});
        // The pointers are kept to prove that rejected dialogs leave the same elements in place.
        const TInputBase *item = window->Project().GetInputItem(0);
        const THtmlTemplate *htmlTemplate = window->Project().GetHtmlTemplate(0);
        TFormUtils::SelectRow(window->ListViewInput, 0);
        TFormUtils::SelectRow(window->ListViewTemplate, 0);

        WhenModal<TFormInputItemEdit>([](TFormInputItemEdit *dialog) {
            dialog->EditCaption->setText(QStringLiteral("changed"));
            dialog->reject();
        });
        window->ActionInputUpdate->trigger();
        WhenModal<TFormTemplateEdit>([](TFormTemplateEdit *dialog) {
            dialog->EditName->setText(QStringLiteral("changed"));
            dialog->reject();
        });
        window->ActionTemplateUpdate->trigger();

        QCOMPARE(window->Project().GetInputItem(0), item);
        // "A" is the caption editItem gave, not the "changed" typed into the rejected dialog.
        QCOMPARE(item->GetCaption(), QStringLiteral("A"));
        QCOMPARE(window->Project().GetHtmlTemplate(0), htmlTemplate);
        QCOMPARE(htmlTemplate->Name, QStringLiteral("t"));
    }

    void templateUpdateKeepsItsRow()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        fillList(*window, true, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        // A CharCode that the update must keep, although the dialog only changes the name.
        window->Project().GetHtmlTemplate(1)->CharCode = 2;
        TFormUtils::SelectRow(window->ListViewTemplate, 1);

        WhenDialogOk<TFormTemplateEdit>([](TFormTemplateEdit *dialog) {
            dialog->EditName->setText(QStringLiteral("二"));
        });
        // The template list is updated through the double click signal.
        emit window->ListViewTemplate->itemDoubleClicked(window->ListViewTemplate->topLevelItem(1), 0);

        QCOMPARE(RowTexts(window->ListViewTemplate),
                 (QStringList{QStringLiteral("one"), QStringLiteral("二"), QStringLiteral("three")}));
        QCOMPARE(window->Project().GetHtmlTemplate(1)->CharCode, 2);
        QCOMPARE(TFormUtils::SelectedRow(window->ListViewTemplate), 1);
    }

    void updateWithoutSelectionDoesNothing()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        fillList(*window, false, {QStringLiteral("a")});
        fillList(*window, true, {QStringLiteral("t")});

        // A dialog coming up would wait for ever; none may.
        window->ActionInputUpdate->trigger();
        window->ActionTemplateUpdate->trigger();

        // Besides showing no dialog, neither update showed a message.
        QVERIFY(ui.Calls().empty());
        QCOMPARE(listNames(*window, false), QStringList{QStringLiteral("a")});
    }

    void updateOfAnItemOfUnknownTypeIsABug()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        window->Project().InputItems.FElements.push_back(std::make_unique<TInputUnknown>());
        window->ShowInputItemList();
        TFormUtils::SelectRow(window->ListViewInput, 0);

        // Updating an item without a matching dialog gives one error, "バグです", and leaves the item
        // in the list.
        window->ActionInputUpdate->trigger();

        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls().front().kind, TScriptedUiService::Kind::Error);
        QCOMPARE(ui.Calls().front().text, QStringLiteral("バグです"));
        QCOMPARE(window->Project().InputItems.Count(), 1);
    }

    // Cases for both lists. "last of three": deleting row 2 leaves a, b with row 1 selected.
    // "first of three": deleting row 0 leaves b, c with row 0, now b, selected. Deleting the only
    // row leaves no selection. No and Cancel keep all three. With nothing selected, no question is
    // asked.
    void deleteSelectsTheRowThatFollows_data()
    {
        QTest::addColumn<bool>("templates");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<bool>("asked");

        const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (const bool templates : {false, true}) {
            const char *list = templates ? "templates: " : "items: ";
            QTest::addRow("%slast of three", list)
                << templates << 3 << 2 << Answer::Yes << abc.mid(0, 2) << 1 << true;
            QTest::addRow("%sfirst of three", list)
                << templates << 3 << 0 << Answer::Yes << abc.mid(1) << 0 << true;
            QTest::addRow("%sthe only row", list) << templates << 1 << 0 << Answer::Yes << QStringList() << -1 << true;
            QTest::addRow("%sNo keeps it", list) << templates << 3 << 1 << Answer::No << abc << 1 << true;
            QTest::addRow("%sCancel keeps it", list) << templates << 3 << 1 << Answer::Cancel << abc << 1 << true;
            QTest::addRow("%snothing selected", list) << templates << 3 << -1 << Answer::Yes << abc << -1 << false;
        }
    }

    void deleteSelectsTheRowThatFollows()
    {
        QFETCH(bool, templates);
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(Answer, answer);
        QFETCH(QStringList, remaining);
        QFETCH(int, selectedAfter);
        QFETCH(bool, asked);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        // mid(0, rows) takes the first `rows` names, so rows 1 gives just "a".
        fillList(*window, templates, QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}.mid(0, rows));
        TFormUtils::SelectRow(listView(*window, templates), selected);

        // The answer is queued even for the case that asks nothing; that case then checks that no
        // call was made.
        ui.QueueAnswer(answer);
        (templates ? window->ActionTemplateDelete : window->ActionInputDelete)->trigger();

        if (asked) {
            QCOMPARE(ui.Messages(), QStringList{MsgConfirmDelete});
            // The single call is the confirmation, offering Yes, No and Cancel.
            QCOMPARE(ui.Calls().front().type, TUiService::MsgType::Confirmation);
            QCOMPARE(ui.Calls().front().buttons, TUiService::Buttons::YesNoCancel);
        } else {
            QVERIFY(ui.Calls().empty());
        }
        QCOMPARE(listNames(*window, templates), remaining);
        // The widget keeps as many rows as the model has names.
        QCOMPARE(listView(*window, templates)->topLevelItemCount(), remaining.size());
        QCOMPARE(TFormUtils::SelectedRow(listView(*window, templates)), selectedAfter);
    }

    void moveKeepsTheElementSelected_data()
    {
        QTest::addColumn<bool>("templates");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("selectedAfter");

        const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
        for (const bool templates : {false, true}) {
            const char *list = templates ? "templates: " : "items: ";
            // "middle up" swaps b with a and the selection follows to row 0; moving the first row
            // up or the last row down changes nothing.
            QTest::addRow("%smiddle up", list) << templates << 1 << true << QStringList{b, a, c} << 0;
            QTest::addRow("%smiddle down", list) << templates << 1 << false << QStringList{a, c, b} << 2;
            QTest::addRow("%sfirst up", list) << templates << 0 << true << QStringList{a, b, c} << 0;
            QTest::addRow("%slast down", list) << templates << 2 << false << QStringList{a, b, c} << 2;
            QTest::addRow("%snothing selected", list) << templates << -1 << false << QStringList{a, b, c} << -1;
        }
    }

    void moveKeepsTheElementSelected()
    {
        QFETCH(bool, templates);
        QFETCH(int, selected);
        QFETCH(bool, up);
        QFETCH(QStringList, order);
        QFETCH(int, selectedAfter);
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        fillList(*window, templates, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        TFormUtils::SelectRow(listView(*window, templates), selected);

        QAction *action = templates ? (up ? window->ActionTemplateMoveUp : window->ActionTemplateMoveDown)
                                    : (up ? window->ActionInputItemMoveUp : window->ActionInputItemMoveDown);
        action->trigger();

        QCOMPARE(listNames(*window, templates), order);
        // Item rows read kind|caption|name, so section(u'|', 2) keeps the name: "一行入力欄|A|a" gives
        // "a". Template rows already hold just the name.
        QStringList shown = RowTexts(listView(*window, templates));
        if (!templates) {
            for (QString &row : shown)
                row = row.section(u'|', 2);
        }
        QCOMPARE(shown, order);
        QCOMPARE(TFormUtils::SelectedRow(listView(*window, templates)), selectedAfter);
    }

    void inputPageIsRebuiltOnEveryEntry()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        fillList(*window, false, {QStringLiteral("a"), QStringLiteral("b")});
        fillList(*window, true, {QStringLiteral("first"), QStringLiteral("second")});
        TFrameInputItemList &frames = window->FrameInputItemList();

        window->PageControlMain->setCurrentWidget(window->TabSheetWriter);
        // FindDirectChildrenOnly limits the search to frames placed directly in the list.
        auto *frame = frames.findChild<TFrameInputEdit *>(QStringLiteral("Frame0"), Qt::FindDirectChildrenOnly);
        QVERIFY(frame);
        QVERIFY(frames.findChild<QFrame *>(QStringLiteral("Frame1"), Qt::FindDirectChildrenOnly));
        // The preview choice lists the two templates and starts on the first.
        QCOMPARE(window->ComboBoxPreviewTemplate->count(), 2);
        QCOMPARE(window->ComboBoxPreviewTemplate->itemText(1), QStringLiteral("second"));
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 0);
        frame->Edit->setText(QStringLiteral("typed"));
        window->ComboBoxPreviewTemplate->setCurrentIndex(1);

        // An item added on the list page shows up on the next entry, with everything typed gone.
        window->PageControlMain->setCurrentWidget(window->TabSheet1);
        InsertEditItem(*window, QStringLiteral("追加"), QStringLiteral("added"));
        // The frame for the new item is not built while the list page is shown.
        QVERIFY(!frames.findChild<QFrame *>(QStringLiteral("Frame2"), Qt::FindDirectChildrenOnly));
        window->PageControlMain->setCurrentWidget(window->TabSheetWriter);

        // The frame is looked up again, and its empty text shows it was built anew on entry.
        const auto *again = frames.findChild<TFrameInputEdit *>(QStringLiteral("Frame0"), Qt::FindDirectChildrenOnly);
        QVERIFY(again);
        QVERIFY(again->Edit->text().isEmpty());
        QVERIFY(frames.findChild<QFrame *>(QStringLiteral("Frame2"), Qt::FindDirectChildrenOnly));
        // Exactly three direct frames, so none from the earlier entry remain.
        QCOMPARE(frames.findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        // The preview choice is back on the first template after the rebuild.
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 0);
    }

    void withoutTemplatesThePreviewChoiceIsEmpty()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        fillList(*window, false, {QStringLiteral("a")});

        window->PageControlMain->setCurrentWidget(window->TabSheetWriter);
        // With no templates the choice is empty and has no current index.
        QCOMPARE(window->ComboBoxPreviewTemplate->count(), 0);
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), -1);
        // With no template chosen, the preview gives a message, and no dialog is registered for
        // it.
        window->BtnInputPrevviewShow->click();

        QCOMPARE(ui.Messages(), QStringList{QStringLiteral("テンプレートが選択されていません。")});
    }
};

QTEST_MAIN(TestItemPages)
#include "tst_itempages.moc"

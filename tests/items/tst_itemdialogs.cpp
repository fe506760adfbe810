/*
 * Drives the five item-editing dialogs (one-line, multi-line, date, pull-down, picture) through
 * their common behaviour and each one's own checks. ItemDialog wraps any of them behind shared
 * widget pointers and callbacks, so one test body covers every kind, selected by the input-type
 * number. Tests create a TScriptedUiService first; the dialogs' warnings and help requests are
 * recorded there and read back. Each test loads an item or types into the edits, presses OK, Esc,
 * Return or Cancel, then compares the recorded messages, the focus, the dialog's result and the
 * item CreateInputItem builds.
 */
#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "items/UnitFormInputItemCombobox.h"
#include "items/UnitFormInputItemDate.h"
#include "items/UnitFormInputItemEdit.h"
#include "items/UnitFormInputItemImage.h"
#include "items/UnitFormInputItemMemo.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUiService.h"

#include <QMessageBox>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Any of the five item dialogs, seen through what the family has in common.
struct ItemDialog {
    // Owns the dialog; the pointers below point at widgets inside it and the callbacks capture it,
    // so they are valid only while this member holds the dialog.
    std::unique_ptr<QDialog> dialog;
    QLineEdit *caption = nullptr;
    QLineEdit *name = nullptr;
    QTabWidget *pages = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *help = nullptr;
    // These forward to the dialog's own LoadInputItem, CreateInputItem and SetNameLocked, hiding
    // each dialog's concrete type from the tests.
    std::function<void(const TInputBase &)> load;
    std::function<std::unique_ptr<TInputBase>()> create;
    std::function<void(bool)> lock;

    // Shown offscreen, so that focus and key presses behave as on a screen.
    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QString focused() const
    {
        // Returns the object name of the focused widget, or an empty string when nothing has
        // focus, so rows can name the expected widget as text.
        return dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
    }
};

// The tab widget and cancel button are passed in separately because the dialogs name them
// differently; the remaining members are read under the same names from every dialog type.
template <typename D>
ItemDialog wrap(D *d, QTabWidget *pages, QPushButton *cancel)
{
    ItemDialog w;
    w.dialog.reset(d);
    w.caption = d->EditCaption;
    w.name = d->EditName;
    w.pages = pages;
    w.ok = d->BtnOk;
    w.cancel = cancel;
    w.help = d->BtnHelp;
    // Each lambda captures the raw pointer that w.dialog now owns, so calling them after the
    // ItemDialog is destroyed would use a freed dialog.
    w.load = [d](const TInputBase &item) { d->LoadInputItem(item); };
    w.create = [d]() -> std::unique_ptr<TInputBase> { return d->CreateInputItem(); };
    w.lock = [d](bool locked) { d->SetNameLocked(locked); };
    return w;
}

// The dialog of the kind with that input type, as a caller creates it.
ItemDialog makeDialog(int inputType)
{
    // The numbers 0 to 3 match the values GetInputType returns, which roundTrip relies on; any
    // other number gives the picture dialog.
    switch (inputType) {
    case 0: {
        auto *d = new TFormInputItemEdit(nullptr);
        return wrap(d, d->PageControlOption, d->BitBtn2);
    }
    case 1: {
        auto *d = new TFormInputItemMemo(nullptr);
        return wrap(d, d->PageControlMemo, d->BitBtn2);
    }
    case 2: {
        auto *d = new TFormInputItemDate(nullptr);
        return wrap(d, d->PageControlOption, d->BitBtn2);
    }
    case 3: {
        auto *d = new TFormInputItemCombobox(nullptr);
        return wrap(d, d->PageControlCombobox, d->BitBtn2);
    }
    default: {
        auto *d = new TFormInputItemImage(nullptr);
        // Only the picture dialog calls its cancel button BtnCancel; the other four use BitBtn2.
        return wrap(d, d->PageControlImage, d->BtnCancel);
    }
    }
}

// An item of each kind that passes every check of its dialog.
std::shared_ptr<TInputBase> validItem(int inputType)
{
    // Returned as shared_ptr so it can also be stored as a data-table value of the same type as
    // roundTrip's items.
    std::shared_ptr<TInputBase> item;
    switch (inputType) {
    case 0:
        item = std::make_shared<TInputEdit>();
        break;
    case 1:
        item = std::make_shared<TInputMemo>();
        break;
    case 2: {
        auto date = std::make_shared<TInputDateTime>();
        // A date item needs a format, since dateNeedsFormat shows that OK is refused when the
        // format is empty.
        date->SetFormat(QStringLiteral("yyyy/mm/dd"));
        item = date;
        break;
    }
    case 3: {
        auto comboBox = std::make_shared<TInputComboBox>();
        comboBox->FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(u"赤"_qs, u"red"_qs));
        item = comboBox;
        break;
    }
    default:
        item = std::make_shared<TInputImage>();
        break;
    }
    // Both names are set because OK is refused when either one is empty.
    item->SetCaption(u"見出し"_qs);
    item->SetName(u"title"_qs);
    return item;
}

// The exact warning texts; tests compare them verbatim with what the scripted service recorded.
const QString NoCaption = u"項目名が入力されていません。"_qs;
const QString NoName = u"タグ名が入力されていません。"_qs;
const QString BadHeight = u"最大高さは1以上の数値を入力してください。"_qs;
const QString BadWidth = u"最大幅は1以上の数値を入力してください。"_qs;

} // namespace

// Registers the pointer type with the meta-type system, which QTest::addColumn and QFETCH need to
// carry items in data tables.
Q_DECLARE_METATYPE(std::shared_ptr<TInputBase>)

class TestItemDialogs : public QObject
{
    Q_OBJECT

private slots:
    void newDialogState_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("helpContext");
        QTest::newRow("one-line") << 0 << u"一行入力欄"_qs << 11;
        QTest::newRow("multi-line") << 1 << u"複数行入力欄"_qs << 12;
        QTest::newRow("date") << 2 << u"日時"_qs << 13;
        QTest::newRow("pull-down") << 3 << u"プルダウンメニュー"_qs << 14;
        QTest::newRow("picture") << 4 << u"画像"_qs << 15;
    }

    // A new item's dialog: empty, editable names on the first page, and its own help topic.
    void newDialogState()
    {
        QFETCH(int, inputType);
        QFETCH(QString, title);
        QFETCH(int, helpContext);
        TScriptedUiService ui;
        ItemDialog d = makeDialog(inputType);

        QCOMPARE(d.dialog->windowTitle(), title);
        // The design size, or larger where the layout needs more; the user cannot resize it.
        QCOMPARE(d.dialog->size(), QSize(428, 356).expandedTo(d.dialog->minimumSizeHint()));
        QCOMPARE(d.dialog->minimumSize(), d.dialog->maximumSize());
        QCOMPARE(d.pages->currentIndex(), 0);
        QCOMPARE(d.pages->tabText(0), u"データ変換"_qs);
        for (QLineEdit *edit : d.dialog->findChildren<QLineEdit *>()) {
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
            QVERIFY2(edit->isEnabled(), qPrintable(edit->objectName()));
        }
        for (QCheckBox *box : d.dialog->findChildren<QCheckBox *>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        QVERIFY(d.ok->isDefault());

        // Clicking help must produce exactly one Help call carrying the dialog's own context, 11
        // to 15 in type order.
        d.help->click();
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls()[0].kind, TScriptedUiService::Kind::Help);
        QCOMPARE(ui.Calls()[0].helpContext, helpContext);
    }

    void dateStartsOnDate()
    {
        TFormInputItemDate d(nullptr);
        // Three kinds in the combo box; a new dialog shows the first, so the item it creates has
        // kind 0.
        QCOMPARE(d.ComboBoxKind->count(), 3);
        QCOMPARE(d.ComboBoxKind->currentText(), u"日付"_qs);
        QCOMPARE(d.ComboBoxKind->itemText(1), u"時刻"_qs);
        QCOMPARE(d.ComboBoxKind->itemText(2), u"日時"_qs);
        QCOMPARE(d.CreateInputItem()->GetKind(), 0);
    }

    void roundTrip_data()
    {
        QTest::addColumn<std::shared_ptr<TInputBase>>("item");

        auto edit = std::make_shared<TInputEdit>();
        QTest::newRow("one-line defaults") << std::shared_ptr<TInputBase>(edit);
        edit = std::make_shared<TInputEdit>();
        edit->SetBlankValue(u"  (未入力)  "_qs);
        edit->SetAllowHtmlTag(true);
        edit->SetMaxLength(40);
        edit->SetRequired(true);
        edit->FNumbersOnly = true;
        QTest::newRow("one-line all set") << std::shared_ptr<TInputBase>(edit);
        edit = std::make_shared<TInputEdit>();
        // A negative length, as a file could contain, must come back unchanged; the dialog does
        // not clamp it on load.
        edit->SetMaxLength(-5);
        QTest::newRow("one-line negative length from a file") << std::shared_ptr<TInputBase>(edit);

        auto memo = std::make_shared<TInputMemo>();
        memo->SetBlankValue(u"<p>なし</p>"_qs);
        memo->SetAllowHtmlTag(true);
        memo->SetMaxLength(2000);
        memo->SetRequired(true);
        memo->SetConvertBr(true);
        QTest::newRow("multi-line all set") << std::shared_ptr<TInputBase>(memo);
        QTest::newRow("multi-line defaults") << std::shared_ptr<TInputBase>(std::make_shared<TInputMemo>());
        memo = std::make_shared<TInputMemo>();
        // A carriage return plus line feed inside the blank value must survive the multi-line
        // editor intact.
        memo->SetBlankValue(u"一行目\r\n二行目"_qs);
        QTest::newRow("multi-line blank value of two lines") << std::shared_ptr<TInputBase>(memo);

        for (int kind : {1, 2}) {
            auto date = std::make_shared<TInputDateTime>();
            date->SetKind(kind);
            date->SetFormat(u"yyyy年m月d日 hh:nn"_qs);
            QTest::newRow(qPrintable(QStringLiteral("date kind %1").arg(kind))) << std::shared_ptr<TInputBase>(date);
        }

        auto comboBox = std::make_shared<TInputComboBox>();
        for (const auto &[caption, value] : {std::pair(u"赤"_qs, u"red"_qs), std::pair(QString(), QString()),
                                             std::pair(u"青"_qs, u"<b>blue</b>"_qs)})
            comboBox->FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(caption, value));
        QTest::newRow("pull-down three choices") << std::shared_ptr<TInputBase>(comboBox);

        // Longer than QLineEdit's own cap of 32,767 characters.
        const QString veryLong = QString(39999, u'x') + u'!';
        edit = std::make_shared<TInputEdit>();
        edit->SetBlankValue(veryLong);
        QTest::newRow("one-line blank value of 40,000 characters") << std::shared_ptr<TInputBase>(edit);
        memo = std::make_shared<TInputMemo>();
        // Two 40,000-character halves joined by a two-character line break make 80,002 characters.
        memo->SetBlankValue(veryLong + u"\r\n"_qs + veryLong);
        QTest::newRow("multi-line blank value of 80,002 characters") << std::shared_ptr<TInputBase>(memo);
        auto longFormat = std::make_shared<TInputDateTime>();
        longFormat->SetFormat(veryLong);
        QTest::newRow("date format of 40,000 characters") << std::shared_ptr<TInputBase>(longFormat);
        comboBox = std::make_shared<TInputComboBox>();
        comboBox->FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(veryLong, veryLong));
        QTest::newRow("pull-down choice of 40,000 characters") << std::shared_ptr<TInputBase>(comboBox);

        auto image = std::make_shared<TInputImage>();
        image->SetZoomOutImage(true);
        image->SetMaxImageWidth(640);
        image->SetMaxImageHeight(480);
        QTest::newRow("picture shrunk") << std::shared_ptr<TInputBase>(image);
        image = std::make_shared<TInputImage>();
        // With shrinking off, sizes of 0 and -1 are not checked and must come back as loaded.
        image->SetMaxImageWidth(0);
        image->SetMaxImageHeight(-1);
        QTest::newRow("picture not shrunk, sizes unchecked") << std::shared_ptr<TInputBase>(image);
    }

    // Loaded, OK pressed and created again, the item comes back equal, also from a frame's
    // settings button where the names are locked.
    void roundTrip()
    {
        QFETCH(std::shared_ptr<TInputBase>, item);
        // The caption ends with a blank, so the round trip also shows that OK does not trim the
        // names.
        item->SetCaption(u"見出し "_qs);
        item->SetName(u"title"_qs);
        // Kept so that the end of the test can prove that loading the item into a dialog left it
        // unchanged.
        const std::unique_ptr<TInputBase> before = item->Clone();
        TScriptedUiService ui;

        // The second pass locks the names after loading, as the frame's settings button does; OK
        // must still accept and keep them.
        for (bool locked : {false, true}) {
            ItemDialog d = makeDialog(item->GetInputType());
            d.load(*item);
            if (locked)
                d.lock(true);
            d.ok->click();
            QCOMPARE(ui.Messages(), QStringList());
            QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
            const std::unique_ptr<TInputBase> created = d.create();
            QCOMPARE(created->GetInputType(), item->GetInputType());
            QVERIFY(created->IsEqual(*item));
            // The created item must be a new object that is equal to, not the same as, the loaded
            // one.
            QVERIFY(created.get() != item.get());
        }
        QVERIFY(item->IsEqual(*before));
    }

    void dateKindShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << 0 << u"日付"_qs;
        QTest::newRow("time") << 1 << u"時刻"_qs;
        QTest::newRow("date and time") << 2 << u"日時"_qs;
    }

    void dateKindShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        TInputDateTime item;
        item.SetKind(kind);
        TFormInputItemDate d(nullptr);
        d.LoadInputItem(item);
        QCOMPARE(d.ComboBoxKind->currentText(), shown);
    }

    void nameChecks_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");    // empty: the dialog closes with OK
        QTest::addColumn<QString>("focus");
        const char *kinds[] = {"one-line", "multi-line", "date", "pull-down", "picture"};
        // Every kind gets the same three rows, because the name checks are common to all five
        // dialogs.
        for (int type = 0; type <= 4; ++type) {
            const QByteArray kind = kinds[type];
            // With both names empty, only the caption warning appears and the focus goes to the
            // caption edit, so the caption is checked first.
            QTest::newRow((kind + ": both empty, display name first").constData()) << type << QString() << QString() << NoCaption << u"EditCaption"_qs;
            QTest::newRow((kind + ": tag name empty").constData()) << type << u"見出し"_qs << QString() << NoName << u"EditName"_qs;
            // Names made only of blanks count as present: no warning, and they are stored as
            // typed.
            QTest::newRow((kind + ": blanks are names").constData()) << type << u" "_qs << u"  "_qs << QString() << QString();
        }
    }

    // The names are checked first, in order; a failed check warns, moves the focus and keeps
    // the dialog open with every entry as it was.
    void nameChecks()
    {
        QFETCH(int, inputType);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScriptedUiService ui;
        ItemDialog d = makeDialog(inputType);
        d.load(*validItem(inputType));
        d.show();
        d.caption->setText(caption);
        d.name->setText(name);
        // Focus is put on the help button so that a move to the failing edit can actually be
        // observed.
        d.help->setFocus();

        d.ok->click();

        // An empty message marks a row that must pass: the dialog is accepted and the created item
        // carries the names exactly as typed.
        if (message.isEmpty()) {
            QCOMPARE(ui.Messages(), QStringList());
            QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
            const std::unique_ptr<TInputBase> created = d.create();
            QCOMPARE(created->GetCaption(), caption);
            QCOMPARE(created->GetName(), name);
            return;
        }
        QCOMPARE(ui.Messages(), QStringList{message});
        QCOMPARE(ui.Calls()[0].type, TUiService::MsgType::Warning);
        QCOMPARE(ui.Calls()[0].buttons, TUiService::Buttons::Ok);
        QVERIFY(d.dialog->isVisible());
        // A refused OK leaves the dialog open with result Rejected.
        QCOMPARE(d.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(d.focused(), focus);
        QCOMPARE(d.caption->text(), caption);
        QCOMPARE(d.name->text(), name);
    }

    void maxLengthNormalised_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        for (int type : {0, 1}) {
            const QByteArray kind = type == 0 ? "one-line: " : "multi-line: ";
            QTest::newRow((kind + "empty").constData()) << type << QString() << u"0"_qs;
            // Typed text is replaced by the number it converts to: a leading zero is dropped,
            // while empty text, letters and a value beyond 2147483647 all become 0.
            QTest::newRow((kind + "leading zero").constData()) << type << u"012"_qs << u"12"_qs;
            QTest::newRow((kind + "letters").constData()) << type << u"abc"_qs << u"0"_qs;
            QTest::newRow((kind + "beyond 32 bits").constData()) << type << u"2147483648"_qs << u"0"_qs;
            // A leading '$' reads as hexadecimal, so "$1F" becomes 31.
            QTest::newRow((kind + "hexadecimal").constData()) << type << u"$1F"_qs << u"31"_qs;
        }
    }

    // The length is rewritten as its number before any check, also when a check then fails;
    // the next successful OK stores that number.
    void maxLengthNormalised()
    {
        QFETCH(int, inputType);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TScriptedUiService ui;
        ItemDialog d = makeDialog(inputType);
        auto *maxLength = d.dialog->findChild<QLineEdit *>(u"EditMaxLength"_qs);
        QVERIFY(maxLength);
        // Only the tag name is filled, so the first OK is refused with the caption warning, after
        // the length has already been rewritten.
        d.name->setText(u"title"_qs);
        maxLength->setText(typed);

        d.ok->click();
        QCOMPARE(ui.Messages(), QStringList{NoCaption});
        QCOMPARE(maxLength->text(), shown);

        d.caption->setText(u"見出し"_qs);
        d.ok->click();
        QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
        const std::unique_ptr<TInputBase> created = d.create();
        const int32_t stored = inputType == 0 ? static_cast<TInputEdit &>(*created).GetMaxLength()
                                              : static_cast<TInputMemo &>(*created).GetMaxLength();
        // After the caption is filled the second OK succeeds, and the stored length must equal the
        // number the edit showed.
        QCOMPARE(QString::number(stored), shown);
    }

    void numberEditsTakeDigitsOnly_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("edit");
        QTest::newRow("one-line length") << 0 << u"EditMaxLength"_qs;
        QTest::newRow("multi-line length") << 1 << u"EditMaxLength"_qs;
        QTest::newRow("picture height") << 4 << u"EditMaxHeight"_qs;
        QTest::newRow("picture width") << 4 << u"EditMaxWidth"_qs;
    }

    void numberEditsTakeDigitsOnly()
    {
        QFETCH(int, inputType);
        QFETCH(QString, edit);
        ItemDialog d = makeDialog(inputType);
        auto *numberEdit = d.dialog->findChild<QLineEdit *>(edit);
        QVERIFY(numberEdit);
        // Typed keys other than digits are dropped, including '$' and '-', which the conversion
        // alone would accept; setText in the other tests bypasses this filter.
        QTest::keyClicks(numberEdit, QStringLiteral("1a-2 $x"));
        QCOMPARE(numberEdit->text(), u"12"_qs);
        // Number edits must be right-aligned and have input methods switched off.
        QCOMPARE(numberEdit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(!numberEdit->testAttribute(Qt::WA_InputMethodEnabled));
    }

    void dateNeedsFormat()
    {
        TScriptedUiService ui;
        TFormInputItemDate d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.EditCaption->setText(u"日付"_qs);
        d.EditName->setText(u"date"_qs);
        d.BtnHelp->setFocus();

        d.BtnOk->click();
        QCOMPARE(ui.Messages(), QStringList{u"書式が入力されていません。"_qs});
        QCOMPARE(d.focusWidget(), d.EditFormat);
        QVERIFY(d.isVisible());

        d.EditFormat->setText(u" "_qs);   // the pattern itself is not examined
        d.BtnOk->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.CreateInputItem()->GetFormat(), u" "_qs);
    }

    void imageSizeChecks_data()
    {
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("message");   // empty: the dialog closes with OK
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("storedHeight");
        QTest::addColumn<int>("storedWidth");
        QTest::newRow("height 0") << true << u"0"_qs << u"10"_qs << BadHeight << u"EditMaxHeight"_qs << 0 << 0;
        QTest::newRow("height empty") << true << QString() << u"10"_qs << BadHeight << u"EditMaxHeight"_qs << 0 << 0;
        QTest::newRow("height letters") << true << u"abc"_qs << u"10"_qs << BadHeight << u"EditMaxHeight"_qs << 0 << 0;
        QTest::newRow("height beyond 32 bits") << true << u"2147483648"_qs << u"10"_qs << BadHeight << u"EditMaxHeight"_qs << 0 << 0;
        QTest::newRow("height negative") << true << u"-3"_qs << u"10"_qs << BadHeight << u"EditMaxHeight"_qs << 0 << 0;
        QTest::newRow("both 0, height first") << true << u"0"_qs << u"0"_qs << BadHeight << u"EditMaxHeight"_qs << 0 << 0;
        QTest::newRow("width 0") << true << u"10"_qs << u"0"_qs << BadWidth << u"EditMaxWidth"_qs << 0 << 0;
        QTest::newRow("width empty") << true << u"10"_qs << QString() << BadWidth << u"EditMaxWidth"_qs << 0 << 0;
        QTest::newRow("1 by 1") << true << u"1"_qs << u"1"_qs << QString() << QString() << 1 << 1;
        // Unlike the length fields, the size texts are converted without being rewritten: " 5"
        // gives 5 and "$10" gives 16, yet the edits keep their original text.
        QTest::newRow("platform number forms") << true << u" 5"_qs << u"$10"_qs << QString() << QString() << 5 << 16;
        // With shrinking unticked, nothing is checked and unconvertible or empty sizes are stored
        // as 0.
        QTest::newRow("not shrunk, empty sizes") << false << QString() << QString() << QString() << QString() << 0 << 0;
        QTest::newRow("not shrunk, bad sizes") << false << u"0"_qs << u"abc"_qs << QString() << QString() << 0 << 0;
    }

    // The sizes are checked only when shrinking is ticked, height first; they are never
    // rewritten, and what does not convert is stored as 0.
    void imageSizeChecks()
    {
        QFETCH(bool, shrink);
        QFETCH(QString, height);
        QFETCH(QString, width);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, storedHeight);
        QFETCH(int, storedWidth);
        TScriptedUiService ui;
        TFormInputItemImage d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.EditCaption->setText(u"写真"_qs);
        d.EditName->setText(u"photo"_qs);
        d.CheckBoxZoomOutImage->setChecked(shrink);
        d.EditMaxHeight->setText(height);
        d.EditMaxWidth->setText(width);
        d.BtnHelp->setFocus();

        d.BtnOk->click();

        // On refusal and on success alike, the size edits must keep the exact text that was typed.
        QCOMPARE(d.EditMaxHeight->text(), height);
        QCOMPARE(d.EditMaxWidth->text(), width);
        if (!message.isEmpty()) {
            QCOMPARE(ui.Messages(), QStringList{message});
            QCOMPARE(d.focusWidget()->objectName(), focus);
            QVERIFY(d.isVisible());
            return;
        }
        QCOMPARE(ui.Messages(), QStringList());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const std::unique_ptr<TInputImage> created = d.CreateInputItem();
        QCOMPARE(created->GetZoomOutImage(), shrink);
        QCOMPARE(created->GetMaxImageHeight(), storedHeight);
        QCOMPARE(created->GetMaxImageWidth(), storedWidth);
    }

    void imageSizeEditsFollowTheBox_data()
    {
        QTest::addColumn<int>("loaded");   // -1 new item, 0 loaded not shrunk, 1 loaded shrunk
        QTest::newRow("new item") << -1;
        QTest::newRow("loaded, not shrunk") << 0;
        QTest::newRow("loaded, shrunk") << 1;
    }

    // The size edits start enabled whatever the box shows and follow it from its first change.
    void imageSizeEditsFollowTheBox()
    {
        QFETCH(int, loaded);
        TFormInputItemImage d(nullptr);
        if (loaded >= 0) {
            TInputImage item;
            item.SetZoomOutImage(loaded == 1);
            d.LoadInputItem(item);
        }
        // Whether the item was loaded or the dialog is new, the size edits start enabled, even
        // when the box is unticked.
        QCOMPARE(d.CheckBoxZoomOutImage->isChecked(), loaded == 1);
        QVERIFY(d.EditMaxHeight->isEnabled());
        QVERIFY(d.EditMaxWidth->isEnabled());

        // Each click toggles the box, and the edits then follow its new state: enabled exactly
        // when shrinking is ticked.
        d.CheckBoxZoomOutImage->click();
        QCOMPARE(d.EditMaxHeight->isEnabled(), loaded != 1);
        QCOMPARE(d.EditMaxWidth->isEnabled(), loaded != 1);
        d.CheckBoxZoomOutImage->click();
        QCOMPARE(d.EditMaxHeight->isEnabled(), loaded == 1);
        QCOMPARE(d.EditMaxWidth->isEnabled(), loaded == 1);
    }

    void nameLock_data()
    {
        QTest::addColumn<int>("inputType");
        for (int type = 0; type <= 4; ++type)
            QTest::newRow(qPrintable(QStringLiteral("input type %1").arg(type))) << type;
    }

    // Locked, the names can be neither edited nor lost; unlocked they are editable again.
    void nameLock()
    {
        QFETCH(int, inputType);
        ItemDialog d = makeDialog(inputType);
        d.load(*validItem(inputType));
        d.lock(true);
        QVERIFY(!d.caption->isEnabled());
        QVERIFY(!d.name->isEnabled());
        // Locking disables only the two name edits; the option pages stay usable.
        QVERIFY(d.pages->isEnabled());
        // While locked, the created item still carries the names loaded before the lock.
        QCOMPARE(d.create()->GetCaption(), u"見出し"_qs);
        QCOMPARE(d.create()->GetName(), u"title"_qs);
        d.lock(false);
        QVERIFY(d.caption->isEnabled());
        QVERIFY(d.name->isEnabled());
    }

    void cancel_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<bool>("escape");
        for (int type = 0; type <= 4; ++type) {
            QTest::newRow(qPrintable(QStringLiteral("input type %1, cancel button").arg(type))) << type << false;
            QTest::newRow(qPrintable(QStringLiteral("input type %1, Esc").arg(type))) << type << true;
        }
    }

    // Cancel leaves without checks and without a result, whatever was typed.
    void cancel()
    {
        QFETCH(int, inputType);
        QFETCH(bool, escape);
        TScriptedUiService ui;
        const std::shared_ptr<TInputBase> item = validItem(inputType);
        ItemDialog d = makeDialog(inputType);
        d.load(*item);
        d.show();
        d.caption->clear();
        d.name->setText(u"other"_qs);

        // Esc is sent to the name edit, so the dialog's own Esc handling rejects it, just as the
        // cancel button does.
        if (escape)
            QTest::keyClick(d.name, Qt::Key_Escape);
        else
            d.cancel->click();

        QCOMPARE(d.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!d.dialog->isVisible());
        QCOMPARE(ui.Messages(), QStringList());
        // The loaded item is compared with a fresh valid one, proving that cancel left it
        // untouched.
        QVERIFY(item->IsEqual(*validItem(inputType)));
    }

    void enterPressesOk()
    {
        TScriptedUiService ui;
        TFormInputItemEdit d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Return in the caption edit activates the default OK button, so the empty caption is
        // reported.
        QTest::keyClick(d.EditCaption, Qt::Key_Return);
        QCOMPARE(ui.Messages(), QStringList{NoCaption});
    }

    // The real warning box, modal over the dialog; the focus moves once it is closed.
    void realWarningBox()
    {
        TFormInputItemMemo d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.EditCaption->setText(u"本文"_qs);
        QString title, text;
        // No scripted service exists here, so a real QMessageBox opens. The handler is set up
        // before the click because the modal box blocks BtnOk's click until something closes it;
        // the handler reads the box's title and text, then presses its OK.
        WhenModal<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });

        d.BtnOk->click();

        QCOMPARE(title, u"警告"_qs);
        QCOMPARE(text, NoName);
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), d.EditName);
    }
};

// Uses QTEST_MAIN instead of the GUI-less variant because these tests create and show widgets.
QTEST_MAIN(TestItemDialogs)
#include "tst_itemdialogs.moc"

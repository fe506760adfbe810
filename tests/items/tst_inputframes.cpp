/*
 * Qt Test cases that drive the input frames of one-line, multi-line, date, pull-down and picture
 * items on an exposed window and check the text each item hands to its output data. The tests type
 * keys, paste from the clipboard and click buttons. Each frame holds its own copy of an item. A
 * test either replaces that copy with SetInputItem followed by UpdateControls, or edits it through
 * the gear button's settings dialog, which WhenModal handlers answer while it runs modally. The
 * tests then check that the item the frame was made from keeps its own settings. A
 * TScriptedUiService made in a test records box and file-dialog calls and hands out queued file
 * picks, so a test can require that none, or one warning, was shown.
 */
#include "items/TInputComboBox.h"
#include "items/TInputData.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "items/UnitFormImagePreview.h"
#include "items/UnitFormInputItemCombobox.h"
#include "items/UnitFormInputItemDate.h"
#include "items/UnitFormInputItemEdit.h"
#include "items/UnitFormInputItemImage.h"
#include "items/UnitFormInputItemMemo.h"
#include "items/UnitFrameInputComboBox.h"
#include "items/UnitFrameInputDateTime.h"
#include "items/UnitFrameInputEdit.h"
#include "items/UnitFrameInputImage.h"
#include "items/UnitFrameInputMemo.h"
#include "platform/text/DateTime.h"
#include "platform/runtime/Exception.h"
#include "support/ModalDriver.h"
#include "support/ScriptedUiService.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// A window on the offscreen screen holding one frame, so that layout and typing behave as shown.
struct Host {
    // Parent widget passed to every CreateFrame; the 400 by 200 size gives the frames and pickers
    // room to lay out before geometry is read.
    QWidget window;
    Host() { window.resize(400, 200); }
    void show()
    {
        window.show();
        // On failure QVERIFY returns from show() itself and marks the test failed, so the caller's
        // next steps still run on an unexposed window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// Types `text` key by key; characters beyond Latin-1 come as keys that carry their text, as an
// input method's keyboard would give them.
void typeText(QWidget *widget, const QString &text)
{
    // The split is at 0x80, so only ASCII goes through keyClick; anything else, e.g. '１' (U+FF11),
    // arrives as a Key_unknown event whose text is that one character.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString outputText(TInputBase &item)
{
    const std::unique_ptr<TOutputData> output = item.CreateOutputData();
    return output ? output->Text : u"<none>"_qs;
}

// An empty result means Validate threw nothing; otherwise it is the Exception's message, which
// tests compare word for word.
QString validationMessage(TInputBase &item)
{
    try {
        item.Validate();
        return QString();
    } catch (const Exception &e) {
        return e.Message();
    }
}

void addChoice(TInputComboBox &item, const QString &caption, const QString &value)
{
    // Appends straight to the item's element list; the tests do this before CreateFrame and then
    // check that the frame's combo box lists the captions in the same order.
    item.FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(caption, value));
}

QStringList entriesOf(const QComboBox *comboBox)
{
    // Captions in index order, for comparing with a QStringList.
    QStringList entries;
    for (int i = 0; i < comboBox->count(); ++i)
        entries.append(comboBox->itemText(i));
    return entries;
}

// Opens the frame's settings dialog with its gear button and lets `act` handle it. A dialog that
// `act` leaves open (OK refused) is cancelled, so that the test fails instead of waiting.
template <typename Dialog, typename Frame, typename Act>
void runGear(Frame *frame, Act act)
{
    // Registered before the click because the dialog runs modally inside click(); mutable lets an
    // act that keeps state be called through the copy held by this lambda.
    WhenModal<Dialog>([act](Dialog *dialog) mutable {
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    // Returns only once the dialog has closed, so the frame's copy already holds whatever OK
    // applied.
    frame->BtnConfig->click();
}

// Gives the item the two names its dialog requires before OK closes it.
template <typename Item>
void name(Item &item)
{
    item.SetCaption(u"項目"_qs);
    item.SetName(u"tag"_qs);
}

QString makePicture(const QTemporaryDir &dir, const QString &name, int width, int height)
{
    const QString path = dir.filePath(name);
    // A plain one-colour picture whose width and height later show up in the preview, e.g. 7 by 5
    // in picturePreview.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // An empty string signals that the save failed, so callers check isEmpty before they use the
    // path.
    if (!picture.save(path))
        return QString();
    return path;
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows that QFETCH reads in the
// slot of the same name.
class TestInputFrames : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the copy's rules applied to a field already holding `before` (set by the
    // program), then `typed` typed and `pasted` pasted.
    void oneLineTyping_data()
    {
        // maxLength 0 means no limit in these rows; numbersOnly keeps only the ASCII digits 0 to 9
        // from new input.
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("numbersOnly");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        // 300 characters, which reach the field whole when the limit is 0.
        const QString longText(300, u'x');
        QTest::newRow("limit 0 takes any length") << 0 << false << u""_qs << longText << u""_qs << longText;
        QTest::newRow("limit stops typing") << 3 << false << u""_qs << u"abcdef"_qs << u""_qs << u"abc"_qs;
        QTest::newRow("limit cuts a paste") << 5 << false << u"ab"_qs << u""_qs << u"cdefgh"_qs << u"abcde"_qs;
        // The program sets "abcdef" before the limit of 3 applies; the field keeps all six
        // characters but refuses both the typed x and the pasted y.
        QTest::newRow("longer text stays, nothing more goes in")
            << 3 << false << u"abcdef"_qs << u"x"_qs << u"y"_qs << u"abcdef"_qs;
        QTest::newRow("digits only when typed") << 0 << true << u""_qs << u"1a2b3"_qs << u""_qs << u"123"_qs;
        QTest::newRow("digits only from a paste") << 0 << true << u""_qs << u""_qs << u"4x5 "_qs << u"45"_qs;
        // typeText sends full-width digits as text key events, and the digits-only rule drops
        // them, leaving the field empty.
        QTest::newRow("full-width digits are no digits") << 0 << true << u""_qs << u"１２"_qs << u""_qs << u""_qs;
        // The rule filters only new input: "ab" stays, typed 'c' is dropped and '1' is kept,
        // giving "ab1".
        QTest::newRow("letters already there stay") << 0 << true << u"ab"_qs << u"c1"_qs << u""_qs << u"ab1"_qs;
        // From "a1b2c3" the digits 1, 2 and 3 pass the first rule, and the limit of 2 then keeps
        // "12".
        QTest::newRow("both rules") << 2 << true << u""_qs << u"a1b2c3"_qs << u""_qs << u"12"_qs;
        // 40,000 is above QLineEdit's default maximum length of 32767, so these rows show that a
        // limit of 0 lifts that default as well.
        const QString veryLong(40000, u'y');
        QTest::newRow("limit 0 takes a 40,000-character paste")
            << 0 << false << u"a"_qs << u""_qs << veryLong << u"a"_qs + veryLong;
        QTest::newRow("a longer text set by the program stays whole")
            << 0 << false << veryLong << u"z"_qs << u""_qs << veryLong + u"z"_qs;
        // CR LF and a lone LF each become one blank, and the trailing break adds nothing, so "x"
        // followed by the paste gives "xa b c".
        QTest::newRow("line breaks of a paste become blanks")
            << 0 << false << u"x"_qs << u""_qs << u"a\r\nb\nc\r\n"_qs << u"xa b c"_qs;
        // "a\r\nbcd" becomes "a bcd" with the CR LF counted as one blank, and the limit of 4 cuts
        // it to "a bc".
        QTest::newRow("line breaks count as blanks under a limit")
            << 4 << false << u""_qs << u""_qs << u"a\r\nbcd"_qs << u"a bc"_qs;
        QTest::newRow("digits of a multi-line paste") << 0 << true << u""_qs << u""_qs << u"1\r\n2"_qs << u"12"_qs;
    }

    void oneLineTyping()
    {
        QFETCH(int, maxLength);
        QFETCH(bool, numbersOnly);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        Host host;
        TInputEdit item;
        // The frame is made from a default item; the rules under test arrive later as a separate
        // copy.
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputEdit *frame = item.GetFrame();
        host.show();
        // The text is set by the program before the rules apply, so the check after UpdateControls
        // shows the new rules leave existing text alone.
        frame->Edit->setText(before);

        TInputEdit rules;
        rules.SetMaxLength(maxLength);
        rules.FNumbersOnly = numbersOnly;
        frame->SetInputItem(rules);
        frame->UpdateControls();
        QCOMPARE(frame->Edit->text(), before);

        frame->Edit->setFocus();
        // Moves the cursor to the end without selecting, so typed and pasted text is appended
        // after `before`.
        frame->Edit->end(false);
        typeText(frame->Edit, typed);
        if (!pasted.isEmpty()) {
            // The paste goes through the system clipboard, which this overwrites.
            QGuiApplication::clipboard()->setText(pasted);
            frame->Edit->paste();
        }
        QCOMPARE(frame->Edit->text(), expected);
    }

    void oneLineEntryReachesEnteredData()
    {
        Host host;
        TInputEdit item;
        item.CreateFrame(&host.window, u"Frame0"_qs);
        host.show();
        // Keys are sent straight to the edit without focusing it; the output escapes <, & and " as
        // HTML entities, turning a<b & "c" into a&lt;b &amp; &quot;c&quot;.
        typeText(item.GetEdit(), u"a<b & \"c\""_qs);
        QCOMPARE(outputText(item), u"a&lt;b &amp; &quot;c&quot;"_qs);
    }

    // The memo's lines reach the entered data joined by CR LF, and the copy's settings decide
    // what they become.
    void multiLineEntryReachesEnteredDataWithCrLf()
    {
        Host host;
        TInputMemo item;
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputMemo *frame = item.GetFrame();
        host.show();
        frame->Memo->setFocus();
        typeText(frame->Memo, u"a<b"_qs);
        // Two Returns leave an empty middle line, so the joined text holds two CR LF pairs in a
        // row.
        QTest::keyClick(frame->Memo, Qt::Key_Return);
        QTest::keyClick(frame->Memo, Qt::Key_Return);
        typeText(frame->Memo, u"c"_qs);
        QCOMPARE(outputText(item), u"a&lt;b\r\n\r\nc"_qs);

        TInputMemo convert;
        convert.SetConvertBr(true);
        // Only the frame's copy gets ConvertBr, yet outputText(item) reflects it: the output
        // follows the copy the frame holds.
        frame->SetInputItem(convert);
        frame->UpdateControls();
        QCOMPARE(frame->Memo->Text(), u"a<b\r\n\r\nc"_qs);
        // Each CR LF becomes <br /> while '<' is still escaped, giving a&lt;b<br /><br />c.
        QCOMPARE(outputText(item), u"a&lt;b<br /><br />c"_qs);
    }

    void multiLineLimitKeepsTheText()
    {
        Host host;
        TInputMemo item;
        // Set before CreateFrame, so the frame starts with the limit of 4 and typing "abcdef"
        // stops at "abcd".
        item.SetMaxLength(4);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputMemo *frame = item.GetFrame();
        host.show();
        frame->Memo->setFocus();
        typeText(frame->Memo, u"abcdef"_qs);
        QCOMPARE(frame->Memo->Text(), u"abcd"_qs);

        TInputMemo shorter;
        shorter.SetMaxLength(2);
        // A lower limit of 2 keeps the existing four characters but lets nothing more in.
        frame->SetInputItem(shorter);
        frame->UpdateControls();
        QCOMPARE(frame->Memo->Text(), u"abcd"_qs);
        typeText(frame->Memo, u"e"_qs);
        QCOMPARE(frame->Memo->Text(), u"abcd"_qs);

        // A default TInputMemo sets no limit, so all 500 typed characters join the 4 already
        // there: 4 + 500 = 504.
        frame->SetInputItem(TInputMemo());
        frame->UpdateControls();
        typeText(frame->Memo, QString(500, u'x'));
        QCOMPARE(frame->Memo->Text().size(), 504);
    }

    // Each row: the date item's kind and what its pickers show.
    void dateLayoutByKind_data()
    {
        // Kind 0 is date, 1 is time and 2 is date and time, as the row names give.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pickerShowsDate");
        QTest::addColumn<bool>("picker2Shown");
        QTest::newRow("date") << 0 << true << false;
        QTest::newRow("time") << 1 << false << false;
        QTest::newRow("date and time") << 2 << true << true;
    }

    void dateLayoutByKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, pickerShowsDate);
        QFETCH(bool, picker2Shown);
        Host host;
        TInputDateTime item;
        // Made with kind 2 so that Picker2 exists before the switch to the row's kind.
        item.SetKind(2);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputDateTime *frame = item.GetFrame();
        host.show();
        // The user's picks are undone by every update.
        frame->Picker->setDateTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        frame->Picker2->setDateTime(QDateTime(QDate(2001, 2, 3), QTime(7, 8, 9)));

        TInputDateTime settings;
        settings.SetKind(kind);
        frame->SetInputItem(settings);
        frame->UpdateControls();
        // Lets pending show, hide and layout events run before visibility and positions are read.
        QApplication::processEvents();

        const auto sections = frame->Picker->displayedSections();
        QCOMPARE(bool(sections & QDateTimeEdit::DateSections_Mask), pickerShowsDate);
        QCOMPARE(bool(sections & QDateTimeEdit::TimeSections_Mask), !pickerShowsDate);
        QVERIFY(frame->Picker2->displayedSections() & QDateTimeEdit::TimeSections_Mask);
        QVERIFY(!(frame->Picker2->displayedSections() & QDateTimeEdit::DateSections_Mask));
        QCOMPARE(frame->Picker2->isVisible(), picker2Shown);
        // After the update, Picker holds today at 00:00 and Picker2 holds 30 December 1899 at
        // 00:00, whatever had been picked before.
        QCOMPARE(frame->Picker->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
        QCOMPARE(frame->Picker2->dateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

        // The settings button stands right beside the last picker shown.
        const QWidget *last = picker2Shown ? frame->Picker2 : frame->Picker;
        // Gap from the last shown picker's right edge to the button's left edge; it must be 0 to
        // 19 pixels.
        const int gap = frame->BtnConfig->x() - (last->x() + last->width());
        QVERIFY2(gap >= 0 && gap < 20, qPrintable(QString::number(gap)));
    }

    // A frame made for a kind without a time picker makes it when a kind first shows it: next
    // to the date picker, after it in the tab order, from 00:00.
    void timePickerMadeWhenFirstShown()
    {
        Host host;
        TInputDateTime item;
        // This format gives yyyyMMdd followed by hhmmss, e.g. "20240305123456" for 5 March 2024 at
        // 12:34:56, as the date rows below show.
        item.SetFormat(u"yyyymmddhhnnss"_qs);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        // A second frame on the same window gives the focus chain an end point, so the walk below
        // stops there if Picker2 is not between them.
        TInputEdit next;
        next.CreateFrame(&host.window, u"Frame1"_qs);
        TFrameInputDateTime *frame = item.GetFrame();
        host.show();
        // The default kind makes no time picker.
        QVERIFY(!frame->Picker2);
        QCOMPARE(outputText(item), QDate::currentDate().toString(u"yyyyMMdd"_qs) + u"000000"_qs);

        TInputDateTime settings;
        settings.SetKind(2);
        settings.SetFormat(u"yyyymmddhhnnss"_qs);
        frame->SetInputItem(settings);
        frame->UpdateControls();
        QApplication::processEvents();
        QVERIFY(frame->Picker2 && frame->Picker2->isVisible());
        QCOMPARE(frame->Picker2->objectName(), u"Picker2"_qs);
        QVERIFY(frame->Picker2->x() > frame->Picker->x());
        QWidget *tabbed = frame->Picker;
        // Follows the focus chain from Picker; reaching Picker2 before the next frame's Edit shows
        // that Picker2 was put straight after Picker in the tab order.
        while (tabbed != frame->Picker2 && tabbed != next.GetFrame()->Edit)
            tabbed = tabbed->nextInFocusChain();
        QCOMPARE(tabbed, frame->Picker2);
        // The new picker starts at 00:00, so the time part of the output stays 000000.
        QCOMPARE(outputText(item), QDate::currentDate().toString(u"yyyyMMdd"_qs) + u"000000"_qs);
    }

    // Each row: the kinds the frame's copy takes one after the other. A time-only kind must not
    // leave a picker stuck on one day once it shows a date again.
    void datePickersStayFreeAfterKindChanges_data()
    {
        // Kinds are applied in list order through fresh copies; only the last one decides the
        // expected output.
        QTest::addColumn<QList<int>>("kinds");
        QTest::newRow("time, then date") << QList<int>{1, 0};
        QTest::newRow("time, then date and time") << QList<int>{1, 2};
        QTest::newRow("date and time, time, date and time") << QList<int>{2, 1, 2};
        QTest::newRow("time, time") << QList<int>{1, 1};
    }

    void datePickersStayFreeAfterKindChanges()
    {
        QFETCH(QList<int>, kinds);
        Host host;
        TInputDateTime item;
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputDateTime *frame = item.GetFrame();
        host.show();
        for (const int kind : kinds) {
            TInputDateTime settings;
            settings.SetFormat(u"yyyymmddhhnnss"_qs);
            settings.SetKind(kind);
            frame->SetInputItem(settings);
            frame->UpdateControls();
        }

        // A default-constructed QDateTimeEdit supplies the stock minimum and maximum; a picker
        // that matches both has no range left over from an earlier kind.
        const QDateTimeEdit fresh;
        for (const QDateTimeEdit *picker : {frame->Picker, frame->Picker2}) {
            // Picker2 is null when no kind in the row showed it, e.g. "time, then date".
            if (!picker)
                continue;
            QCOMPARE(picker->minimumDateTime(), fresh.minimumDateTime());
            QCOMPARE(picker->maximumDateTime(), fresh.maximumDateTime());
        }
        // The user steps the picker's first part and picks a day and a time of their own.
        frame->Picker->setFocus();
        // Key_Up steps the focused first section, so the value moves away from today at 00:00
        // unless a range holds the picker in place.
        QTest::keyClick(frame->Picker, Qt::Key_Up);
        QVERIFY(frame->Picker->dateTime() != QDateTime(QDate::currentDate(), QTime(0, 0)));
        frame->Picker->setDateTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        if (frame->Picker2)
            frame->Picker2->setTime(QTime(7, 8, 9));
        QCOMPARE(frame->Picker->dateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        // Kind 1 takes today's date with Picker's 04:05:06, kind 2 takes Picker's date with
        // Picker2's 07:08:09, and kind 0 takes Picker's date at 00:00.
        const QString expected = kinds.back() == 1 ? QDate::currentDate().toString(u"yyyyMMdd"_qs) + u"040506"_qs
                                 : kinds.back() == 2 ? u"20010203070809"_qs
                                                     : u"20010203000000"_qs;
        QCOMPARE(outputText(item), expected);
    }

    // Each row: the kind, what the two pickers hold, the formatted output.
    void dateEntryReachesEnteredData_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        const QString today = QDate::currentDate().toString(u"yyyyMMdd"_qs);
        // The test sets Picker to 2024-03-05 10:20:30 and Picker2 to 12:34:56; each row shows
        // which parts its kind keeps.
        QTest::newRow("date: the first picker's day at 00:00") << 0 << u"20240305000000"_qs;
        QTest::newRow("time: today at the first picker's time") << 1 << today + u"102030"_qs;
        QTest::newRow("date and time: day of the first, time of the second") << 2 << u"20240305123456"_qs;
    }

    void dateEntryReachesEnteredData()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        Host host;
        TInputDateTime item;
        item.SetKind(kind);
        item.SetFormat(u"yyyymmddhhnnss"_qs);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputDateTime *frame = item.GetFrame();
        // The window is never shown; the output is read straight from the pickers' values.
        frame->Picker->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
        if (frame->Picker2)
            frame->Picker2->setDateTime(QDateTime(QDate(1899, 12, 30), QTime(12, 34, 56)));
        QCOMPARE(outputText(item), expected);
    }

    void pullDownReloadsAndSelectsTheFirst()
    {
        Host host;
        TInputComboBox item;
        // The combo box shows the caption, while the output carries the value.
        addChoice(item, u"赤"_qs, u"red"_qs);
        addChoice(item, u"青"_qs, u"blue"_qs);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputComboBox *frame = item.GetFrame();
        QCOMPARE(entriesOf(frame->ComboBox), QStringList({u"赤"_qs, u"青"_qs}));
        QCOMPARE(frame->ComboBox->currentIndex(), 0);
        QCOMPARE(outputText(item), u"red"_qs);
        // Choosing index 1 switches the output to the second value, "blue".
        frame->ComboBox->setCurrentIndex(1);
        QCOMPARE(outputText(item), u"blue"_qs);

        TInputComboBox other;
        addChoice(other, u"緑"_qs, u"green"_qs);
        addChoice(other, u"黄"_qs, u"yellow"_qs);
        addChoice(other, u"白"_qs, u"white"_qs);
        // The copy's three choices replace the two old ones, and the selection goes back to index
        // 0.
        frame->SetInputItem(other);
        frame->UpdateControls();
        QCOMPARE(entriesOf(frame->ComboBox), QStringList({u"緑"_qs, u"黄"_qs, u"白"_qs}));
        QCOMPARE(frame->ComboBox->currentIndex(), 0);

        // Input data made by the frame itself gives the same value as the item's output, here the
        // first choice "green".
        const std::unique_ptr<TInputData> data = frame->CreateInputData();
        QCOMPARE(data->CreateOutputData()->Text, u"green"_qs);
    }

    void pullDownWithoutChoicesSelectsNothing()
    {
        Host host;
        TInputComboBox item;
        item.SetCaption(u"配送"_qs);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        // Without choices the combo box has nothing selected (index -1), the output text is empty,
        // and Validate throws a message that begins with the item's caption.
        QCOMPARE(item.GetComboBox()->count(), 0);
        QCOMPARE(item.GetComboBox()->currentIndex(), -1);
        QCOMPARE(item.GetFrame()->CreateInputData()->CreateOutputData()->Text, QString());
        QCOMPARE(validationMessage(item), u"配送が選択されていません。"_qs);
    }

    // Every kind: the gear button opens the kind's dialog on the frame's copy, names locked;
    // cancel keeps the copy, OK without changes gives an equal one. No box is shown.
    void gearDialogOnTheFrameCopy_data()
    {
        // 0 to 4 pick the item class in the switch below; the title column is the window title of
        // the dialog that kind opens.
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QString>("dialogTitle");
        QTest::newRow("one-line") << 0 << u"一行入力欄"_qs;
        QTest::newRow("multi-line") << 1 << u"複数行入力欄"_qs;
        QTest::newRow("date") << 2 << u"日時"_qs;
        QTest::newRow("pull-down") << 3 << u"プルダウンメニュー"_qs;
        QTest::newRow("picture") << 4 << u"画像"_qs;
    }

    void gearDialogOnTheFrameCopy()
    {
        QFETCH(int, inputType);
        QFETCH(QString, dialogTitle);
        // Records any message box; the test ends by requiring that no call was made.
        TScriptedUiService ui;
        Host host;
        std::unique_ptr<TInputBase> item;
        switch (inputType) {
        case 0: item = std::make_unique<TInputEdit>(); break;
        case 1: item = std::make_unique<TInputMemo>(); break;
        case 2: {
            auto date = std::make_unique<TInputDateTime>();
            date->SetFormat(u"yyyy"_qs);
            item = std::move(date);
            break;
        }
        case 3: {
            auto pullDown = std::make_unique<TInputComboBox>();
            addChoice(*pullDown, u"赤"_qs, u"red"_qs);
            item = std::move(pullDown);
            break;
        }
        default: item = std::make_unique<TInputImage>(); break;
        }
        item->SetCaption(u"見出し"_qs);
        item->SetName(u"tag"_qs);
        QFrame *frame = item->CreateFrame(&host.window, u"Frame0"_qs);
        // CreateFrame returns a plain QFrame; the cast and the lookup by object name confirm it is
        // an input frame with a gear button.
        auto *input = dynamic_cast<TFrameInputBase *>(frame);
        auto *gear = frame->findChild<QToolButton *>(u"BtnConfig"_qs);
        QVERIFY(input && gear);
        QCOMPARE(gear->toolTip(), u"設定"_qs);
        QVERIFY(!gear->icon().isNull());
        QVERIFY(gear->autoRaise());
        host.show();

        // The copy's address is kept so the test can show that cancel leaves the same object in
        // place.
        const TInputBase *copy = input->GetInputItem();
        QString title;
        bool namesEnabled = true;
        QString names;
        QObject *owner = nullptr;
        // QDialog matches whichever dialog class the kind opens; the handler records what it sees
        // through the captured references before cancelling.
        WhenModal<QDialog>([&](QDialog *dialog) {
            title = dialog->windowTitle();
            owner = dialog->parent();
            const auto *caption = dialog->findChild<QLineEdit *>(u"EditCaption"_qs);
            const auto *name = dialog->findChild<QLineEdit *>(u"EditName"_qs);
            // True if either field is enabled, so the later check needs both the caption and the
            // name fields locked.
            namesEnabled = caption->isEnabled() || name->isEnabled();
            names = caption->text() + u'|' + name->text();
            dialog->reject();
        });
        gear->click();
        QCOMPARE(title, dialogTitle);
        QCOMPARE(owner, frame);
        QVERIFY(!namesEnabled);
        QCOMPARE(names, u"見出し|tag"_qs);
        QCOMPARE(input->GetInputItem(), copy);

        // OK with nothing changed.
        WhenModal<QDialog>([](QDialog *dialog) { dialog->findChild<QPushButton *>(u"BtnOk"_qs)->click(); });
        gear->click();
        // The new copy compares equal to the item the frame was made from, so OK alone changes no
        // setting.
        QVERIFY(input->GetInputItem()->IsEqual(*item));
        QVERIFY(ui.Calls().empty());
        // No dialog is left behind as a child of the window after either run.
        QVERIFY(!host.window.findChild<QDialog *>());
    }

    // What the dialog changes reaches the entered data; the project's item, and with it the
    // validation, stays as it was, and the text typed stays.
    void gearChangesOnlyTheOneLineCopy()
    {
        Host host;
        TScriptedUiService ui;
        TInputEdit item;
        // Named before CreateFrame so the copy carries both names into the dialog.
        name(item);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputEdit *frame = item.GetFrame();
        host.show();
        frame->Edit->setFocus();
        typeText(frame->Edit, u"abcdef"_qs);

        runGear<TFormInputItemEdit>(frame, [](TFormInputItemEdit *dialog) {
            dialog->EditBlankValue->setText(u"未入力"_qs);
            dialog->EditMaxLength->setText(u"8"_qs);
            dialog->CheckBoxRequired->setChecked(true);
            dialog->CheckBoxNumbersOnly->setChecked(true);
            dialog->BtnOk->click();
        });
        const auto *copy = static_cast<const TInputEdit *>(frame->GetInputItem());
        // The copy takes all four changes, while the original item below keeps its defaults: no
        // limit, neither flag and an empty blank value.
        QCOMPARE(copy->GetMaxLength(), 8);
        QVERIFY(copy->FNumbersOnly && copy->GetRequired());
        QCOMPARE(copy->GetCaption(), u"項目"_qs);
        QCOMPARE(item.GetMaxLength(), 0);
        QVERIFY(!item.FNumbersOnly && !item.GetRequired());
        QVERIFY(item.GetBlankValue().isEmpty());

        QCOMPARE(frame->Edit->text(), u"abcdef"_qs);
        frame->Edit->end(false);
        typeText(frame->Edit, u"x123"_qs);
        // With the copy's rules, x is dropped and 1 and 2 fill the limit of 8, so 3 is refused:
        // "abcdef12".
        QCOMPARE(frame->Edit->text(), u"abcdef12"_qs);
        QCOMPARE(validationMessage(item), QString());

        frame->Edit->clear();
        QCOMPARE(outputText(item), u"未入力"_qs);
        // The empty field still passes Validate because Required was set only on the copy, while
        // the copy's blank value already fills the output.
        QCOMPARE(validationMessage(item), QString());
    }

    void gearChangesOnlyTheMultiLineCopy()
    {
        Host host;
        TScriptedUiService ui;
        TInputMemo item;
        name(item);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputMemo *frame = item.GetFrame();
        // The text is set before the gear so the test can show that the dialog's OK keeps it.
        frame->Memo->SetText(u"a\r\nb"_qs);
        runGear<TFormInputItemMemo>(frame, [](TFormInputItemMemo *dialog) {
            dialog->CheckBoxConvertBr->setChecked(true);
            dialog->EditMaxLength->setText(u"2"_qs);
            dialog->BtnOk->click();
        });
        QCOMPARE(frame->Memo->Text(), u"a\r\nb"_qs);
        // The new limit of 2 reaches the memo, yet the three-character text "a\r\nb" stays whole.
        QCOMPARE(frame->Memo->MaxLength(), 2);
        // The copy's ConvertBr turns the CR LF into <br />.
        QCOMPARE(outputText(item), u"a<br />b"_qs);
        QVERIFY(!item.GetConvertBr());
        QCOMPARE(item.GetMaxLength(), 0);
    }

    void gearResetsTheDatePickers()
    {
        Host host;
        TScriptedUiService ui;
        TInputDateTime item;
        name(item);
        item.SetFormat(u"yyyy"_qs);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputDateTime *frame = item.GetFrame();
        host.show();
        frame->Picker->setDateTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        runGear<TFormInputItemDate>(frame, [](TFormInputItemDate *dialog) {
            // Index 2 selects kind 2, which the copy's GetKind confirms below.
            dialog->ComboBoxKind->setCurrentIndex(2);
            dialog->BtnOk->click();
        });
        QCOMPARE(static_cast<const TInputDateTime *>(frame->GetInputItem())->GetKind(), 2);
        QCOMPARE(item.GetKind(), 0);
        QVERIFY(frame->Picker2->isVisible());
        QCOMPARE(frame->Picker->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));

        // Even with the kind unchanged, OK resets the pickers.
        frame->Picker->setDateTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        // OK on an unchanged dialog, after the user has picked a value again.
        runGear<TFormInputItemDate>(frame, [](TFormInputItemDate *dialog) { dialog->BtnOk->click(); });
        QCOMPARE(frame->Picker->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    void gearReloadsThePullDown()
    {
        Host host;
        TScriptedUiService ui;
        TInputComboBox item;
        name(item);
        addChoice(item, u"赤"_qs, u"red"_qs);
        addChoice(item, u"青"_qs, u"blue"_qs);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputComboBox *frame = item.GetFrame();
        // Selects blue, so the test can show that the reload ignores the earlier choice.
        frame->ComboBox->setCurrentIndex(1);
        runGear<TFormInputItemCombobox>(frame, [](TFormInputItemCombobox *dialog) {
            dialog->ListViewItems->setCurrentItem(dialog->ListViewItems->topLevelItem(0));
            // Moving the first row down swaps the two choices in the copy.
            dialog->ActionItemGoDown->trigger();
            dialog->BtnOk->click();
        });
        QCOMPARE(entriesOf(frame->ComboBox), QStringList({u"青"_qs, u"赤"_qs}));
        // After the reload, index 0 is selected, which is now blue.
        QCOMPARE(frame->ComboBox->currentIndex(), 0);
        QCOMPARE(frame->CreateInputData()->CreateOutputData()->Text, u"blue"_qs);
        // The original item still lists red first.
        QCOMPARE(item.GetItem(0)->Caption, u"赤"_qs);
    }

    void gearLeavesThePictureEntry()
    {
        Host host;
        TScriptedUiService ui;
        TInputImage item;
        name(item);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputImage *frame = item.GetFrame();
        // The path and name are set by the program; the dialog's OK must leave both untouched.
        frame->EditPath->setText(u"/somewhere/a.png"_qs);
        frame->EditFilename->setText(u"b.png"_qs);
        runGear<TFormInputItemImage>(frame, [](TFormInputItemImage *dialog) {
            dialog->CheckBoxZoomOutImage->setChecked(true);
            dialog->EditMaxWidth->setText(u"50"_qs);
            dialog->EditMaxHeight->setText(u"40"_qs);
            dialog->BtnOk->click();
        });
        const auto *copy = static_cast<const TInputImage *>(frame->GetInputItem());
        QVERIFY(copy->GetZoomOutImage());
        QCOMPARE(copy->GetMaxImageWidth(), 50);
        QCOMPARE(copy->GetMaxImageHeight(), 40);
        QVERIFY(!item.GetZoomOutImage());
        // The original keeps its default width of 100 while the copy has 50.
        QCOMPARE(item.GetMaxImageWidth(), 100);
        QCOMPARE(frame->EditPath->text(), u"/somewhere/a.png"_qs);
        QCOMPARE(frame->EditFilename->text(), u"b.png"_qs);
    }

    void pictureBrowseFillsTheNameOnlyWhenEmpty()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = makePicture(dir, u"first.png"_qs, 3, 2);
        const QString second = makePicture(dir, u"second.jpg"_qs, 5, 4);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        TScriptedUiService ui;
        Host host;
        TInputImage item;
        item.SetCaption(u"写真"_qs);
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputImage *frame = item.GetFrame();

        // The queued answer is returned by the next file dialog opened through ui.
        ui.QueueFile(first);
        // The right button opens the file dialog and writes the chosen path into EditPath.
        frame->EditPathRightButton->trigger();
        QCOMPARE(frame->EditPath->text(), first);
        QCOMPARE(frame->EditFilename->text(), u"first.png"_qs);
        QCOMPARE(ui.Calls().size(), size_t(1));
        QCOMPARE(ui.Calls()[0].kind, TScriptedUiService::Kind::OpenFile);
        // The dialog's filter must list each of these picture patterns.
        for (const char *pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.ico"})
            QVERIFY2(ui.Calls()[0].fileOptions.Filter.contains(QLatin1String(pattern)), pattern);

        ui.QueueFile(second);
        frame->EditPathRightButton->trigger();
        QCOMPARE(frame->EditPath->text(), second);
        // A name already filled in is kept when another file is picked.
        QCOMPARE(frame->EditFilename->text(), u"first.png"_qs);

        // nullopt answers the next dialog as cancelled, which leaves the path as it was.
        ui.QueueFile(std::nullopt);
        frame->EditPathRightButton->trigger();
        QCOMPARE(frame->EditPath->text(), second);

        // With the name emptied, the next pick fills it from the file's own name.
        frame->EditFilename->clear();
        ui.QueueFile(second);
        frame->EditPathRightButton->trigger();
        QCOMPARE(frame->EditFilename->text(), u"second.jpg"_qs);
        QVERIFY(ui.Messages().isEmpty());

        // The picture chosen is what goes out, under the name given.
        QCOMPARE(validationMessage(item), QString());
        const std::unique_ptr<TOutputData> output = item.CreateOutputData();
        QFile file(second);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(output->Text, u"second.jpg"_qs);
        QCOMPARE(output->FileName, u"second.jpg"_qs);
        // FileData is the file's raw bytes in base64, read back as Latin-1 text; Text and FileName
        // both carry the name given.
        QCOMPARE(output->FileData, QString::fromLatin1(file.readAll().toBase64()));
    }

    // Each row: what EditPath names; whether the preview window opens; whether a warning shows.
    void picturePreview_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("warned");
        QTest::newRow("empty path") << u""_qs << false << false;
        // "{dir}" is replaced in the test with the temporary folder's path.
        QTest::newRow("missing file") << u"{dir}/none.png"_qs << false << false;
        QTest::newRow("a folder") << u"{dir}"_qs << false << false;
        QTest::newRow("a picture") << u"{dir}/picture.png"_qs << true << false;
        QTest::newRow("a damaged picture") << u"{dir}/damaged.png"_qs << false << true;
    }

    void picturePreview()
    {
        QFETCH(QString, path);
        QFETCH(bool, shown);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(!makePicture(dir, u"picture.png"_qs, 7, 5).isEmpty());
        QFile damaged(dir.filePath(u"damaged.png"_qs));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The file begins like a PNG file but holds no image, so loading it fails.
        damaged.write("\x89PNG not really");
        damaged.close();

        TScriptedUiService ui;
        Host host;
        TInputImage item;
        item.CreateFrame(&host.window, u"Frame0"_qs);
        TFrameInputImage *frame = item.GetFrame();
        // replace changes `path` itself, so the final comparison uses the expanded path.
        frame->EditPath->setText(path.replace(u"{dir}"_qs, dir.path()));

        QSize pictureShown;
        // The handler is registered only for the row expected to open the preview; it records the
        // picture's size and closes the window.
        if (shown) {
            WhenModal<TFormImagePreview>([&](TFormImagePreview *preview) {
                pictureShown = preview->Image1->Picture().size();
                preview->reject();
            });
        }
        // The left button asks for the preview of the file named in EditPath.
        frame->EditPathLeftButton->trigger();
        // The preview's picture has the file's 7 by 5 size; rows with no preview leave the default
        // empty QSize.
        QCOMPARE(pictureShown, shown ? QSize(7, 5) : QSize());
        // Only the damaged picture leads to a call: one warning with an OK button and some text.
        QCOMPARE(ui.Calls().size(), size_t(warned ? 1 : 0));
        if (warned) {
            const TScriptedUiService::Call &call = ui.Calls()[0];
            QCOMPARE(call.type, TUiService::MsgType::Warning);
            QCOMPARE(call.buttons, TUiService::Buttons::Ok);
            QVERIFY(!call.text.isEmpty());
        }
        // The preview is not left behind as a child of the frame after it closes.
        QVERIFY(!frame->findChild<TFormImagePreview *>());
        QCOMPARE(frame->EditPath->text(), path);
    }
};

// Creates the application object and runs every private slot; the moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestInputFrames)
#include "tst_inputframes.moc"

/*
 * Tests the one-line and multi-line input items: writing their settings to INI text through
 * TMemIniFile, rebuilding the right subclass from InputType with CreateFromIni, Validate against
 * the text held in the item's frame, Clone and IsEqual, the lifetime of the frame under an owner
 * widget, and the static text helpers. Round trips go through reloaded, so only what survives the
 * text form of the INI counts. Validate reports a failure by throwing Exception, whose message
 * validationMessage returns, with an empty string for acceptance. Validation tests must create the
 * frame before putting text in its widget, since the checks read that widget.
 */
#include "items/TInputEdit.h"
#include "items/TInputMemo.h"
#include "items/UnitFrameInputEdit.h"
#include "items/UnitFrameInputMemo.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace {

// Writing the INI to text and parsing it into a fresh TMemIniFile drops whatever the text form
// cannot carry, such as blanks at the ends of a plain value.
TMemIniFile reloaded(const TMemIniFile &ini)
{
    TMemIniFile copy;
    copy.SetText(ini.GetText());
    return copy;
}

// The message Validate gives, or "" when it accepts.
QString validationMessage(TInputBase &item)
{
    // An empty result means Validate threw nothing, so data rows with "" expect acceptance.
    try {
        item.Validate();
        return QString();
    } catch (const Exception &e) {
        return e.Message();
    }
}

} // namespace

class TestTextItems : public QObject
{
    Q_OBJECT

private slots:
    void editSavesAndLoadsItsKeys()
    {
        TInputEdit item;
        item.SetName(QStringLiteral("title"));
        item.SetCaption(QStringLiteral("見出し"));
        item.SetBlankValue(QStringLiteral("  (未入力)  "));
        item.SetAllowHtmlTag(true);
        item.SetMaxLength(40);
        item.SetRequired(true);
        // NumbersOnly has no setter here; the field is set directly.
        item.FNumbersOnly = true;

        TMemIniFile ini;
        item.SaveToIni(ini, QStringLiteral("InputItem0"));
        // The expected text fixes the key order, booleans written as 1, CR LF line ends and the
        // blank line that closes the section.
        QCOMPARE(ini.GetText(),
                 u"[InputItem0]\r\nName=title\r\nCaption=見出し\r\nInputType=0\r\n"
                 u"BlankValue=  (未入力)  \r\nAllowHtmlTag=1\r\nMaxLength=40\r\nRequired=1\r\nNumbersOnly=1\r\n\r\n"_qs);

        const std::unique_ptr<TInputBase> loaded = TInputBase::CreateFromIni(reloaded(ini), QStringLiteral("InputItem0"));
        QVERIFY(loaded);
        auto *edit = dynamic_cast<TInputEdit *>(loaded.get());
        QVERIFY(edit);
        // A plain INI value loses the blanks at its ends.
        QCOMPARE(edit->GetBlankValue(), QStringLiteral("(未入力)"));
        // The reloaded item holds the trimmed value, so the original is brought to the same value
        // before IsEqual; with the padded value they would differ.
        item.SetBlankValue(QStringLiteral("(未入力)"));
        QVERIFY(edit->IsEqual(item));
    }

    void memoBlankValueSurvivesExactly()
    {
        TInputMemo item;
        item.SetName(QStringLiteral("body"));
        item.SetCaption(QStringLiteral("本文"));
        // Blanks at both ends, CR LF pairs, an empty line, an emoji and the characters =, ; and [
        // ] are all things a single plain INI value line could not keep.
        const QString blank = u"  一行目\r\n\r\n二行目 😀 = ; [x]\r\n  "_qs;
        item.SetBlankValue(blank);
        item.SetConvertBr(true);
        item.SetMaxLength(-1);

        TMemIniFile ini;
        item.SaveToIni(ini, QStringLiteral("InputItem1"));
        // The memo stores BlankValue as Base64 of its UTF-8 bytes, which is why the value, unlike
        // the edit's, comes back exactly.
        QCOMPARE(ini.ReadString(QStringLiteral("InputItem1"), QStringLiteral("BlankValue"), QString()),
                 QString::fromLatin1(blank.toUtf8().toBase64()));

        const std::unique_ptr<TInputBase> loaded = TInputBase::CreateFromIni(reloaded(ini), QStringLiteral("InputItem1"));
        auto *memo = dynamic_cast<TInputMemo *>(loaded.get());
        QVERIFY(memo);
        QCOMPARE(memo->GetBlankValue(), blank);
        QVERIFY(memo->IsEqual(item));
    }

    void createFromIni_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("inputType");   // -1: no item

        // InputType 0 gives an edit and 1 a memo; "0x1" is read as 1; 5, -1, a word, a missing key
        // or a missing section give no item, written as -1.
        QTest::newRow("one-line") << "[I]\nInputType=0" << 0;
        QTest::newRow("multi-line, no other keys") << "[I]\nInputType=1" << 1;
        QTest::newRow("hex type") << "[I]\nInputType=0x1" << 1;
        QTest::newRow("type 5") << "[I]\nInputType=5" << -1;
        QTest::newRow("type -1") << "[I]\nInputType=-1" << -1;
        QTest::newRow("type not a number") << "[I]\nInputType=edit" << -1;
        QTest::newRow("type missing") << "[I]\nName=x" << -1;
        QTest::newRow("section missing") << "[J]\nInputType=0" << -1;
    }

    void createFromIni()
    {
        QFETCH(QString, text);
        QFETCH(int, inputType);
        TMemIniFile ini;
        ini.SetText(text);
        const std::unique_ptr<TInputBase> item = TInputBase::CreateFromIni(ini, QStringLiteral("I"));
        // A null item stands as -1 so every row compares one int.
        QCOMPARE(item ? item->GetInputType() : -1, inputType);
    }

    void memoWithoutKeysHasDefaults()
    {
        TMemIniFile ini;
        ini.SetText(QStringLiteral("[I]\nInputType=1"));
        const std::unique_ptr<TInputBase> item = TInputBase::CreateFromIni(ini, QStringLiteral("I"));
        auto *memo = dynamic_cast<TInputMemo *>(item.get());
        QVERIFY(memo);
        // A memo with only InputType equals a default TInputMemo: empty name and MaxLength 0.
        QVERIFY(memo->IsEqual(TInputMemo()));
        QCOMPARE(memo->GetName(), QString());
        QCOMPARE(memo->GetMaxLength(), 0);
    }

    void validateEdit_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("numbersOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        const QString missing = u"価格が入力されていません。"_qs;
        const QString notNumber = u"価格に数字以外の文字が入力されています。"_qs;
        // The required check comes first: required with empty text gives the missing message even
        // with numbers only set.
        QTest::newRow("required, empty") << true << false << "" << missing;
        QTest::newRow("required, blanks only") << true << false << "   " << "";
        QTest::newRow("required and numbers, empty") << true << true << "" << missing;
        // Numbers only rejects empty text, a trailing blank, a fraction, full-width digits and
        // values past the 32-bit int range, but accepts leading blanks and both int limits.
        QTest::newRow("numbers only, empty") << false << true << "" << notNumber;
        QTest::newRow("numbers, largest") << false << true << "2147483647" << "";
        QTest::newRow("numbers, smallest") << false << true << "-2147483648" << "";
        QTest::newRow("numbers, leading blanks") << false << true << "  42" << "";
        QTest::newRow("numbers, too large") << false << true << "2147483648" << notNumber;
        QTest::newRow("numbers, trailing blank") << false << true << "42 " << notNumber;
        QTest::newRow("numbers, fraction") << false << true << "4.2" << notNumber;
        QTest::newRow("numbers, full-width") << false << true << "４２" << notNumber;
        QTest::newRow("no checks") << false << false << "" << "";
    }

    void validateEdit()
    {
        QFETCH(bool, required);
        QFETCH(bool, numbersOnly);
        QFETCH(QString, text);
        QFETCH(QString, message);

        QWidget owner;
        TInputEdit item;
        item.SetCaption(QStringLiteral("価格"));
        item.SetRequired(required);
        item.FNumbersOnly = numbersOnly;
        // Validate reads the text from the frame's line edit, so the frame is created before
        // GetEdit is used to set it.
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        item.GetEdit()->setText(text);
        QCOMPARE(validationMessage(item), message);
    }

    // The checks follow the project's item, not the frame's private copy.
    void validateReadsTheItemNotTheFrameCopy()
    {
        QWidget owner;
        TInputEdit item;
        item.SetCaption(QStringLiteral("価格"));
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        TInputEdit strict;
        strict.SetRequired(true);
        // The frame is given a copy that requires text, yet empty text passes because Validate
        // checks the item's own Required, which is false.
        item.GetFrame()->SetInputItem(strict);
        QCOMPARE(validationMessage(item), QString());
    }

    void validateMemo_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("required, empty") << true << "" << u"本文が入力されていません。"_qs;
        // Text of line breaks alone counts as entered for a required memo.
        QTest::newRow("required, line breaks only") << true << "\n\n" << "";
        QTest::newRow("not required, empty") << false << "" << "";
    }

    void validateMemo()
    {
        QFETCH(bool, required);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QWidget owner;
        TInputMemo item;
        item.SetCaption(QStringLiteral("本文"));
        item.SetRequired(required);
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        item.GetMemo()->setPlainText(text);
        QCOMPARE(validationMessage(item), message);
    }

    void withoutFrameEverythingPasses()
    {
        TInputEdit edit;
        edit.SetRequired(true);
        edit.FNumbersOnly = true;
        TInputMemo memo;
        memo.SetRequired(true);
        for (TInputBase *item : {static_cast<TInputBase *>(&edit), static_cast<TInputBase *>(&memo)}) {
            // Without a frame there is no text to check, so Validate accepts despite Required and
            // NumbersOnly, and the data and frame getters all return null.
            QCOMPARE(validationMessage(*item), QString());
            QVERIFY(!item->CreateInputData());
            QVERIFY(!item->CreateOutputData());
            QVERIFY(!item->GetFrameInputBase());
        }
        QVERIFY(!edit.GetEdit());
        QVERIFY(!memo.GetMemo());
    }

    void cloneAndEquality()
    {
        QWidget owner;
        TInputEdit item;
        item.SetName(QStringLiteral("price"));
        item.SetCaption(QStringLiteral("Price"));
        item.SetMaxLength(8);
        item.CreateFrame(&owner, QStringLiteral("Frame0"));

        // Clone copies the settings but not the frame, yet the clone still compares equal to the
        // original.
        const std::unique_ptr<TInputBase> copy = item.Clone();
        QVERIFY(!copy->GetFrameInputBase());
        QVERIFY(copy->IsEqual(item));
        QVERIFY(item.IsEqual(*copy));

        // Each change alters one setting of a clone and checks inequality from both sides;
        // captions and names that differ only in case count as different.
        const auto differs = [&item](auto change) {
            std::unique_ptr<TInputBase> other = item.Clone();
            change(static_cast<TInputEdit &>(*other));
            return !other->IsEqual(item) && !item.IsEqual(*other);
        };
        QVERIFY(differs([](TInputEdit &e) { e.SetCaption(QStringLiteral("price")); }));
        QVERIFY(differs([](TInputEdit &e) { e.SetName(QStringLiteral("Price")); }));
        QVERIFY(differs([](TInputEdit &e) { e.SetBlankValue(QStringLiteral("-")); }));
        QVERIFY(differs([](TInputEdit &e) { e.SetAllowHtmlTag(true); }));
        QVERIFY(differs([](TInputEdit &e) { e.SetMaxLength(9); }));
        QVERIFY(differs([](TInputEdit &e) { e.SetRequired(true); }));
        QVERIFY(differs([](TInputEdit &e) { e.FNumbersOnly = true; }));

        TInputMemo memo;
        memo.SetName(QStringLiteral("price"));
        memo.SetCaption(QStringLiteral("Price"));
        // Items of different classes compare unequal, even with the same name and caption.
        QVERIFY(!memo.IsEqual(TInputEdit()));
        QVERIFY(!TInputEdit().IsEqual(TInputMemo()));
        const std::unique_ptr<TInputBase> memoCopy = memo.Clone();
        QVERIFY(memoCopy->IsEqual(memo));
        // ConvertBr is part of the memo's equality.
        static_cast<TInputMemo &>(*memoCopy).SetConvertBr(true);
        QVERIFY(!memoCopy->IsEqual(memo));
    }

    void frameLifetime()
    {
        auto owner = std::make_unique<QWidget>();
        auto item = std::make_unique<TInputMemo>();
        item->SetCaption(QStringLiteral("本文"));

        // CreateFrame returns the frame parented to the owner, named as asked, with a group box
        // titled by the item's caption.
        QFrame *first = item->CreateFrame(owner.get(), QStringLiteral("Frame0"));
        QCOMPARE(first->parent(), owner.get());
        QCOMPARE(first->objectName(), QStringLiteral("Frame0"));
        QCOMPARE(item->GetFrame()->GroupBox->title(), QStringLiteral("本文"));
        // A second CreateFrame replaces the first frame, so only one frame stays among the owner's
        // children.
        item->CreateFrame(owner.get(), QStringLiteral("Frame0"));   // the first one is gone, so the name is free
        QCOMPARE(owner->findChildren<TFrameInputMemo *>().size(), 1);

        // A name already used among the owner's children is refused and leaves no frame.
        auto *sibling = new QWidget(owner.get());
        sibling->setObjectName(QStringLiteral("Frame1"));
        // A name clash throws Exception, and the frame created before is gone too, so none is
        // left.
        QVERIFY_THROWS_EXCEPTION(Exception, item->CreateFrame(owner.get(), QStringLiteral("Frame1")));
        QVERIFY(!item->GetFrame());
        QCOMPARE(owner->findChildren<TFrameInputMemo *>().size(), 0);

        // Whichever goes first, the frame is deleted once.
        item->CreateFrame(owner.get(), QStringLiteral("Frame0"));
        // The owner deletes its child frame first; the item must notice, so GetFrame is null and
        // destroying the item deletes nothing again.
        owner.reset();
        QVERIFY(!item->GetFrame());
        item.reset();

        owner = std::make_unique<QWidget>();
        item = std::make_unique<TInputMemo>();
        item->CreateFrame(owner.get(), QStringLiteral("Frame0"));
        // Destroying the item first removes its frame from the owner.
        item.reset();
        QCOMPARE(owner->findChildren<QFrame *>(QStringLiteral("Frame0")).size(), 0);
    }

    void convertLineBreakToBr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("converted");
        QTest::newRow("CR LF") << "a\r\nb" << "a<br />b";
        QTest::newRow("lone CR") << "a\rb" << "a<br />b";
        QTest::newRow("lone LF") << "a\nb" << "a<br />b";
        // Only the pair CR LF is one break, so LF followed by CR gives two.
        QTest::newRow("LF CR gives two") << "a\n\rb" << "a<br /><br />b";
        QTest::newRow("mixed") << "1\r\n2\r3\n4\r\n" << "1<br />2<br />3<br />4<br />";
        QTest::newRow("none") << "abc" << "abc";
    }

    void convertLineBreakToBr()
    {
        QFETCH(QString, text);
        QFETCH(QString, converted);
        QCOMPARE(TInputBase::ConvertLineBreakToBr(text), converted);
    }

    void inputTypeNames()
    {
        QCOMPARE(TInputBase::GetInputTypeName(TInputEdit()), u"一行入力欄"_qs);
        QCOMPARE(TInputBase::GetInputTypeName(TInputMemo()), u"複数行入力欄"_qs);
        // EscapeHtml replaces <, >, " and & with their HTML entities.
        QCOMPARE(TInputBase::EscapeHtml(u"<a href=\"x\">&</a>"_qs), u"&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"_qs);
    }
};

// QTEST_MAIN rather than the GUI-less form, because frames and widgets are created.
QTEST_MAIN(TestTextItems)
#include "tst_textitems.moc"

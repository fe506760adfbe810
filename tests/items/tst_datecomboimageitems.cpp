/*
 * Tests three kinds of input item: date/time (input type 2), pull-down (type 3) and image (type
 * 4). It checks their defaults, reading an INI section and writing it back, how out-of-range
 * values are clamped, and how pull-down choices are read when the count and the keys disagree,
 * including a shared padding budget. It also checks that Clone makes deep copies, covers equality,
 * the frames created under an owner widget, validation messages and output data. The helpers build
 * an in-memory INI from text, load an item and save it back, and show a pull-down's choices as
 * "caption=value" pairs joined by "|".
 */
#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputImage.h"
#include "items/UnitFrameInputComboBox.h"
#include "items/UnitFrameInputDateTime.h"
#include "items/UnitFrameInputImage.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <climits>

namespace {

// Every test loads and saves items under this one section name.
const QString Section = QStringLiteral("InputItem0");

TMemIniFile iniFrom(const QString &text)
{
    TMemIniFile ini;
    ini.SetText(text);
    return ini;
}

// The item of the section, written back alone into a new INI file: "" when there is none.
QString loadedAndSaved(const QString &sectionText)
{
    const std::unique_ptr<TInputBase> item = TInputBase::CreateFromIni(iniFrom(sectionText), Section);
    if (!item)
        return QString();
    TMemIniFile saved;
    item->SaveToIni(saved, Section);
    return saved.GetText();
}

std::unique_ptr<TInputBase> itemFrom(const QString &sectionLines)
{
    // Adds the section header, so data rows only need to give the keys.
    return TInputBase::CreateFromIni(iniFrom(u"[InputItem0]\r\n"_qs + sectionLines), Section);
}

QString validationMessage(TInputBase &item)
{
    // Validate reports a failure by throwing Exception; this returns the message, or an empty
    // string when the check passes.
    try {
        item.Validate();
        return QString();
    } catch (const Exception &e) {
        return e.Message();
    }
}

QString choicesOf(const TInputComboBox &item)
{
    QStringList choices;
    // Choices in stored order; no choices gives "" and a caption without a value gives "A=".
    for (const auto &choice : item.FItems->FElements)
        choices.append(choice->Caption + u'=' + choice->Value);
    return choices.join(u'|');
}

void addChoice(TInputComboBox &item, const QString &caption, const QString &value)
{
    // Appends straight to the element list without going through loading.
    item.FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(caption, value));
}

} // namespace

class TestDateComboImageItems : public QObject
{
    Q_OBJECT

private slots:
    void newItemsHaveTheirDefaults()
    {
        const TInputDateTime date;
        // These numbers are the InputType values written to the INI: date 2, pull-down 3, image 4.
        QCOMPARE(date.GetInputType(), 2);
        QCOMPARE(date.GetFormat(), QString());
        QCOMPARE(date.GetKind(), 0);
        // An item has no frame until CreateFrame is called.
        QVERIFY(!date.GetFrame());

        const TInputComboBox combo;
        QCOMPARE(combo.GetInputType(), 3);
        QVERIFY(combo.FItems);
        QCOMPARE(combo.FItems->Count(), 0);
        QVERIFY(!combo.GetComboBox());

        const TInputImage image;
        QCOMPARE(image.GetInputType(), 4);
        // The 100 x 100 limits are also what loading falls back to when the keys are missing or
        // are not numbers.
        QCOMPARE(image.GetMaxImageWidth(), 100);
        QCOMPARE(image.GetMaxImageHeight(), 100);
        QCOMPARE(image.GetZoomOutImage(), false);
    }

    // Each row: a section as a file may hold it, and the item's keys as it writes them into a new file.
    void sectionsLoadAndSaveBack_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("saved");
        // Keys that every kind shares; on saving, Name, Caption and InputType come first, then the
        // kind's own keys, then a blank line.
        const QString head = u"[InputItem0]\r\nName=d\r\nCaption=日付\r\n"_qs;

        QTest::newRow("date, no own keys") << head + u"InputType=2\r\n"_qs
            << head + u"InputType=2\r\nFormat=\r\nKind=0\r\n\r\n"_qs;
        QTest::newRow("date, kind 2") << head + u"InputType=2\r\nFormat=yyyy\"年\"m\"月\"d\"日\"\r\nKind=2\r\n"_qs
            << head + u"InputType=2\r\nFormat=yyyy\"年\"m\"月\"d\"日\"\r\nKind=2\r\n\r\n"_qs;
        // A Kind outside 0..2, such as 7 or -1, is read as 0, which matches SetKind.
        QTest::newRow("date, kind 7") << head + u"InputType=2\r\nKind=7\r\n"_qs
            << head + u"InputType=2\r\nFormat=\r\nKind=0\r\n\r\n"_qs;
        QTest::newRow("date, kind -1") << head + u"InputType=2\r\nKind=-1\r\n"_qs
            << head + u"InputType=2\r\nFormat=\r\nKind=0\r\n\r\n"_qs;
        // "0x1" is read as 1, so the number reader accepts a hex prefix.
        QTest::newRow("date, kind in hex") << head + u"InputType=2\r\nKind=0x1\r\n"_qs
            << head + u"InputType=2\r\nFormat=\r\nKind=1\r\n\r\n"_qs;

        QTest::newRow("pull-down, no own keys") << head + u"InputType=3\r\n"_qs
            << head + u"InputType=3\r\nItemCount=0\r\n\r\n"_qs;
        // With a count of 2 and only caption 0 present, the missing keys read as empty text, and
        // both choices are written out in full.
        QTest::newRow("pull-down, count 2 and only the first caption")
            << head + u"InputType=3\r\nItemCount=2\r\nItemCaption_0=A\r\n"_qs
            << head + u"InputType=3\r\nItemCount=2\r\nItemCaption_0=A\r\nItemValue_0=\r\nItemCaption_1=\r\nItemValue_1=\r\n\r\n"_qs;
        // A negative count or a non-numeric count gives no choices, and ItemCaption_0 is then
        // ignored.
        QTest::newRow("pull-down, count -3") << head + u"InputType=3\r\nItemCount=-3\r\nItemCaption_0=A\r\n"_qs
            << head + u"InputType=3\r\nItemCount=0\r\n\r\n"_qs;
        QTest::newRow("pull-down, count a word") << head + u"InputType=3\r\nItemCount=two\r\nItemCaption_0=A\r\n"_qs
            << head + u"InputType=3\r\nItemCount=0\r\n\r\n"_qs;
        // Keys are matched without regard to case when read, and always written in the fixed
        // spelling.
        QTest::newRow("pull-down, keys in other case")
            << head + u"INPUTTYPE=3\r\nitemcount=1\r\nitemcaption_0=赤\r\nITEMVALUE_0=red\r\n"_qs
            << head + u"InputType=3\r\nItemCount=1\r\nItemCaption_0=赤\r\nItemValue_0=red\r\n\r\n"_qs;

        QTest::newRow("image, no own keys") << head + u"InputType=4\r\n"_qs
            << head + u"InputType=4\r\nMaxImageWidth=100\r\nMaxImageHeight=100\r\nZoomOutImage=0\r\n\r\n"_qs;
        // Width -5 and height 0 are kept unchanged; any non-zero ZoomOutImage means on and is
        // written as 1.
        QTest::newRow("image, all keys, zoom 2 is on")
            << head + u"InputType=4\r\nMaxImageWidth=-5\r\nMaxImageHeight=0\r\nZoomOutImage=2\r\n"_qs
            << head + u"InputType=4\r\nMaxImageWidth=-5\r\nMaxImageHeight=0\r\nZoomOutImage=1\r\n\r\n"_qs;
        // Values that are not numbers fall back to the defaults, and "yes" counts as off.
        QTest::newRow("image, values not numbers")
            << head + u"InputType=4\r\nMaxImageWidth=wide\r\nMaxImageHeight=\r\nZoomOutImage=yes\r\n"_qs
            << head + u"InputType=4\r\nMaxImageWidth=100\r\nMaxImageHeight=100\r\nZoomOutImage=0\r\n\r\n"_qs;
    }

    void sectionsLoadAndSaveBack()
    {
        QFETCH(QString, section);
        QFETCH(QString, saved);
        QCOMPARE(loadedAndSaved(section), saved);
    }

    void kindReadsTheItemsOwnKindAsDefault()
    {
        TInputDateTime item;
        // With no Kind key, the value set earlier (2) stays and is not reset to 0, while Format is
        // still read.
        item.SetKind(2);
        item.LoadFromIni(iniFrom(u"[InputItem0]\r\nFormat=hh:nn\r\n"_qs), Section);
        QCOMPARE(item.GetKind(), 2);
        QCOMPARE(item.GetFormat(), QStringLiteral("hh:nn"));
    }

    void setKindKeepsZeroToTwo_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        // Any value outside 0..2 stores 0, including the int extremes.
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("most negative") << INT_MIN << 0;
        QTest::newRow("largest") << INT_MAX << 0;
    }

    void setKindKeepsZeroToTwo()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        TInputDateTime item;
        // Starting from 1 separates "stored 0" from "left the old value unchanged".
        item.SetKind(1);
        item.SetKind(value);
        QCOMPARE(item.GetKind(), stored);
    }

    void pullDownWritesItsChoicesInOrder()
    {
        TInputComboBox item;
        item.SetName(QStringLiteral("color"));
        item.SetCaption(QStringLiteral("色"));
        addChoice(item, QStringLiteral("赤"), QStringLiteral("red"));
        addChoice(item, QStringLiteral("青"), QStringLiteral("blue"));
        TMemIniFile ini;
        item.SaveToIni(ini, Section);
        // After ItemCount, the choices are written as ItemCaption_i and ItemValue_i pairs from
        // index 0, in list order.
        QCOMPARE(ini.GetText(),
                 u"[InputItem0]\r\nName=color\r\nCaption=色\r\nInputType=3\r\nItemCount=2\r\n"
                 u"ItemCaption_0=赤\r\nItemValue_0=red\r\nItemCaption_1=青\r\nItemValue_1=blue\r\n\r\n"_qs);

        TInputComboBox loaded;
        loaded.LoadFromIni(ini, Section);
        // Reading back what was saved gives an equal item.
        QVERIFY(loaded.IsEqual(item));
        QCOMPARE(loaded.GetItem(1)->Value, QStringLiteral("blue"));
    }

    void loadingAgainReplacesTheChoices()
    {
        const TMemIniFile ini = iniFrom(u"[InputItem0]\r\nItemCount=1\r\nItemCaption_0=A\r\nItemValue_0=a\r\n"_qs);
        TInputComboBox item;
        addChoice(item, QStringLiteral("old"), QStringLiteral("old"));
        // Each load clears the existing choices first, so "old" is gone and loading twice does not
        // duplicate "A".
        item.LoadFromIni(ini, Section);
        item.LoadFromIni(ini, Section);
        QCOMPARE(choicesOf(item), QStringLiteral("A=a"));
    }

    // Producers write both keys of every counted choice; a count far beyond the keys comes
    // from a damaged file and must neither hang nor fill memory with empty choices.
    void hugeChoiceCountReadsTheChoicesPresent_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("choices");
        QTest::newRow("largest count, two choices")
            << u"ItemCount=2147483647\r\nItemCaption_0=A\r\nItemValue_0=a\r\nItemCaption_1=B\r\nItemValue_1=b\r\n"_qs
            << u"A=a|B=b"_qs;
        QTest::newRow("largest count, a gap and a value only")
            << u"ItemCount=2147483647\r\nItemCaption_0=A\r\nitemvalue_2=c\r\n"_qs << u"A=|=|=c"_qs;
        // With no choice keys at all, the list stays empty despite the count.
        QTest::newRow("largest count, no choice") << u"ItemCount=2147483647\r\n"_qs << QString();
        QTest::newRow("index with a leading zero is no choice")
            << u"ItemCount=2147483647\r\nItemCaption_0=A\r\nItemCaption_01=B\r\n"_qs << u"A="_qs;
    }

    void hugeChoiceCountReadsTheChoicesPresent()
    {
        QFETCH(QString, keys);
        QFETCH(QString, choices);
        TInputComboBox item;
        // ItemCaption_5 in another section must be ignored; only the item's own section counts.
        item.LoadFromIni(iniFrom(u"[Other]\r\nItemCaption_5=X\r\n[InputItem0]\r\n"_qs + keys), Section);
        QCOMPARE(choicesOf(item), choices);
    }

    // Each row: a count with only the first choice's caption present, and the choices read.
    void aCountThatFitsPadsWithEmptyChoices_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("choices");
        // Counts up to 65,536 are padded to their full length although only caption 0 exists; at
        // 65,537 only the choices present are read, here one.
        QTest::newRow("1,024") << 1024 << 1024;
        QTest::newRow("1,025") << 1025 << 1025;
        QTest::newRow("65,536") << 65536 << 65536;
        QTest::newRow("beyond: the choices present") << 65537 << 1;
    }

    void aCountThatFitsPadsWithEmptyChoices()
    {
        QFETCH(int, count);
        QFETCH(int, choices);
        TInputComboBox item;
        item.LoadFromIni(iniFrom(u"[InputItem0]\r\nItemCount=%1\r\nItemCaption_0=A\r\n"_qs.arg(count)), Section);
        QCOMPARE(item.FItems->Count(), choices);
        QCOMPARE(item.GetItem(0)->Caption, u"A"_qs);
        // When the list is padded, the last choice has an empty caption; a single choice is the
        // "A" itself.
        QCOMPARE(item.GetItem(choices - 1)->Caption, choices > 1 ? QString() : u"A"_qs);
        QCOMPARE(item.GetItem(choices - 1)->Value, QString());
    }

    // The empty choices made up for missing keys come out of the padding the file's pull-downs
    // share; the choices the section holds are read whatever is left. Each row: the keys, the
    // padding left before and after, the choices read.
    void paddingComesOutOfWhatIsLeft_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("choices");
        // Count 3 with only index 1 held: choices 0 and 2 are padding and use 2 of the 5, leaving
        // 3.
        QTest::newRow("enough left") << u"ItemCount=3\r\nItemCaption_1=B\r\n"_qs << 5 << 3 << u"=|B=|="_qs;
        QTest::newRow("held choices cost nothing")
            << u"ItemCount=2\r\nItemCaption_0=A\r\nItemValue_1=b\r\n"_qs << 0 << 0 << u"A=|=b"_qs;
        QTest::newRow("runs out before a held choice, which closes up")
            << u"ItemCount=4\r\nItemCaption_3=D\r\n"_qs << 1 << 0 << u"=|D="_qs;
        QTest::newRow("none left, only held choices")
            << u"ItemCount=65536\r\nItemCaption_7=H\r\nItemValue_9=x\r\n"_qs << 0 << 0 << u"H=|=x"_qs;
        QTest::newRow("a damaged count pads only the gaps")
            << u"ItemCount=2147483647\r\nItemCaption_2=C\r\n"_qs << 65536 << 65534 << u"=|=|C="_qs;
    }

    void paddingComesOutOfWhatIsLeft()
    {
        QFETCH(QString, keys);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, choices);
        TInputComboBox item;
        // Passed by reference; LoadFromIni lowers it by the number of empty choices it adds.
        int32_t paddingLeft = before;
        item.LoadFromIni(iniFrom(u"[InputItem0]\r\n"_qs + keys), Section, paddingLeft);
        QCOMPARE(choicesOf(item), choices);
        QCOMPARE(paddingLeft, after);
    }

    void longChoiceListsRoundTrip()
    {
        TInputComboBox item;
        // Saving writes every choice's keys, so this longer list reloads without needing any
        // padding.
        for (int i = 0; i < 1500; ++i)
            addChoice(item, QString::number(i), QStringLiteral("v%1").arg(i));
        TMemIniFile ini;
        item.SaveToIni(ini, Section);
        TInputComboBox loaded;
        loaded.LoadFromIni(ini, Section);
        QCOMPARE(loaded.FItems->Count(), 1500);
        QVERIFY(loaded.IsEqual(item));
    }

    void copiesShareNoChoices()
    {
        TInputComboBox source;
        source.SetCaption(QStringLiteral("サイズ"));
        addChoice(source, QStringLiteral("S"), QStringLiteral("s"));
        addChoice(source, QStringLiteral("M"), QStringLiteral("m"));

        const std::unique_ptr<TInputBase> clone = source.Clone();
        // Clone returns the base type; the object it gives for a pull-down is a TInputComboBox,
        // which the cast relies on.
        auto &copy = static_cast<TInputComboBox &>(*clone);
        QVERIFY(copy.IsEqual(source));
        copy.GetItem(0)->Caption = QStringLiteral("XS");
        // Changes to the copy must not reach the source, and the later changes to the source must
        // not reach the copy.
        copy.FItems->Delete(1);
        QCOMPARE(choicesOf(source), QStringLiteral("S=s|M=m"));

        source.GetItem(0)->Value = QStringLiteral("small");
        source.FItems->Clear();
        QCOMPARE(choicesOf(copy), QStringLiteral("XS=s"));
    }

    void choicesAssignAsValues()
    {
        TInputComboBoxItem a(QStringLiteral("赤"), QStringLiteral("red"));
        TInputComboBoxItem b(QStringLiteral("青"), QStringLiteral("blue"));
        b = a;
        // Assigning a choice to itself must leave its caption and value intact.
        a = a;
        QCOMPARE(b.Caption, QStringLiteral("赤"));
        QCOMPARE(a.Value, QStringLiteral("red"));
    }

    // Each row: two sections; their items are equal or not, and clones equal their items.
    void equality_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        const QString date = u"Name=d\r\nCaption=日付\r\nInputType=2\r\nFormat=yyyy/mm/dd\r\nKind=1\r\n"_qs;
        // Differences in case alone, in format, name or value, make two items unequal.
        QTest::newRow("date, same") << date << date << true;
        QTest::newRow("date, format case") << date << QString(date).replace(u"dd"_qs, u"DD"_qs) << false;
        QTest::newRow("date, kind") << date << QString(date).replace(u"Kind=1"_qs, u"Kind=2"_qs) << false;
        QTest::newRow("date, name case") << date << QString(date).replace(u"Name=d"_qs, u"Name=D"_qs) << false;

        const QString combo = u"Name=c\r\nCaption=色\r\nInputType=3\r\nItemCount=2\r\n"
                              u"ItemCaption_0=赤\r\nItemValue_0=red\r\nItemCaption_1=青\r\nItemValue_1=blue\r\n"_qs;
        QTest::newRow("pull-down, same") << combo << combo << true;
        QTest::newRow("pull-down, other order") << combo
            << u"Name=c\r\nCaption=色\r\nInputType=3\r\nItemCount=2\r\n"
               u"ItemCaption_0=青\r\nItemValue_0=blue\r\nItemCaption_1=赤\r\nItemValue_1=red\r\n"_qs << false;
        QTest::newRow("pull-down, value case") << combo << QString(combo).replace(u"=blue"_qs, u"=Blue"_qs) << false;
        QTest::newRow("pull-down, one choice fewer") << combo
            << QString(combo).replace(u"ItemCount=2"_qs, u"ItemCount=1"_qs) << false;
        QTest::newRow("pull-down, caption of the item") << combo
            << QString(combo).replace(u"Caption=色"_qs, u"Caption=いろ"_qs) << false;

        const QString image = u"Name=p\r\nCaption=写真\r\nInputType=4\r\nMaxImageWidth=320\r\nMaxImageHeight=240\r\nZoomOutImage=1\r\n"_qs;
        QTest::newRow("image, same") << image << image << true;
        QTest::newRow("image, width") << image << QString(image).replace(u"320"_qs, u"321"_qs) << false;
        QTest::newRow("image, height") << image << QString(image).replace(u"240"_qs, u"241"_qs) << false;
        QTest::newRow("image, shrink flag") << image << QString(image).replace(u"Image=1"_qs, u"Image=0"_qs) << false;
        // The shared keys are the same but the kinds differ, so the items are not equal.
        QTest::newRow("image against date, same base") << image
            << u"Name=p\r\nCaption=写真\r\nInputType=2\r\n"_qs << false;
    }

    void equality()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        const std::unique_ptr<TInputBase> first = itemFrom(a);
        const std::unique_ptr<TInputBase> second = itemFrom(b);
        QVERIFY(first && second);
        // Checked in both directions, so equality must be symmetric, even between different kinds.
        QCOMPARE(first->IsEqual(*second), equal);
        QCOMPARE(second->IsEqual(*first), equal);
        QVERIFY(first->Clone()->IsEqual(*first));
    }

    void clonesOfFramedItemsHaveNoFrame()
    {
        QWidget owner;
        TInputDateTime date;
        TInputComboBox combo;
        TInputImage image;
        for (TInputBase *item : std::initializer_list<TInputBase *>{&date, &combo, &image}) {
            item->SetCaption(QStringLiteral("項目"));
            // Naming each frame after its input type gives Frame2, Frame3 and Frame4, which keeps
            // them apart under one owner.
            item->CreateFrame(&owner, QStringLiteral("Frame%1").arg(item->GetInputType()));
            const std::unique_ptr<TInputBase> clone = item->Clone();
            QVERIFY(item->GetFrameInputBase());
            // The clone has no frame but still equals its item, so the frame plays no part in
            // equality.
            QVERIFY(!clone->GetFrameInputBase());
            QVERIFY(clone->IsEqual(*item));
        }
        // Each kind's own frame accessor is also null on a clone.
        QVERIFY(!static_cast<TInputDateTime &>(*date.Clone()).GetFrame());
        QVERIFY(!static_cast<TInputComboBox &>(*combo.Clone()).GetComboBox());
        QVERIFY(!static_cast<TInputImage &>(*image.Clone()).GetFrame());
    }

    void framesShowACopyUnderTheCaption()
    {
        QWidget owner;
        TInputImage image;
        image.SetCaption(QStringLiteral("商品写真"));
        image.SetMaxImageWidth(640);
        image.CreateFrame(&owner, QStringLiteral("FrameImage"));
        TFrameInputImage *frame = image.GetFrame();
        QVERIFY(frame);
        // The frame becomes a child of owner, takes the given object name, and titles its group
        // box with the item's caption.
        QCOMPARE(frame->parentWidget(), &owner);
        QCOMPARE(frame->objectName(), QStringLiteral("FrameImage"));
        QCOMPARE(frame->GroupBox->title(), QStringLiteral("商品写真"));
        QVERIFY(frame->EditPath->text().isEmpty() && frame->EditFilename->text().isEmpty());
        // The frame holds its own copy of the item: equal to it, but not the same object.
        QVERIFY(frame->GetInputItem() != &image);
        QVERIFY(frame->GetInputItem()->IsEqual(image));

        TInputDateTime date;
        date.CreateFrame(&owner, QStringLiteral("FrameDate"));
        // The default kind gives a frame with a date picker.
        QVERIFY(date.GetFrame()->Picker);
        // A date kind has no time picker.
        QVERIFY(!date.GetFrame()->Picker2);
    }

    void dateItemsAcceptAnything()
    {
        QWidget owner;
        TInputDateTime item;
        item.SetCaption(QStringLiteral("日付"));
        // A date item passes validation both with and without a frame.
        QCOMPARE(validationMessage(item), QString());
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        QCOMPARE(validationMessage(item), QString());
    }

    void pullDownRequiresASelection()
    {
        QWidget owner;
        TInputComboBox item;
        item.SetCaption(QStringLiteral("配送方法"));
        // Without a frame there is no selection to check.
        QCOMPARE(validationMessage(item), QString());

        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        QComboBox *comboBox = item.GetComboBox();
        QVERIFY(comboBox);
        QVERIFY(!comboBox->isEditable());
        // A new frame's combo box is not editable and starts with nothing selected, so validation
        // reports the caption followed by a fixed message.
        QCOMPARE(comboBox->currentIndex(), -1);
        QCOMPARE(validationMessage(item), QStringLiteral("配送方法が選択されていません。"));

        comboBox->addItems({QStringLiteral("宅配便"), QStringLiteral("メール便")});
        // Once any entry is selected, validation passes.
        comboBox->setCurrentIndex(1);
        QCOMPARE(validationMessage(item), QString());
    }

    void pullDownOutputsTheSelectedValue_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing selected") << -1 << QString();
        QTest::newRow("first") << 0 << QStringLiteral("red");
        QTest::newRow("second, its value not its caption") << 1 << QStringLiteral("blue");
        // Index 2 is beyond the item's two choices, so the text is empty even though the combo box
        // shows a third entry; an output object is still made.
        QTest::newRow("beyond the item's choices") << 2 << QString();
    }

    void pullDownOutputsTheSelectedValue()
    {
        QFETCH(int, selected);
        QFETCH(QString, text);
        QWidget owner;
        TInputComboBox item;
        // Without a frame, no output data is made.
        QVERIFY(!item.CreateOutputData());
        addChoice(item, QStringLiteral("赤"), QStringLiteral("red"));
        addChoice(item, QStringLiteral("青"), QStringLiteral("blue"));
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        // The combo box is filled directly; the output takes the value of the item's choice at the
        // selected index, not the text shown.
        item.GetComboBox()->addItems({QStringLiteral("赤"), QStringLiteral("青"), QStringLiteral("緑")});
        item.GetComboBox()->setCurrentIndex(selected);

        const std::unique_ptr<TOutputData> output = item.CreateOutputData();
        QVERIFY(output);
        QCOMPARE(output->Text, text);
        QVERIFY(output->FileName.isEmpty() && output->FileData.isEmpty());
    }

    void pullDownForgetsADetachedFrame()
    {
        QWidget owner;
        TInputComboBox item;
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        TFrameInputComboBox *frame = item.GetFrame();

        QFrame other(&owner);
        // Detaching a frame that is not the item's own changes nothing.
        item.DetachFrame(&other);
        QCOMPARE(item.GetFrame(), frame);

        // Detaching its own frame makes the item forget it (no combo box, no output, validation
        // passes), but the frame is not deleted and stays under owner.
        item.DetachFrame(frame);
        QVERIFY(!item.GetComboBox());
        QVERIFY(!item.GetFrame());
        QVERIFY(!item.CreateOutputData());
        QCOMPARE(validationMessage(item), QString());
        QCOMPARE(frame->parentWidget(), &owner);
        // Only a frame on its way out detaches itself; it never outlives the item it was made for.
        delete frame;

        // A new frame is the item's again.
        item.CreateFrame(&owner, QStringLiteral("Frame1"));
        QVERIFY(item.GetComboBox());
    }

    void pullDownSurvivesItsFrameBeingDestroyedElsewhere()
    {
        TInputComboBox item;
        {
            // Destroying owner at the end of this scope destroys the frame, and the item is
            // expected to notice and drop its references.
            QWidget owner;
            item.CreateFrame(&owner, QStringLiteral("Frame0"));
            QVERIFY(item.GetComboBox());
        }
        QVERIFY(!item.GetComboBox());
        QVERIFY(!item.GetFrameInputBase());
        QCOMPARE(validationMessage(item), QString());
    }

    void pullDownFrameReplacedKeepsOneFrame()
    {
        QWidget owner;
        TInputComboBox item;
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        QPointer<QFrame> first = item.GetFrame();
        // A second CreateFrame removes the first frame, so owner is left with exactly one
        // pull-down frame, whose combo box the item now uses.
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        QVERIFY(first.isNull());
        QCOMPARE(owner.findChildren<TFrameInputComboBox *>().size(), 1);
        QCOMPARE(item.GetComboBox(), owner.findChild<TFrameInputComboBox *>()->ComboBox);
    }

    // Each row: what the picture frame holds; the message of the first failing check.
    void pictureEntryChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        const QString noPath = u"写真の画像ファイルの場所が指定されていません。"_qs;
        const QString missing = u"写真の画像ファイルが存在しません。"_qs;
        const QString noName = u"写真の画像ファイル名が入力されていません。"_qs;
        const QString folder = u"写真の画像ファイル名にフォルダーは指定できません。"_qs;
        // The checks run in this order: the path is empty; the path is not an existing file
        // (blank, missing or a folder); the file name is empty; the name contains a slash or
        // backslash, or is "." or "..". The first that fails gives the message.
        QTest::newRow("no path and no name") << QString() << QString() << noPath;
        QTest::newRow("path of blanks") << u" "_qs << u"a.png"_qs << missing;
        QTest::newRow("missing file and no name") << u"{dir}/none.png"_qs << QString() << missing;
        QTest::newRow("a folder") << u"{dir}"_qs << u"a.png"_qs << missing;
        QTest::newRow("file, no name") << u"{file}"_qs << QString() << noName;
        QTest::newRow("file, name with a slash") << u"{file}"_qs << u"img/a.png"_qs << folder;
        QTest::newRow("file, name with a backslash") << u"{file}"_qs << u"img\\a.png"_qs << folder;
        QTest::newRow("file, name dot") << u"{file}"_qs << u"."_qs << folder;
        QTest::newRow("file, name dot dot") << u"{file}"_qs << u".."_qs << folder;
        // Only exactly "." and ".." are refused; "..a.png" and a name made of a blank both pass.
        QTest::newRow("file, name starting with dots") << u"{file}"_qs << u"..a.png"_qs << QString();
        QTest::newRow("file, name of a blank") << u"{file}"_qs << u" "_qs << QString();
        QTest::newRow("file, Japanese name") << u"{file}"_qs << u"商品.JPG"_qs << QString();
    }

    void pictureEntryChecks()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        // A real picture file is written to a temporary directory; {file} and {dir} in the rows
        // are replaced with its paths.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("写真.png"));
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(file));

        QWidget owner;
        TInputImage item;
        item.SetCaption(QStringLiteral("写真"));
        // Before the frame exists there is nothing to check.
        QCOMPARE(validationMessage(item), QString());
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        item.GetFrame()->EditPath->setText(
            QString(path).replace(u"{file}"_qs, file).replace(u"{dir}"_qs, dir.path()));
        item.GetFrame()->EditFilename->setText(fileName);
        QCOMPARE(validationMessage(item), message);
    }

    // The frame names its messages after its group box; a copy changed through the gear
    // button never changes the caption.
    void pictureChecksTheFrameNotTheItemCaption()
    {
        QWidget owner;
        TInputImage item;
        item.SetCaption(QStringLiteral("写真"));
        item.CreateFrame(&owner, QStringLiteral("Frame0"));
        item.SetCaption(QStringLiteral("別名"));
        // The message uses the group box title 写真 set at CreateFrame, not the caption changed
        // afterwards.
        QCOMPARE(validationMessage(item), QStringLiteral("写真の画像ファイルの場所が指定されていません。"));
    }
};

// Runs with a full GUI application, because the tests create widgets.
QTEST_MAIN(TestDateComboImageItems)
#include "tst_datecomboimageitems.moc"

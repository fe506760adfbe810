/*
 * Tests THtmlFileMaker::MakeHtml, which builds a page from a template by replacing each tag of the
 * form <#p name=...> with the text of the output of that name, and THtmlFileMaker::GetTagParam,
 * which picks a parameter value out of a tag's fields. The page rows all run over the one shared
 * map from outputs() and compare the whole page, so line-break handling, tag parsing, percent
 * decoding and U+FEFF handling are each pinned by a template and its expected result. The error
 * rows check the exact exception text, including the byte position or line number. The
 * longest-line tests fix the line-length limit. The saved-page test passes the made page on to
 * TFileUtility::SaveStringToFile and compares the bytes on disk.
 */
#include "common/Tfileutility.h"
#include "items/TInputDataMap.h"
#include "platform/runtime/Exception.h"
#include "project/THtmlFileMaker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Wraps the text in a TOutputData with two empty strings and files it under name through
// InsertOutputData, so each row only has to state a name and its replacement.
void add(TOutputDataMap &map, const QString &name, const QString &text)
{
    InsertOutputData(map, name, std::make_unique<TOutputData>(text, QString(), QString()));
}

// The outputs every page case below is made over.
const TOutputDataMap &outputs()
{
    // The lambda runs once, on first use, so every data row shares one map; the returned reference
    // stays valid until the program ends.
    static const std::unique_ptr<TOutputDataMap> map = [] {
        auto result = std::make_unique<TOutputDataMap>();
        TOutputDataMap &m = *result;
        add(m, "x", "X");
        add(m, "y", "Y");
        // "A B" and "A" together show whether a blank inside a name is kept (AB) or ends the name
        // at A (single A).
        add(m, "A B", "AB");
        add(m, "A", "single A");
        add(m, "a=b", "EQ");
        add(m, "100%", "PCT");
        // A name holding a tab shows that a tab does not split fields the way a blank does.
        add(m, "x\tq", "TAB");
        add(m, QString::fromUtf8("日本"), "JP");
        // A replacement that itself looks like a tag shows that replaced text is not scanned
        // again.
        add(m, "tag", "<#p name=x>");
        add(m, "lines", "one\ntwo");
        // This key is only reached through the percent bytes of row "U+FEFF in percent bytes", so
        // a leading U+FEFF must survive decoding.
        add(m, u"\uFEFFx"_qs, "FEFF X");
        add(m, "feff", u"\uFEFFv"_qs);
        return result;
    }();
    return *map;
}

// Mixes CR, LF and CR LF breaks, a quoted upper-case tag, an escaped "<<#p", a percent-encoded
// name and a non-p tag whose quoted value holds ">", all on lines that also carry characters the
// code pages map differently.
const QString FixtureTemplate = u"<p class=\"t\"><#p name=title></p>\r"
                                u"<#P NAME=\"body text\">\n"
                                u"a < b, <<#p name=title> ～〜‖∥−－¢￠£￡¬￢—―\r\n"
                                u"<# p id=1 name=%E2%98%95 class='x y'><#comment a=\"1 > 0\">☕😀한é①\n"_qs;
// Each line ends in CR LF, even where the template line ended in a lone CR or LF, while the LF
// inside the body text replacement stays a bare LF.
const QString FixturePage = u"<p class=\"t\">お茶☕の時間 &amp; more</p>\r\n"
                            u"😀line1\nline2 〜\r\n"
                            u"a <b, <<#p name=title> ～〜‖∥−－¢￠£￡¬￢—―\r\n"
                            u"熱い￠☕😀한é①\r\n"_qs;

// %1 is the 1-based byte position of the % within its own field; "<#p name=x%>" has the field
// "name=x%", whose % is byte 7.
const QString DecodeLength = QStringLiteral("URL 表記用エンコード（%XX）文字列のエラー：位置 - %1");
const QString DecodeChar = QStringLiteral("URL 表記エンコードでは許されない文字 (%1)：位置 - %2");
// %1 is the 1-based number of the line that is too long.
const QString LineTooLong = QStringLiteral("%1 行で 行が長すぎます");

} // namespace

class TestHtmlFileMaker : public QObject
{
    Q_OBJECT

private slots:
    void page_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("page");

        // Line breaks
        QTest::newRow("empty template") << "" << "";
        // Each line gets CR LF, including the last one, which had no break in the template.
        QTest::newRow("LF only") << "a\nb" << "a\r\nb\r\n";
        QTest::newRow("lone CR") << "a\rb\r" << "a\r\nb\r\n";
        QTest::newRow("CR LF kept, no second at the end") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("empty lines kept") << "\n\na" << "\r\n\r\na\r\n";
        // The characters after the NUL never reach the page, and the text before it still gets its
        // CR LF.
        QTest::newRow("NUL ends the text") << QString::fromLatin1("ab\0cd", 5) << "ab\r\n";

        // Where a tag starts
        QTest::newRow("tag") << "<#p name=x>" << "X\r\n";
        QTest::newRow("tag and name in upper case") << "<#P NAME=x>" << "X\r\n";
        QTest::newRow("blank before #") << "< #p name=x>" << "X\r\n";
        QTest::newRow("blanks after #") << "<#  p name=x>" << "X\r\n";
        QTest::newRow("line break inside a tag") << "<#p\nname=x>" << "X\r\n";
        QTest::newRow("tag within text") << "a<#p name=x>b\nc" << "aXb\r\nc\r\n";
        QTest::newRow("blanks after > are copied") << "<#p name=x>  y" << "X  y\r\n";
        QTest::newRow("<< hides the tag") << "<<#p name=x>" << "<<#p name=x>\r\n";
        QTest::newRow("< blank < hides the tag") << "< <#p name=x>" << "<<#p name=x>\r\n";
        // The blank after "<" is dropped because "< #p" may still start a tag; "a < b" gives "a
        // <b".
        QTest::newRow("a < b loses the blank") << "a < b" << "a <b\r\n";
        QTest::newRow("< at a line end joins the next line") << "a <\nb c" << "a <b c\r\n";
        // When the template ends right after "<", no CR LF is added to the page.
        QTest::newRow("< at the end of the template") << "a <" << "a <";
        QTest::newRow("HTML tags are copied") << "<p class=\"x\">t</p>" << "<p class=\"x\">t</p>\r\n";

        // Tag names
        QTest::newRow("no parameters") << "[<#p>]" << "[]\r\n";
        QTest::newRow("other parameter only") << "[<#p id=x>]" << "[]\r\n";
        QTest::newRow("first name wins") << "<#p name=x name=y>" << "X\r\n";
        QTest::newRow("other tag vanishes") << "[<#q name=x>]" << "[]\r\n";
        QTest::newRow("p1 is not p") << "[<#p1 name=x>]" << "[]\r\n";
        QTest::newRow("p- is p") << "<#p-x name=x>" << "X\r\n";
        QTest::newRow("name looked up exactly") << "[<#p name=X>]" << "[]\r\n";
        // The ">" right after "#" does not close the tag; the tag runs on to the ">" before d, so
        // "b c" disappears with it.
        QTest::newRow("> as the name") << "a<#>b c>d" << "ad\r\n";

        // Tag ends and quotes
        QTest::newRow("> inside double quotes") << "<#p name=x t=\">\">z" << "Xz\r\n";
        QTest::newRow("> inside apostrophes") << "<#p name=x t='>'>z" << "Xz\r\n";
        QTest::newRow("unbalanced apostrophe runs to a later one") << "<#p name=x it's>a'>end" << "Xend\r\n";
        // The open apostrophe swallows the rest of the template, and no line break follows the
        // replacement.
        QTest::newRow("unbalanced apostrophe runs to the end") << "<#p name=x it's>\nmore\n" << "X";
        QTest::newRow("no > on the last line") << "a<#p name=x" << "aX";
        QTest::newRow("template ending in <#") << "abc<#" << "abc";

        // Fields
        QTest::newRow("double quotes group a blank") << "<#p name=\"A B\">" << "AB\r\n";
        QTest::newRow("plus is a blank") << "<#p name=A+B>" << "AB\r\n";
        QTest::newRow("apostrophes do not group") << "<#p name='A B'>" << "single A\r\n";
        QTest::newRow("field starting with a quote") << "<#p \"name=x\"y=1>" << "X\r\n";
        // After the closing quote the "n" is lost, so the field reads "ame=x", there is no name,
        // and nothing is found.
        QTest::newRow("character after a closing quote is lost") << "[<#p a=\"1\"name=x>]" << "[]\r\n";
        QTest::newRow("tab is part of a field") << "<#p name=x\tq>" << "TAB\r\n";
        QTest::newRow("line breaks separate fields") << "<#p id=1\r\nname=y>" << "Y\r\n";

        // Decoding
        QTest::newRow("%41") << "<#p name=%41>" << "single A\r\n";
        QTest::newRow("%3D") << "<#p name=a%3Db>" << "EQ\r\n";
        QTest::newRow("%3d") << "<#p name=a%3db>" << "EQ\r\n";
        // "%%" decodes to a single %, giving the key "100%".
        QTest::newRow("%%") << "<#p name=100%%>" << "PCT\r\n";
        QTest::newRow("non-ASCII name") << QString::fromUtf8("<#p name=日本>") << "JP\r\n";
        QTest::newRow("percent bytes of the ANSI code page") << "<#p name=%E6%97%A5%E6%9C%AC>" << "JP\r\n";

        // Replacements
        QTest::newRow("a tag in a replacement stays") << "<#p name=tag>" << "<#p name=x>\r\n";
        QTest::newRow("line breaks in a replacement stay") << "<#p name=lines>" << "one\ntwo\r\n";

        // U+FEFF is a character wherever it stands
        QTest::newRow("U+FEFF starting the template") << u"\uFEFFa<#p name=x>"_qs << u"\uFEFFaX\r\n"_qs;
        QTest::newRow("U+FEFF starting a replacement") << "<#p name=feff>" << u"\uFEFFv\r\n"_qs;
        // The U+FEFF makes the field name differ from "name", so the tag looks up the empty name,
        // which outputs() lacks.
        QTest::newRow("U+FEFF starting a field belongs to its name") << u"[<#p \uFEFFname=x>]"_qs << "[]\r\n";
        QTest::newRow("U+FEFF in percent bytes") << "<#p name=%EF%BB%BFx>" << "FEFF X\r\n";
    }

    void page()
    {
        QFETCH(QString, html);
        QFETCH(QString, page);
        QCOMPARE(THtmlFileMaker::MakeHtml(outputs(), html), page);
    }

    // A tag with no parameters, one with only another parameter and one with "name=" all look up
    // the empty name, so one map entry under "" answers all three.
    void emptyTagName()
    {
        TOutputDataMap map;
        add(map, "", "nameless");
        QCOMPARE(THtmlFileMaker::MakeHtml(map, "<#p>|<#p id=1>|<#p name=>"), QStringLiteral("nameless|nameless|nameless\r\n"));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("message");

        // "name=x%" puts the lone % at byte 7 of its field.
        QTest::newRow("lone % at the end") << "<#p name=x%>" << DecodeLength.arg(7);
        QTest::newRow("one character after %") << "<#p name=%4>" << DecodeLength.arg(6);
        QTest::newRow("not hexadecimal") << "<#p name=%G1>" << DecodeChar.arg("%G1", "6");
        QTest::newRow("position within its own field") << "<#p id=1 name=ab%zz>" << DecodeChar.arg("%zz", "8");
        QTest::newRow("also in other tags") << "<#q a=%>" << DecodeLength.arg(3);
        // The field is U+FEFF followed by "%4"; U+FEFF takes three UTF-8 bytes, so the % is at
        // byte 4.
        QTest::newRow("U+FEFF counts its three bytes") << u"<#p \uFEFF%4>"_qs << DecodeLength.arg(4);
        // Taken with longestLines, a line of 4094 bytes or more fails while one of 4093 passes.
        QTest::newRow("line of 4094 bytes") << QString(4094, 'a') << LineTooLong.arg(1);
        // 1365 characters of 3 UTF-8 bytes each make 4095 bytes, so the limit counts bytes, not
        // characters.
        QTest::newRow("UTF-8 bytes count") << QString(1365, QChar(0x3042)) << LineTooLong.arg(1);
        // Each "éあa" takes 2+3+1 = 6 bytes; 682 copies give 4092, and two more bytes give 4094.
        QTest::newRow("4094 bytes of one, two and three") << u"éあa"_qs.repeated(682) + u"aa"_qs << LineTooLong.arg(1);
        // Each emoji is a surrogate pair of two UTF-16 units but counts as 4 bytes: 1023 × 4 =
        // 4092, plus 2 gives 4094.
        QTest::newRow("4094 bytes with pairs") << u"😀"_qs.repeated(1023) + u"aa"_qs << LineTooLong.arg(1);
        QTest::newRow("third line") << "a\nb\n" + QString(5000, 'c') + "\nd" << LineTooLong.arg(3);
        QTest::newRow("bad tag before a long line") << "<#p name=%>\n" + QString(5000, 'c') << DecodeLength.arg(6);
        // The unclosed tag runs into the long line, and the long line is what gets reported.
        QTest::newRow("tag reaching into a long line") << "<#p name=%\n" + QString(5000, 'c') + ">" << LineTooLong.arg(2);
        QTest::newRow("long line before a bad tag") << QString(5000, 'c') + "\n<#p name=%>" << LineTooLong.arg(1);
    }

    void errors()
    {
        QFETCH(QString, html);
        QFETCH(QString, message);
        try {
            THtmlFileMaker::MakeHtml(outputs(), html);
            // Reached only when MakeHtml returns normally; an exception skips it and goes on to
            // the message check.
            QFAIL("no exception");
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), message);
        }
    }

    void longestLines_data()
    {
        QTest::addColumn<QString>("line");
        // The 4093-byte rows fit just under the limit: 1364 × 3 = 4092, 682 × 6 + 1 = 4093 and
        // 1023 × 4 + 1 = 4093.
        QTest::newRow("4093 ASCII bytes") << QString(4093, 'a');
        QTest::newRow("4092 bytes in 1364 characters") << QString(1364, QChar(0x3042));
        QTest::newRow("4093 bytes of one, two and three") << u"éあa"_qs.repeated(682) + u"a"_qs;
        QTest::newRow("4093 bytes with pairs") << u"😀"_qs.repeated(1023) + u"a"_qs;
    }

    void longestLines()
    {
        QFETCH(QString, line);
        // Two lines of the longest size show that the limit applies to each line, not to the page
        // as a whole.
        QCOMPARE(THtmlFileMaker::MakeHtml(outputs(), line + "\n" + line), line + "\r\n" + line + "\r\n");
    }

    void tenMegabytesOnOneLine()
    {
        const QString html = QString(10 * 1024 * 1024, 'a') + "<#p name=x>";
        try {
            THtmlFileMaker::MakeHtml(outputs(), html);
            QFAIL("no exception");
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), LineTooLong.arg(1));
        }
    }

    // A template with tags, every kind of line break, the characters Linux and Windows write
    // differently and characters the code pages cannot hold. The page and its saved bytes are
    // those the page maker and the save gave when they made the page in UTF-8 and converted it
    // whole; only a character a code page cannot hold is now a reference instead of "?". Taken
    // many times over, the page crosses the conversion's buffers at many places.
    void savedPageAsBefore_data()
    {
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QByteArray>("bytes");

        // For UTF-8 the expected bytes are simply the page's own UTF-8 form.
        QTest::newRow("UTF-8") << 65001u << FixturePage.toUtf8();
        QTest::newRow("Shift_JIS") << 932u << QByteArray::fromHex(
            "3c7020636c6173733d2274223e82a892832623393734393b82cc8e9e8ad42026616d703b206d6f72653c2f703e0d0a"
            "26233132383531323b6c696e65310a6c696e65322081600d0a61203c622c203c3c2370206e616d653d7469746c653e20"
            "8160816081618161817c817c819181918192819281ca81ca815c815c0d0a944d82a281912623393734393b26233132"
            "383531323b262335343632303b26233233333b87400d0a");
        QTest::newRow("EUC-JP") << 20932u << QByteArray::fromHex(
            "3c7020636c6173733d2274223ea4aac3e32623393734393ba4cebbfeb4d62026616d703b206d6f72653c2f703e0d0a"
            "26233132383531323b6c696e65310a6c696e653220a1c10d0a61203c622c203c3c2370206e616d653d7469746c653e20"
            "a1c1a1c1a1c2a1c2a1dda1dda1f1a1f1a1f2a1f2a2cca2cca1bda1bd0d0ac7aea4a4a1f12623393734393b262331323835"
            "31323b262335343632303b8fabb1ada10d0a");
    }

    void savedPageAsBefore()
    {
        QFETCH(uint, codePage);
        QFETCH(QByteArray, bytes);
        TOutputDataMap map;
        add(map, "title", u"お茶☕の時間 &amp; more"_qs);
        add(map, "body text", u"😀line1\nline2 〜"_qs);
        add(map, u"☕"_qs, u"熱い￠"_qs);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.html");
        // Both passes write to the same path, so the second save replaces the file written by the
        // first.
        for (const int times : {1, 4000}) {
            const QString page = THtmlFileMaker::MakeHtml(map, FixtureTemplate.repeated(times));
            QCOMPARE(page, FixturePage.repeated(times));
            TFileUtility::SaveStringToFile(path, page, codePage, CodePage::Unmappable::CharacterReference);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes.repeated(times));
        }
    }

    void getTagParam_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("value");

        QTest::newRow("mixed case") << QStringList({"NaMe=v"}) << "v";
        QTest::newRow("first wins") << QStringList({"id=1", "name=a", "name=b"}) << "a";
        // Only the first "=" separates name from value, so the value keeps any later "=".
        QTest::newRow("value holds =") << QStringList({"name=a=b"}) << "a=b";
        QTest::newRow("no =") << QStringList({"name"}) << "";
        QTest::newRow("absent") << QStringList({"id=1"}) << "";
        // Full-width letters are not matched to "name", so case is ignored only for ASCII letters.
        QTest::newRow("only ASCII case is ignored") << QStringList({QString::fromUtf8("ｎａｍｅ=v")}) << "";
    }

    void getTagParam()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, value);
        QCOMPARE(THtmlFileMaker::GetTagParam(params, "name"), value);
    }
};

// Runs the tests without a GUI application, since no widgets are created here.
QTEST_GUILESS_MAIN(TestHtmlFileMaker)
#include "tst_htmlfilemaker.moc"

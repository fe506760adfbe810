/*
 * Checks CodePage conversion between QString and bytes, and the BOM-aware text file helpers.
 * pairsReachOneCharacter requires two Unicode forms of one symbol to give the same bytes in both
 * ShiftJis and EucJp. conversion turns a Japanese sentence and edge cases into bytes through
 * numbered code pages and converts back only when no '?' stood in for a character. The remaining
 * slots cover invalid input bytes, unsupported code page numbers, and the detection and
 * re-encoding of text file encodings.
 */
#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    // Linux input methods and Windows give different characters for these; both must reach
    // the one character that Japanese Windows shows in each code page.
    void pairsReachOneCharacter_data()
    {
        QTest::addColumn<QString>("jisForm");
        QTest::addColumn<QString>("windowsForm");
        QTest::addColumn<QByteArray>("cp932");
        QTest::addColumn<QByteArray>("eucjp");

        // Each row gives both Unicode forms and the bytes both must produce in each code page;
        // only the direction from Unicode is checked.
        QTest::newRow("wave dash") << u"\u301C"_qs << u"\uFF5E"_qs << QByteArray("\x81\x60") << QByteArray("\xA1\xC1");
        QTest::newRow("double vertical line") << u"\u2016"_qs << u"\u2225"_qs << QByteArray("\x81\x61") << QByteArray("\xA1\xC2");
        QTest::newRow("minus") << u"\u2212"_qs << u"\uFF0D"_qs << QByteArray("\x81\x7C") << QByteArray("\xA1\xDD");
        QTest::newRow("cent") << u"\u00A2"_qs << u"\uFFE0"_qs << QByteArray("\x81\x91") << QByteArray("\xA1\xF1");
        QTest::newRow("pound") << u"\u00A3"_qs << u"\uFFE1"_qs << QByteArray("\x81\x92") << QByteArray("\xA1\xF2");
        QTest::newRow("not sign") << u"\u00AC"_qs << u"\uFFE2"_qs << QByteArray("\x81\xCA") << QByteArray("\xA2\xCC");
        QTest::newRow("dash") << u"\u2014"_qs << u"\u2015"_qs << QByteArray("\x81\x5C") << QByteArray("\xA1\xBD");
    }

    void pairsReachOneCharacter()
    {
        QFETCH(QString, jisForm);
        QFETCH(QString, windowsForm);
        QFETCH(QByteArray, cp932);
        QFETCH(QByteArray, eucjp);

        QCOMPARE(CodePage::FromUnicode(jisForm, CodePage::ShiftJis), cp932);
        QCOMPARE(CodePage::FromUnicode(windowsForm, CodePage::ShiftJis), cp932);
        QCOMPARE(CodePage::FromUnicode(jisForm, CodePage::EucJp), eucjp);
        QCOMPARE(CodePage::FromUnicode(windowsForm, CodePage::EucJp), eucjp);
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("text");
        // The code page is passed as a plain number here, while pairsReachOneCharacter uses the
        // named CodePage constants.
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QByteArray>("bytes");

        const QString japanese = u"日本語テキスト"_qs;
        QTest::newRow("utf-8") << japanese << 65001u << japanese.toUtf8();
        QTest::newRow("932") << japanese << 932u << QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67");
        QTest::newRow("20932") << japanese << 20932u << QByteArray("\xC6\xFC\xCB\xDC\xB8\xEC\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8");
        // Backslash and tilde must come out as the very same single bytes.
        QTest::newRow("932 backslash stays") << u"C:\\a~"_qs << 932u << QByteArray("C:\\a~");
        QTest::newRow("932 half-width kana") << u"ｱ"_qs << 932u << QByteArray("\xB1");
        // Each character the code page lacks becomes one '?', the emoji included, although it
        // takes two UTF-16 units in the QString.
        QTest::newRow("932 unmappable") << u"a한b😀c"_qs << 932u << QByteArray("a?b?c");
        QTest::newRow("20932 unmappable") << u"a한b😀c"_qs << 20932u << QByteArray("a?b?c");
        QTest::newRow("932 NEC special") << u"①"_qs << 932u << QByteArray("\x87\x40");
        QTest::newRow("20932 NEC special") << u"①"_qs << 20932u << QByteArray("\xAD\xA1");
        // A null QString must give empty bytes, not an error.
        QTest::newRow("empty") << QString() << 932u << QByteArray();
    }

    void conversion()
    {
        QFETCH(QString, text);
        QFETCH(uint, codePage);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CodePage::FromUnicode(text, codePage), bytes);
        // Rows where a character became '?' cannot convert back to the same text, so ToUnicode is
        // checked only when neither side holds one.
        if (!text.contains(u'?') && !bytes.contains('?'))
            QCOMPARE(CodePage::ToUnicode(bytes, codePage), text);
    }

    // Each bad lead byte becomes exactly one U+FFFD, and the blank after the first one is kept as
    // its own character rather than swallowed with it.
    void invalidBytesBecomeReplacementCharacters()
    {
        // A lone lead byte in the middle and a cut-off one at the end.
        QCOMPARE(CodePage::ToUnicode(QByteArray("a\x81" "\x20" "b\x82"), CodePage::ShiftJis),
                 u"a\uFFFD b\uFFFD"_qs);
    }

    void unknownCodePageThrows()
    {
        // Each direction must throw Exception for a code page number it does not support.
        QVERIFY_THROWS_EXCEPTION(Exception, CodePage::FromUnicode(u"a"_qs, 65535));
        QVERIFY_THROWS_EXCEPTION(Exception, CodePage::ToUnicode("a", 1252));
    }

    void textFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");

        const QString text = u"[見出し]\r\nキー=値"_qs;
        // The little-endian body is the QString's UTF-16 code units as stored in memory, two bytes
        // per unit.
        QTest::newRow("utf-16 le bom") << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
                                       << text << int(TextFileEncoding::Utf16Le);
        // The big-endian body is built by hand, high byte first for each UTF-16 code unit.
        QByteArray be;
        for (QChar c : text) {
            be.append(char(c.unicode() >> 8));
            be.append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("utf-16 be bom") << QByteArray("\xFE\xFF") + be << text << int(TextFileEncoding::Utf16Be);
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text << int(TextFileEncoding::Utf8Bom);
        // Without a BOM, both the UTF-8 bytes and the 932 bytes must decode to the same text and
        // both report Ansi.
        QTest::newRow("utf-8 without bom") << text.toUtf8() << text << int(TextFileEncoding::Ansi);
        QTest::newRow("cp932 without bom") << CodePage::FromUnicode(text, 932) << text << int(TextFileEncoding::Ansi);
        QTest::newRow("empty") << QByteArray() << QString() << int(TextFileEncoding::Ansi);
    }

    void textFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);

        // Utf8Bom is a start value that only one row expects, so for the others the encoding check
        // proves DecodeTextFile writes through the pointer.
        TextFileEncoding found = TextFileEncoding::Utf8Bom;
        QCOMPARE(DecodeTextFile(bytes, &found), text);
        QCOMPARE(int(found), encoding);
        // A BOM file is written back as it was; a BOM-less one in the system code page.
        const QByteArray written = EncodeTextFile(text, found);
        // The Ansi expectation is text.toUtf8(), so the test takes the system code page to be
        // UTF-8; the cp932 row is therefore not written back byte for byte.
        if (found == TextFileEncoding::Ansi)
            QCOMPARE(written, text.toUtf8());
        else
            QCOMPARE(written, bytes);
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"

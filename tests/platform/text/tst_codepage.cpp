/*
 * Checks CodePage conversions between QString and the code pages 932 (CodePage::ShiftJis), 20932
 * (EUC-JP) and 65001 (UTF-8), and checks DecodeTextFile and EncodeTextFile on text files. For a
 * character the code page lacks, FromUnicode writes either '?' or a numeric character reference.
 * The tests fix that both modes agree on what the code page holds, that a surrogate pair counts as
 * one character and a lone surrogate becomes '?', and that the callback form, which hands the
 * output over in pieces, joins to the same bytes as the one-shot form. ToUnicode is checked by
 * round trips and on broken input, and unknown code pages throw Exception.
 */
#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    // Linux input methods and Windows give different characters for these; both must reach
    // the one character that Japanese Windows shows in each code page.
    void pairsReachOneCharacter_data()
    {
        // Each row gives two Unicode forms of one character and the bytes that both forms must
        // become in each code page.
        QTest::addColumn<QString>("jisForm");
        QTest::addColumn<QString>("windowsForm");
        QTest::addColumn<QByteArray>("cp932");
        QTest::addColumn<QByteArray>("eucjp");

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

        // Pages write what the code page holds as ever: only other characters become references.
        for (const auto unmappable : {CodePage::Unmappable::QuestionMark, CodePage::Unmappable::CharacterReference}) {
            QCOMPARE(CodePage::FromUnicode(jisForm, CodePage::ShiftJis, unmappable), cp932);
            QCOMPARE(CodePage::FromUnicode(windowsForm, CodePage::ShiftJis, unmappable), cp932);
            QCOMPARE(CodePage::FromUnicode(jisForm, CodePage::EucJp, unmappable), eucjp);
            QCOMPARE(CodePage::FromUnicode(windowsForm, CodePage::EucJp, unmappable), eucjp);
        }
    }

    // In a page a character the code page cannot hold becomes a numeric character reference
    // with its code point, so the browser shows what the preview showed.
    void characterReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QByteArray>("bytes");

        // ☕ is one UTF-16 unit that neither code page holds, so it becomes its decimal code point
        // 9749, while the two kanji before it stay as code-page bytes.
        QTest::newRow("932 coffee") << u"お茶☕"_qs << 932u << QByteArray("\x82\xA8\x92\x83&#9749;");
        QTest::newRow("20932 coffee") << u"お茶☕"_qs << 20932u << QByteArray("\xA4\xAA\xC3\xE3&#9749;");
        // 😀 is two units in the QString but one code point, 128512, so it yields a single
        // reference rather than two.
        QTest::newRow("932 emoji is one reference") << u"a😀b"_qs << 932u << QByteArray("a&#128512;b");
        QTest::newRow("20932 emoji is one reference") << u"a😀b"_qs << 20932u << QByteArray("a&#128512;b");
        // Of these three, only the Hangul syllable and é are missing from 932; the circled digit ①
        // has bytes of its own.
        QTest::newRow("932 outside JIS") << u"한é①"_qs << 932u << QByteArray("&#54620;&#233;\x87\x40");
        // JIS X 0212, which EUC-JP holds and Shift_JIS does not.
        QTest::newRow("20932 outside JIS") << u"한é①"_qs << 20932u << QByteArray("&#54620;\x8F\xAB\xB1\xAD\xA1");
        // U+FEFF is kept as text and written as reference 65279, not dropped.
        QTest::newRow("932 U+FEFF") << u"a\uFEFF"_qs << 932u << QByteArray("a&#65279;");
        // A lone surrogate has no code point to reference, so it becomes '?' even in reference
        // mode, and the real '?' before it stays '?'.
        QTest::newRow("20932 question mark and lone surrogate")
            << u"?"_qs + QChar(0xD83D) + u"x"_qs << 20932u << QByteArray("??x");
        QTest::newRow("932 run of references") << u"☕☕😀😀한"_qs << 932u
                                               << QByteArray("&#9749;&#9749;&#128512;&#128512;&#54620;");
        // Lone low and high surrogates at the start, between references and at the very end each
        // become one '?' without disturbing the references beside them.
        QTest::newRow("932 lone surrogates among references")
            << QChar(0xDE00) + u"☕"_qs + QChar(0xD83D) + u"☕"_qs + QChar(0xD83D) << 932u << QByteArray("?&#9749;?&#9749;?");
        // The lone high surrogate does not take the high unit that follows it; that unit still
        // pairs with its own low unit into 128512.
        QTest::newRow("20932 pair after a lone high surrogate") << QChar(0xD83D) + u"😀"_qs << 20932u
                                                                 << QByteArray("?&#128512;");
        QTest::newRow("932 largest code point") << u"􏿿"_qs << 932u << QByteArray("&#1114111;");
        // UTF-8 holds every code point, so no reference is written and the bytes are plain UTF-8.
        QTest::newRow("utf-8 unchanged") << u"☕😀"_qs << 65001u << QByteArray("\xE2\x98\x95\xF0\x9F\x98\x80");
    }

    void characterReferences()
    {
        QFETCH(QString, text);
        QFETCH(uint, codePage);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CodePage::FromUnicode(text, codePage, CodePage::Unmappable::CharacterReference), bytes);
    }

    // Long texts are converted piece by piece; no character may suffer where one piece ends.
    void longTexts_data()
    {
        QTest::addColumn<int>("prefix");   // that many "x" before the tail
        QTest::addColumn<QString>("tail");
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QByteArray>("tailBytes");

        // Prefixes of 65533, 65535 and 65536 units put the first tail just before, across and just
        // after the 65536-unit mark, and the doubled tail moves the second copy further on.
        for (int prefix : {65533, 65535, 65536}) {
            QTest::addRow("utf-8 pair at %d", prefix) << prefix << u"😀あ"_qs << 65001u << QByteArray("\xF0\x9F\x98\x80\xE3\x81\x82");
            QTest::addRow("932 references at %d", prefix) << prefix << u"☕😀"_qs << 932u << QByteArray("&#9749;&#128512;");
            QTest::addRow("932 two bytes at %d", prefix) << prefix << u"あい"_qs << 932u << QByteArray("\x82\xA0\x82\xA2");
            QTest::addRow("20932 three bytes at %d", prefix) << prefix << u"éé"_qs << 20932u << QByteArray("\x8F\xAB\xB1\x8F\xAB\xB1");
        }
    }

    void longTexts()
    {
        QFETCH(int, prefix);
        QFETCH(QString, tail);
        QFETCH(uint, codePage);
        QFETCH(QByteArray, tailBytes);
        const QString text = QString(prefix, u'x') + tail + tail;
        const QByteArray bytes = QByteArray(prefix, 'x') + tailBytes + tailBytes;
        QCOMPARE(CodePage::FromUnicode(text, codePage, CodePage::Unmappable::CharacterReference), bytes);

        QByteArray written;
        int pieces = 0;
        // The callback form must hand over the same bytes in order, only split; pieces > 1 shows
        // that a split really happened.
        CodePage::FromUnicode(text, codePage, CodePage::Unmappable::CharacterReference, [&](QByteArrayView piece) {
            written.append(piece);
            ++pieces;
        });
        QCOMPARE(written, bytes);
        QVERIFY(pieces > 1);
    }

    // A long text of a short pattern: each piece the conversion takes ends at another place in
    // the pattern, between the units of a pair, in a run of references, after a lone surrogate.
    void patternsAcrossPieces_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<int>("unmappable");
        QTest::addColumn<QByteArray>("patternBytes");

        const auto references = int(CodePage::Unmappable::CharacterReference);
        const auto questionMarks = int(CodePage::Unmappable::QuestionMark);
        QTest::newRow("932 references") << u"a☕😀あ"_qs << 932u << references << QByteArray("a&#9749;&#128512;\x82\xA0");
        QTest::newRow("20932 references") << u"a☕😀あ"_qs << 20932u << references << QByteArray("a&#9749;&#128512;\xA4\xA2");
        QTest::newRow("932 question marks") << u"a☕😀あ"_qs << 932u << questionMarks << QByteArray("a??\x82\xA0");
        QTest::newRow("932 run of pairs") << u"😀😀😀〜"_qs << 932u << references
                                          << QByteArray("&#128512;&#128512;&#128512;\x81\x60");
        QTest::newRow("20932 lone surrogate and three bytes") << QChar(0xD83D) + u"é한"_qs << 20932u << references
                                                               << QByteArray("?\x8F\xAB\xB1&#54620;");
    }

    void patternsAcrossPieces()
    {
        QFETCH(QString, pattern);
        QFETCH(uint, codePage);
        QFETCH(int, unmappable);
        QFETCH(QByteArray, patternBytes);
        // Over 200,000 units: a dozen pieces and more of text and of output, whatever their size.
        const int repeats = 200001 / int(pattern.size());
        const QString text = pattern.repeated(repeats);
        const QByteArray bytes = patternBytes.repeated(repeats);
        const auto mode = CodePage::Unmappable(unmappable);

        QByteArray written;
        int pieces = 0;
        CodePage::FromUnicode(text, codePage, mode, [&](QByteArrayView piece) {
            written.append(piece);
            ++pieces;
        });
        QCOMPARE(written, bytes);
        QVERIFY(pieces > 1);
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QByteArray>("bytes");

        const QString japanese = u"日本語テキスト"_qs;
        QTest::newRow("utf-8") << japanese << 65001u << japanese.toUtf8();
        QTest::newRow("932") << japanese << 932u << QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67");
        QTest::newRow("20932") << japanese << 20932u << QByteArray("\xC6\xFC\xCB\xDC\xB8\xEC\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8");
        // In 932, backslash and tilde keep their ASCII bytes rather than turning into other
        // characters.
        QTest::newRow("932 backslash stays") << u"C:\\a~"_qs << 932u << QByteArray("C:\\a~");
        // A half-width katakana takes a single byte in 932.
        QTest::newRow("932 half-width kana") << u"ｱ"_qs << 932u << QByteArray("\xB1");
        // Without a mode argument FromUnicode writes '?', one per character; the surrogate pair of
        // 😀 gives a single '?'.
        QTest::newRow("932 unmappable") << u"a한b😀c"_qs << 932u << QByteArray("a?b?c");
        QTest::newRow("20932 unmappable") << u"a한b😀c"_qs << 20932u << QByteArray("a?b?c");
        QTest::newRow("932 NEC special") << u"①"_qs << 932u << QByteArray("\x87\x40");
        QTest::newRow("20932 NEC special") << u"①"_qs << 20932u << QByteArray("\xAD\xA1");
        // A leading U+FEFF is encoded as text, not dropped. The literal is split so the escape
        // stops before 'a', which is itself a hex digit.
        QTest::newRow("utf-8 leading U+FEFF is text") << u"\uFEFFa"_qs << 65001u << QByteArray("\xEF\xBB\xBF" "a");
        // An empty QString gives an empty QByteArray and converts back to an empty string.
        QTest::newRow("empty") << QString() << 932u << QByteArray();
    }

    void conversion()
    {
        QFETCH(QString, text);
        QFETCH(uint, codePage);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CodePage::FromUnicode(text, codePage), bytes);
        // The round trip is skipped where '?' appears, since a character written as '?' cannot be
        // told from a real one on the way back.
        if (!text.contains(u'?') && !bytes.contains('?'))
            QCOMPARE(CodePage::ToUnicode(bytes, codePage), text);
    }

    // ToUnicode turns a lead byte without a valid second byte into one U+FFFD and goes on, so the
    // space after the lone lead byte is kept. The literal is split so that " " and "b" are not
    // read as more hex digits.
    void invalidBytesBecomeReplacementCharacters()
    {
        // A lone lead byte in the middle and a cut-off one at the end.
        QCOMPARE(CodePage::ToUnicode(QByteArray("a\x81" "\x20" "b\x82"), CodePage::ShiftJis),
                 u"a\uFFFD b\uFFFD"_qs);
    }

    // Both directions throw Exception for a code page they do not handle, 65535 and 1252 here.
    void unknownCodePageThrows()
    {
        QVERIFY_THROWS_EXCEPTION(Exception, CodePage::FromUnicode(u"a"_qs, 65535));
        QVERIFY_THROWS_EXCEPTION(Exception, CodePage::ToUnicode("a", 1252));
    }

    void textFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");

        const QString text = u"[見出し]\r\nキー=値"_qs;
        // The little-endian row takes the QString's UTF-16 units as raw bytes; text.size() * 2 is
        // their length in bytes.
        QTest::newRow("utf-16 le bom") << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
                                       << text << int(TextFileEncoding::Utf16Le);
        QByteArray be;
        // The big-endian bytes are built by hand, high byte first, for each UTF-16 unit.
        for (QChar c : text) {
            be.append(char(c.unicode() >> 8));
            be.append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("utf-16 be bom") << QByteArray("\xFE\xFF") + be << text << int(TextFileEncoding::Utf16Be);
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text << int(TextFileEncoding::Utf8Bom);
        // A file without a BOM is reported as Ansi whether its bytes are UTF-8 or 932; both decode
        // to the same text.
        QTest::newRow("utf-8 without bom") << text.toUtf8() << text << int(TextFileEncoding::Ansi);
        QTest::newRow("cp932 without bom") << CodePage::FromUnicode(text, 932) << text << int(TextFileEncoding::Ansi);
        QTest::newRow("empty") << QByteArray() << QString() << int(TextFileEncoding::Ansi);
        // Only the file's own BOM is a mark; a U+FEFF after it is text.
        QTest::newRow("utf-8 bom, then U+FEFF") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << u"\uFEFFa"_qs
                                                << int(TextFileEncoding::Utf8Bom);
        // The length 6 is given because the data holds a zero byte, which would otherwise end the
        // literal.
        QTest::newRow("utf-16 le bom, then U+FEFF") << QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6) << u"\uFEFFa"_qs
                                                    << int(TextFileEncoding::Utf16Le);
        QTest::newRow("utf-16 be bom, then U+FEFF") << QByteArray("\xFE\xFF\xFE\xFF\0a", 6) << u"\uFEFFa"_qs
                                                    << int(TextFileEncoding::Utf16Be);
    }

    void textFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);

        // Starts at a value other than Ansi, so the rows without a BOM prove that DecodeTextFile
        // sets Ansi rather than leaving the variable untouched.
        TextFileEncoding found = TextFileEncoding::Utf8Bom;
        QCOMPARE(DecodeTextFile(bytes, &found), text);
        QCOMPARE(int(found), encoding);
        // A BOM file is written back as it was; a BOM-less one in the system code page.
        const QByteArray written = EncodeTextFile(text, found);
        // For Ansi the expected bytes are text.toUtf8(), so the 932 row is not written back as the
        // bytes it was read from.
        if (found == TextFileEncoding::Ansi)
            QCOMPARE(written, text.toUtf8());
        else
            QCOMPARE(written, bytes);
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"

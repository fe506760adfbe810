/*
 * Exercises TMemIniFile, an in-memory INI store, through Qt Test slots, many of them data-driven:
 * a *_data slot builds a table of rows and its partner slot fetches one row at a time. Text cases
 * go through fromText, which fills a pathless store by SetText, then compare what it reads or
 * renders with GetText. File cases write raw bytes into a QTemporaryDir with writeAll, open the
 * store on that path, and inspect what UpdateFile leaves behind with readAll. Together they pin
 * down parsing rules, case-insensitive lookup, write order and CR LF output, encodings and BOMs,
 * thrown exceptions, and rejected writes that leave the text unchanged.
 */
#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a store from text alone, with no file path, and returns it by value so a test can call
// Read methods straight on the temporary, as readString does.
TMemIniFile fromText(const QString &text)
{
    TMemIniFile ini;
    ini.SetText(text);
    return ini;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields a marker no expected content equals, so a comparison
    // against encoded text fails rather than seeing an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns only from this void helper on failure; the failure is recorded for the
    // running test, but the caller carries on with its later checks.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each private slot is a test; Qt Test runs a slot named X_data first and then runs X once per row
// it added.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives INI text, the names to look up and what ReadString must return, with
    // "<default>" meaning the fallback readString passes when nothing is found.
    void readString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << "[S]\nK=v" << "S" << "K" << "v";
        QTest::newRow("section name ignores case") << "[InputItem]\nCount=3" << "INPUTITEM" << "Count" << "3";
        QTest::newRow("key ignores case") << "[S]\nCOUNT=3" << "S" << "count" << "3";
        QTest::newRow("japanese names ignore nothing else") << "[項目]\n名前=値" << "項目" << "名前" << "値";
        // Spaces and tabs around the key and the value are dropped but inner spaces stay, so "  K
        // =  v w  \t" reads as key K with value "v w".
        QTest::newRow("value and key trimmed") << "[S]\n  K  =  v w  \t" << "S" << "K" << "v w";
        QTest::newRow("section name trimmed") << "  [  S  ]  \nK=v" << "S" << "K" << "v";
        QTest::newRow("split at first equals") << "[S]\nK=a=b" << "S" << "K" << "a=b";
        QTest::newRow("empty value is a value") << "[S]\nK=" << "S" << "K" << "";
        QTest::newRow("last duplicate key wins") << "[S]\nK=1\nK=2" << "S" << "K" << "2";
        // A later section spelled [s] matches S, so its K=2 is what a lookup of S finds.
        QTest::newRow("last duplicate section wins") << "[S]\nK=1\n[T]\n[s]\nK=2" << "S" << "K" << "2";
        // Once a later section with the same name exists, keys of the earlier one are no longer
        // found, even when the later section lacks them.
        QTest::newRow("duplicate section without the key") << "[S]\nK=1\n[S]\nL=2" << "S" << "K" << "<default>";
        QTest::newRow("comment skipped") << "[S]\n;K=1" << "S" << "K" << "<default>";
        QTest::newRow("comment after blanks skipped") << "[S]\n   ;K=1" << "S" << "K" << "<default>";
        // Lines above the first section header belong to no section and are never looked up.
        QTest::newRow("key before any section ignored") << "K=1\n[S]" << "S" << "K" << "<default>";
        QTest::newRow("missing section") << "[S]\nK=1" << "T" << "K" << "<default>";
        QTest::newRow("missing key") << "[S]\nK=1" << "S" << "L" << "<default>";
        QTest::newRow("CR LF lines") << "[S]\r\nK=v\r\nL=w\r\n" << "S" << "L" << "w";
        // A lone CR also ends a line, so all three break styles parse to the same lines.
        QTest::newRow("CR-only lines") << "[S]\rK=v\rL=w" << "S" << "L" << "w";
        QTest::newRow("line without equals is no key") << "[S]\nK" << "S" << "K" << "<default>";
        // "[T" lacks its closing bracket, so it is neither a header nor a key line, and K=v below
        // it still belongs to S.
        QTest::newRow("unclosed bracket is a line") << "[S]\n[T\nK=v" << "S" << "K" << "v";
        QTest::newRow("empty file") << "" << "S" << "K" << "<default>";
        QTest::newRow("not an ini file") << "<html><body>hello</body></html>" << "S" << "K" << "<default>";
    }

    void readString()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(fromText(text).ReadString(section, key, QStringLiteral("<default>")), expected);
    }

    // Each row is the text after K=, the ReadInteger result with default -7, and ReadBool results
    // with defaults false and true; -7 together with false and true marks a value that does not
    // parse as an integer.
    void readIntegerAndBool_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolWithFalseDefault");
        QTest::addColumn<bool>("boolWithTrueDefault");

        QTest::newRow("0") << "0" << 0 << false << false;
        QTest::newRow("1") << "1" << 1 << true << true;
        QTest::newRow("2") << "2" << 2 << true << true;
        QTest::newRow("-1") << "-1" << -1 << true << true;
        QTest::newRow("0x hex") << "0x10" << 16 << true << true;
        QTest::newRow("0X hex") << "0X1f" << 31 << true << true;
        QTest::newRow("dollar hex") << "$10" << 16 << true << true;
        // Per these rows, ReadBool is true exactly for values that parse as a nonzero integer and
        // false for 0; anything unparsable, even the word true, yields the bool default.
        QTest::newRow("true reads as default") << "true" << -7 << false << true;
        QTest::newRow("text reads as default") << "abc" << -7 << false << true;
        QTest::newRow("fraction reads as default") << "1.5" << -7 << false << true;
        // 2147483648 is one past the largest 32-bit int, so it reads as unparsable instead of
        // wrapping round.
        QTest::newRow("out of range reads as default") << "2147483648" << -7 << false << true;
        QTest::newRow("empty reads as default") << "" << -7 << false << true;
    }

    void readIntegerAndBool()
    {
        QFETCH(QString, value);
        QFETCH(int, integer);
        QFETCH(bool, boolWithFalseDefault);
        QFETCH(bool, boolWithTrueDefault);

        const TMemIniFile ini = fromText(u"[S]\nK="_qs + value);
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -7), integer);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), false), boolWithFalseDefault);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true), boolWithTrueDefault);
    }

    // Sections and keys come out in the order first written, each line ended by CR LF and each
    // section followed by a blank line.
    void writesInFirstWrittenOrderWithCrLf()
    {
        TMemIniFile ini;
        ini.WriteInteger(QStringLiteral("InputItem"), QStringLiteral("Count"), 2);
        ini.WriteString(QStringLiteral("InputItem0"), QStringLiteral("Name"), QStringLiteral("title"));
        ini.WriteBool(QStringLiteral("InputItem0"), QStringLiteral("Required"), true);
        ini.WriteBool(QStringLiteral("InputItem0"), QStringLiteral("AllowHtmlTag"), false);
        ini.WriteInteger(QStringLiteral("InputItem0"), QStringLiteral("MaxLength"), -5);
        ini.WriteInteger(QStringLiteral("inputitem"), QStringLiteral("COUNT"), 3);   // replaces in place
        // Bools are written as 1 and 0, and the replaced entry keeps the spellings InputItem and
        // Count even though the last write used other letter case.
        QCOMPARE(ini.GetText(),
                 u"[InputItem]\r\nCount=3\r\n\r\n"
                 u"[InputItem0]\r\nName=title\r\nRequired=1\r\nAllowHtmlTag=0\r\nMaxLength=-5\r\n\r\n"_qs);
    }

    // Per the expected text, comments and lines above any section are dropped, a line without an
    // equals sign inside a section is kept, and both [FTP] and [ftp] survive; writes go to the
    // later [ftp], where Host is replaced and User appended, and a new section comes last.
    void rewriteKeepsWhatItDoesNotKnow()
    {
        TMemIniFile ini = fromText(
            u"; header comment\r\n"
            u"stray=before any section\r\n"
            u"[Keep]\r\n"
            u"Old=1\r\n"
            u"a line without equals\r\n"
            u"\r\n"
            u"; comment\r\n"
            u"[FTP]\r\nHost=a\r\n"
            u"[ftp]\r\nHost=b\r\nPort=21\r\n"_qs);
        ini.WriteString(QStringLiteral("FTP"), QStringLiteral("Host"), QStringLiteral("c"));
        ini.WriteString(QStringLiteral("FTP"), QStringLiteral("User"), QStringLiteral("u"));
        ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"));
        QCOMPARE(ini.GetText(),
                 u"[Keep]\r\nOld=1\r\na line without equals\r\n\r\n"
                 u"[FTP]\r\nHost=a\r\n\r\n"
                 u"[ftp]\r\nHost=c\r\nPort=21\r\nUser=u\r\n\r\n"
                 u"[New]\r\nK=v\r\n\r\n"_qs);
    }

    void duplicateKeyWriteReplacesTheLast()
    {
        TMemIniFile ini = fromText(u"[S]\nK=1\nK=2\n"_qs);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("3"));
        // With a key repeated, the write replaces the last occurrence, the one a read returns,
        // leaves K=1 alone and keeps the spelling K although the write used k.
        QCOMPARE(ini.GetText(), u"[S]\r\nK=1\r\nK=3\r\n\r\n"_qs);
    }

    // The programs never write an empty name, but the file takes one as any other: a null or an
    // empty string, for a section or a key, is written, found again and survives a reread.
    void emptyNamesAreNamesToo_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("null section") << QString() << u"K"_qs << u"[]\r\nK=v\r\n\r\n"_qs;
        QTest::newRow("empty section") << u""_qs << u"K"_qs << u"[]\r\nK=v\r\n\r\n"_qs;
        QTest::newRow("null key") << u"S"_qs << QString() << u"[S]\r\n=v\r\n\r\n"_qs;
        QTest::newRow("empty key") << u"S"_qs << u""_qs << u"[S]\r\n=v\r\n\r\n"_qs;
        QTest::newRow("both null") << QString() << QString() << u"[]\r\n=v\r\n\r\n"_qs;
    }

    void emptyNamesAreNamesToo()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, text);
        TMemIniFile ini;
        // Writing twice checks that the second write finds the entry made by the first instead of
        // adding a line; the expected text holds a single =v.
        ini.WriteString(section, key, u"v"_qs);
        ini.WriteString(section, key, u"v"_qs);
        QCOMPARE(ini.ReadString(section, key, u"default"_qs), u"v"_qs);
        QCOMPARE(ini.GetText(), text);
        // Rereading the rendered text checks that "[]" parses back as an empty section name and
        // "=v" as an empty key.
        QCOMPARE(fromText(text).ReadString(section, key, u"default"_qs), u"v"_qs);
    }

    // Large sections find their keys through a table; the rules stay the same.
    void largeSectionKeepsTheRules()
    {
        // Forty keys, each followed by a line without equals, make the section large; the closing
        // key7 repeats Key7 in other letter case.
        QString text = u"[Big]\r\n"_qs;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("Key%1=%1\r\nline without equals %1\r\n").arg(i);
        text += u"key7=last\r\n"_qs;
        TMemIniFile ini = fromText(text);
        QCOMPARE(ini.ReadString(QStringLiteral("BIG"), QStringLiteral("KEY7"), QString()), QStringLiteral("last"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("big"), QStringLiteral("key39"), -1), 39);
        ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key7"), QStringLiteral("new"));
        ini.WriteString(QStringLiteral("Big"), QStringLiteral("Key40"), QStringLiteral("40"));
        const QString written = ini.GetText();
        // Key7=7 stays, since the write went to the later key7 line, which keeps its lower-case
        // spelling.
        QVERIFY(written.contains(u"Key7=7\r\n"_qs));
        QVERIFY(written.endsWith(u"key7=new\r\nKey40=40\r\n\r\n"_qs));
        // 42 entries are Key0 to Key39, the repeated key7 and the new Key40: repeated keys are
        // listed once per line, and lines without equals are not listed.
        QCOMPARE(ini.ReadSection(QStringLiteral("Big")).size(), 42);
        QCOMPARE(fromText(written).ReadString(QStringLiteral("Big"), QStringLiteral("Key40"), QString()),
                 QStringLiteral("40"));
    }

    // A large section finds a name as a small one does: its table and its guess of the line
    // after the one found last must not differ from looking through the lines.
    void largeSectionFindsNamesAsASmallOne_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("ascii case") << u"ItemCaption_12"_qs << u"itemcaption_12"_qs << true;
        QTest::newRow("cyrillic case") << u"Ключ"_qs << u"КЛЮЧ"_qs << true;
        QTest::newRow("dotless i reads as I") << u"Item"_qs << u"\u0131tem"_qs << true;
        QTest::newRow("four characters") << u"abcd"_qs << u"ABCD"_qs << true;
        QTest::newRow("five characters, one of them not ascii") << u"abcdé"_qs << u"ABCDÉ"_qs << true;
        // @ and ` differ by the same bit that separates upper- and lower-case ASCII letters, so a
        // folding that merely dropped that bit would wrongly match them.
        QTest::newRow("@ is not a letter") << u"K@"_qs << u"K`"_qs << false;
        // Key is a prefix of Key1, so a match must cover the whole name.
        QTest::newRow("a longer name") << u"Key"_qs << u"Key1"_qs << false;
    }

    void largeSectionFindsNamesAsASmallOne()
    {
        QFETCH(QString, written);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        QString filler;
        for (int i = 0; i < 30; ++i)
            filler += QStringLiteral("Filler%1=%1\r\n").arg(i);
        const QString line = written + u"=v\r\n"_qs;
        // Each name is looked up once alone under [S] and once between 30 filler keys on either
        // side, and both layouts must give the same answer.
        for (const QString &text : {u"[S]\r\n"_qs + line, u"[S]\r\n"_qs + filler + line + filler}) {
            const TMemIniFile ini = fromText(text);
            QCOMPARE(ini.ReadString(QStringLiteral("S"), asked, u"-"_qs), found ? u"v"_qs : u"-"_qs);
        }
    }

    // Keys read and written in the order they stand still find the last of a repeated key.
    void keysInFileOrderFindTheLastOfARepeatedKey()
    {
        QString text = u"[S]\r\n"_qs;
        for (int i = 0; i < 30; ++i)
            text += QStringLiteral("K%1=%1\r\n").arg(i);
        // K5 now stands twice, as K5=5 early and as k5=last at the end, so reading K4, K5, K6 in
        // file order must still skip to the last K5.
        text += u"k5=last\r\n"_qs;
        TMemIniFile ini = fromText(text);
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K4"), QString()), u"4"_qs);
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K5"), QString()), u"last"_qs);
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K6"), QString()), u"6"_qs);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K4"), QStringLiteral("four"));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K5"), QStringLiteral("five"));
        // K5=5 staying right after K4=four shows the write to K5 skipped its first line and went
        // to the final k5.
        QVERIFY(ini.GetText().contains(u"K4=four\r\nK5=5\r\n"_qs));
        QVERIFY(ini.GetText().endsWith(u"k5=five\r\n\r\n"_qs));
    }

    // Sections and keys written one at a time grow their tables; each is found again in any
    // order and letter case, before and after the file is read back.
    void manyNamesWrittenOneAtATimeAreFoundInAnyOrder()
    {
        // 300 sections of 100 keys each give 30000 entries, written in order and then read back in
        // reverse and in lower case.
        constexpr int Sections = 300;
        constexpr int Keys = 100;
        TMemIniFile ini;
        for (int s = 0; s < Sections; ++s) {
            for (int k = 0; k < Keys; ++k)
                ini.WriteInteger(QStringLiteral("Item%1").arg(s), QStringLiteral("Key%1").arg(k), s * Keys + k);
        }
        ini.WriteString(QStringLiteral("ITEM7"), QStringLiteral("KEY70"), QStringLiteral("rewritten"));
        const TMemIniFile reread = fromText(ini.GetText());
        for (const TMemIniFile *file : {static_cast<const TMemIniFile *>(&ini), &reread}) {
            for (int s = Sections; s-- > 0;) {
                for (int k = Keys; k-- > 0;) {
                    // Item7/Key70 was overwritten with text, so ReadInteger falls back to -1 for
                    // it alone.
                    const int expected = s == 7 && k == 70 ? -1 : s * Keys + k;
                    QCOMPARE(file->ReadInteger(QStringLiteral("item%1").arg(s), QStringLiteral("key%1").arg(k), -1),
                             expected);
                }
            }
            QCOMPARE(file->ReadString(QStringLiteral("Item7"), QStringLiteral("Key70"), QString()), u"rewritten"_qs);
            // Item300 and Key100 each lie one past the written ranges and must not be found.
            QCOMPARE(file->ReadString(QStringLiteral("Item300"), QStringLiteral("Key0"), u"-"_qs), u"-"_qs);
            QCOMPARE(file->ReadString(QStringLiteral("Item7"), QStringLiteral("Key100"), u"-"_qs), u"-"_qs);
        }
    }

    void filesRoundTripInTheirEncoding_data()
    {
        // Each row pairs an encoding with the byte-order mark EncodeTextFile is expected to put
        // first; the Ansi row expects none.
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<int>("encoding");
        QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE") << int(TextFileEncoding::Utf16Le);
        QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF") << int(TextFileEncoding::Utf16Be);
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") << int(TextFileEncoding::Utf8Bom);
        QTest::newRow("no bom") << QByteArray() << int(TextFileEncoding::Ansi);
    }

    void filesRoundTripInTheirEncoding()
    {
        QFETCH(QByteArray, bom);
        QFETCH(int, encoding);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("project.QB"));
        // A U+FEFF in a value is text, in every encoding.
        const QString text = u"[FTP]\r\nHost=例え.jp\r\nNote=\uFEFF印\uFEFF\r\n\r\n"_qs;
        writeAll(path, EncodeTextFile(text, TextFileEncoding(encoding)));
        QVERIFY(readAll(path).startsWith(bom));

        // Opening with a path reads and decodes the file; UpdateFile must write back in the same
        // encoding, BOM included, as the final byte comparison with EncodeTextFile shows.
        TMemIniFile ini(path);
        QCOMPARE(ini.ReadString(QStringLiteral("FTP"), QStringLiteral("Host"), QString()), u"例え.jp"_qs);
        QCOMPARE(ini.ReadString(QStringLiteral("FTP"), QStringLiteral("Note"), QString()), u"\uFEFF印\uFEFF"_qs);
        ini.WriteString(QStringLiteral("FTP"), QStringLiteral("User"), QStringLiteral("ユーザー"));
        ini.UpdateFile();
        // chopped(2) removes the section's closing blank line so User lands inside [FTP], which
        // then ends with its blank line again.
        const QString after = text.chopped(2) + u"User=ユーザー\r\n\r\n"_qs;
        QCOMPARE(readAll(path), EncodeTextFile(after, TextFileEncoding(encoding)));
    }

    void bomLessCp932FileIsReadIntact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.QB"));
        // Shift JIS bytes without a BOM must still decode to the same Japanese text, the fullwidth
        // tilde included.
        writeAll(path, CodePage::FromUnicode(u"[InputItem0]\r\nCaption=商品名～価格\r\n"_qs, CodePage::ShiftJis));
        const TMemIniFile ini(path);
        QCOMPARE(ini.ReadString(QStringLiteral("InputItem0"), QStringLiteral("Caption"), QString()),
                 u"商品名～価格"_qs);
    }

    // A large file is read a piece at a time; whatever piece a section, a line or the first
    // byte that is not UTF-8 falls in, the file reads as a whole in its one encoding.
    void largeFileReadsWhole_data()
    {
        QTest::addColumn<unsigned>("codePage");
        QTest::newRow("utf-8") << CodePage::Utf8;
        QTest::newRow("code page 932, its first Japanese far into the file") << CodePage::ShiftJis;
    }

    void largeFileReadsWhole()
    {
        QFETCH(unsigned, codePage);
        QString text;
        // 3000 plain ASCII sections push the only Japanese text to the very end, so with code page
        // 932 its first byte that is not UTF-8 lies far into the file.
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("[Item%1]\r\nName=item %1\r\nCount=%1\r\n\r\n").arg(i);
        text += u"[Last]\r\nCaption=商品名～価格\r\n"_qs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.QB"));
        writeAll(path, CodePage::FromUnicode(text, codePage));
        // Guards the file size the test relies on, so the file spans several pieces when read.
        QVERIFY(QFileInfo(path).size() > 100000);

        const TMemIniFile ini(path);
        QCOMPARE(ini.ReadSections().size(), 3001);
        for (int i = 0; i < 3000; ++i) {
            QCOMPARE(ini.ReadString(QStringLiteral("item%1").arg(i), QStringLiteral("NAME"), QString()),
                     QStringLiteral("item %1").arg(i));
            QCOMPARE(ini.ReadInteger(QStringLiteral("Item%1").arg(i), QStringLiteral("Count"), -1), i);
        }
        QCOMPARE(ini.ReadString(QStringLiteral("Last"), QStringLiteral("Caption"), QString()), u"商品名～価格"_qs);
        // GetText adds a blank line after the last section, hence the extra CR LF.
        QCOMPARE(ini.GetText(), text + u"\r\n"_qs);
    }

    void newFileHasNoBom()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.INI"));
        // A path that does not exist yet gives an empty store rather than an error, and the new
        // file is written as UTF-8 with no BOM.
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("HISTORY"), QStringLiteral("0"), QStringLiteral("/home/利用者/a.QB"));
        ini.UpdateFile();
        QCOMPARE(readAll(path), u"[HISTORY]\r\n0=/home/利用者/a.QB\r\n\r\n"_qs.toUtf8());
    }

    void unreadableFileThrows()
    {
        QTemporaryDir dir;
        // A folder exists but cannot be read as a file.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, TMemIniFile{dir.path()});
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // The parent folder does not exist, so opening gives an empty store but UpdateFile cannot
        // create the file, throws EFCreateError and leaves nothing at the path.
        const QString path = dir.filePath(QStringLiteral("missing-folder/x.INI"));
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
        QVERIFY_THROWS_EXCEPTION(EFCreateError, ini.UpdateFile());
        QVERIFY(!QFile::exists(path));
    }

    // A line break would end the line, and what follows it would be read back as other lines.
    void lineBreaksAreNeverWritten_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("CR LF in a value") << u"S"_qs << u"K"_qs << u"Line1\r\nLine2"_qs;
        QTest::newRow("LF in a value") << u"S"_qs << u"K"_qs << u"[FTP]\n"_qs;
        QTest::newRow("CR in a value") << u"S"_qs << u"K"_qs << u"\rx"_qs;
        QTest::newRow("LF in a key") << u"S"_qs << u"K\nL"_qs << u"v"_qs;
        QTest::newRow("CR in a new section's name") << u"T\r"_qs << u"K"_qs << u"v"_qs;
    }

    void lineBreaksAreNeverWritten()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TMemIniFile ini;
        ini.SetText(u"[S]\r\nK=old\r\n"_qs);
        const QString before = ini.GetText();
        // Each row puts a CR or LF into one of the three names; WriteString throws, the text stays
        // as it was, and CanHold rejects the joined string while accepting tabs, spaces, =, ; and
        // brackets.
        QVERIFY_THROWS_EXCEPTION(Exception, ini.WriteString(section, key, value));
        QCOMPARE(ini.GetText(), before);
        QVERIFY(!TMemIniFile::CanHold(section + key + value));
        QVERIFY(TMemIniFile::CanHold(u"\t = ; [x]"_qs));
    }

    void badBytesNeverCrash()
    {
        // A fixed seed makes the 50 rounds of random bytes the same on every run.
        QRandomGenerator random(12345);
        for (int round = 0; round < 50; ++round) {
            QByteArray bytes(int(random.bounded(1, 4096)), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random.bounded(256));
            // Every third round starts with a valid [S] header, so the random bytes follow an
            // existing section.
            if (round % 3 == 0)
                bytes.prepend("[S]\r\n");
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("bad.QB"));
            writeAll(path, bytes);
            TMemIniFile ini(path);
            (void)ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Count"), 0);
            ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
            // Whatever the bytes, writing and rereading from the file must give back K=v under S.
            ini.UpdateFile();
            QCOMPARE(TMemIniFile(path).ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()),
                     QStringLiteral("v"));
        }
    }

    // A line longer than the pieces a file is read in stays one line, whatever ends the lines.
    void veryLongLine_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("LF") << u"\n"_qs;
        QTest::newRow("CR LF") << u"\r\n"_qs;
        QTest::newRow("CR alone") << u"\r"_qs;
    }

    void veryLongLine()
    {
        QFETCH(QString, lineBreak);
        // 1 << 20 copies of é make 1048576 characters, twice as many bytes in UTF-8, on a single
        // line.
        const QString value(1 << 20, u'é');
        const QString text = u"[S]"_qs + lineBreak + u"K="_qs + value + lineBreak + u"L=1"_qs + lineBreak;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.INI"));
        writeAll(path, text.toUtf8());
        // The same text goes through SetText and through reading the UTF-8 file; both must give
        // the whole value and exactly the keys K and L.
        for (const TMemIniFile &ini : {fromText(text), TMemIniFile(path)}) {
            QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), value);
            QCOMPARE(ini.ReadSection(QStringLiteral("S")), QStringList({u"K"_qs, u"L"_qs}));
        }
    }
};

// QTEST_GUILESS_MAIN runs every test slot under a QCoreApplication; the moc include supplies the
// Q_OBJECT code for a class defined in this .cpp.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"

/*
 * Data-driven Qt tests for the string and Base64 helpers: HTML escaping, pattern replacement with
 * flags, Base64 encoding from arrays and streams, the lenient and strict Base64 decoders, and the
 * UTF-8 Base64 round trip of QString. Each *_data slot adds named rows, and QTest runs each row
 * through the slot of the same name, which fetches the columns and compares them with the helper's
 * result. The stream tests use a QBuffer, so they can check both the bytes written and where the
 * position is left.
 */
#include "common/Tbase64.h"
#include "common/Tstringutility.h"

#include <QBuffer>
#include <QTest>

using F = TStringUtility;

class TestTextServices : public QObject
{
    Q_OBJECT

private slots:
    void htmlEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // Only &, the double quote, < and > are replaced; the single quote passes through as it
        // is.
        QTest::newRow("all five") << "a&b\"c<d>e\'f" << "a&amp;b&quot;c&lt;d&gt;e\'f";
        // There is no entity detection: the & of an existing entity is escaped a second time.
        QTest::newRow("entity escaped again") << "&amp;" << "&amp;amp;";
        QTest::newRow("tag") << "<br />" << "&lt;br /&gt;";
        // Full-width brackets are not the ASCII < and >, so nothing changes.
        QTest::newRow("japanese untouched") << "価格＜1000円＞" << "価格＜1000円＞";
        QTest::newRow("empty") << "" << "";
    }

    void htmlEscape()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(F::HtmlEscape(text), escaped);
    }

    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldPattern");
        QTest::addColumn<QString>("newPattern");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("result");

        // Flags travel through the table as a plain int and are turned back into TReplaceFlags in
        // replace().
        const int all = F::rfReplaceAll;
        // Expected aabaab: the inserted aa is not searched again, so the replacement does not feed
        // on itself.
        QTest::newRow("doubling ends") << "abab" << "a" << "aa" << all << "aabaab";
        QTest::newRow("first only") << "abab" << "a" << "x" << 0 << "xbab";
        // With rfIgnoreCase set, lowercase a is still expected not to match A, so ABAB comes back
        // unchanged.
        QTest::newRow("ignore case has no effect") << "ABAB" << "a" << "x" << (all | F::rfIgnoreCase) << "ABAB";
        // An empty pattern matches nothing and leaves the text as it is.
        QTest::newRow("empty pattern") << "abc" << "" << "x" << all << "abc";
        QTest::newRow("empty text") << "" << "a" << "x" << all << "";
        // Matches do not overlap: aa at index 0 becomes b, and the remaining single a cannot
        // match, giving ba.
        QTest::newRow("overlapping") << "aaa" << "aa" << "b" << all << "ba";
        QTest::newRow("remove") << "a-b-c" << "-" << "" << all << "abc";
    }

    void replace()
    {
        QFETCH(QString, text);
        QFETCH(QString, oldPattern);
        QFETCH(QString, newPattern);
        QFETCH(int, flags);
        QFETCH(QString, result);
        QCOMPARE(F::Replace(text, oldPattern, newPattern, F::TReplaceFlags(flags)), result);
    }

    void encode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("base64");
        QTest::newRow("0 bytes") << QByteArray() << QByteArray();
        // One input byte gives two characters plus two '=' pads, two bytes give three characters
        // plus one pad, and three give four characters with no pad.
        QTest::newRow("1 byte") << QByteArray("M") << QByteArray("TQ==");
        QTest::newRow("2 bytes") << QByteArray("Ma") << QByteArray("TWE=");
        QTest::newRow("3 bytes") << QByteArray("Man") << QByteArray("TWFu");
        // The explicit length keeps the embedded zero bytes, which are encoded like any other
        // byte.
        QTest::newRow("zero bytes encoded") << QByteArray("\0a\0", 3) << QByteArray("AGEA");
        QTest::newRow("high bytes") << QByteArray("\xFF\xFE\xFD") << QByteArray("//79");
    }

    void encode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, base64);
        QCOMPARE(TBase64::Encode(bytes), base64);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        stream.write(bytes);   // the position stands at the end: encoding starts from 0 all the same
        QCOMPARE(TBase64::EncodeStream(stream), base64);
        // EncodeStream leaves the position at the end of the data, whatever the position was
        // before it.
        QVERIFY(stream.atEnd());
    }

    // The lenient decoder drops zero bytes and reads past "="; the strict one keeps every
    // byte and stops at the padding.
    void decoders_data()
    {
        QTest::addColumn<QByteArray>("base64");
        QTest::addColumn<QByteArray>("lenient");
        QTest::addColumn<QByteArray>("strict");

        QTest::newRow("three zero bytes") << QByteArray("AAAA") << QByteArray() << QByteArray(3, '\0');
        QTest::newRow("one padded byte") << QByteArray("TQ==") << QByteArray("M") << QByteArray("M");
        QTest::newRow("two padded bytes") << QByteArray("TWE=") << QByteArray("Ma") << QByteArray("Ma");
        // The strict decoder stops at the first padding and loses the second group; the lenient
        // one reads on and gives MM.
        QTest::newRow("two padded groups") << QByteArray("TQ==TQ==") << QByteArray("MM") << QByteArray("M");
        QTest::newRow("no padding, multiple of three") << QByteArray("TWFuTWFu") << QByteArray("ManMan") << QByteArray("ManMan");
        QTest::newRow("zero inside") << QByteArray("AGEA") << QByteArray("a") << QByteArray("\0a\0", 3);
        QTest::newRow("short last group") << QByteArray("TWFuTQ") << QByteArray("ManM") << QByteArray("ManM");
        // A single character cannot make a whole byte: the strict decoder gives nothing, while the
        // lenient one still yields a byte.
        QTest::newRow("lone character") << QByteArray("T") << QByteArray("L") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
    }

    void decoders()
    {
        QFETCH(QByteArray, base64);
        QFETCH(QByteArray, lenient);
        QFETCH(QByteArray, strict);

        QCOMPARE(TBase64::Decode(base64), lenient);

        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // This is longer than any strict result, so the checks below show that decoding overwrites
        // from the start and does not truncate.
        const QByteArray previous("previous content that is not truncated");
        stream.write(previous);
        TBase64::DecodeToStream(stream, base64);
        // DecodeToStream writes from position 0, not from the end where previous left it. The
        // position ends just after the decoded bytes, for example 3 for AAAA and 0 for empty
        // input.
        QCOMPARE(stream.pos(), qint64(strict.size()));
        QCOMPARE(stream.data().left(strict.size()), strict);
        // The size is unchanged, so the tail of previous is still there after the decoded bytes.
        QCOMPARE(stream.size(), qint64(previous.size()));
    }

    void utf8Base64RoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("multi-line japanese") << "一行目\r\n  二行目\r\n\r\n<p>三行目</p>";
        QTest::newRow("outside the bmp") << "😀 and 𠮷";
        // U+FEFF is text here, also where a byte-order mark would stand.
        QTest::newRow("leading U+FEFF") << u"\uFEFFabc"_qs;
        // A string made only of U+FEFF must come back whole, not as an empty string.
        QTest::newRow("U+FEFF twice, nothing else") << u"\uFEFF\uFEFF"_qs;
        QTest::newRow("empty") << "";
    }

    void utf8Base64RoundTrip()
    {
        QFETCH(QString, text);
        const QString encoded = F::EncodeBase64Utf8(text);
        // The encoding must equal Qt's own UTF-8 conversion followed by Base64, taken as Latin-1
        // text.
        QCOMPARE(encoded, QString::fromLatin1(text.toUtf8().toBase64()));
        QCOMPARE(F::DecodeBase64Utf8(encoded), text);
    }

    void encodingStopsAtNul()
    {
        // A QString that holds a NUL is encoded only up to it: the five units a, b, NUL, c, d give
        // the same result as ab.
        QCOMPARE(F::EncodeBase64Utf8(QString::fromUtf16(u"ab\0cd", 5)), F::EncodeBase64Utf8(u"ab"_qs));
    }
};

// No widgets are involved, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestTextServices)
#include "tst_textservices.moc"

/*
 * Table-driven checks of TryStrToInt and StrToIntDef on one set of strings: parse_data lists each
 * input with whether it must parse and the value it must give, and parse runs both functions on
 * every row. Accepted rows cover leading blanks and tabs, a sign, leading zeros, the exact int32
 * limits and hex written with $ or 0x. Rejected rows cover empty input, trailing characters,
 * overflow by one, bare prefixes and non-ASCII digits.
 */
#include "platform/text/StrToInt.h"

#include <QTest>

class TestStrToInt : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");

        QTest::newRow("decimal") << "12" << true << 12;
        QTest::newRow("leading blanks") << " 12" << true << 12;
        QTest::newRow("leading tab") << "\t7" << true << 7;
        QTest::newRow("plus sign") << "+5" << true << 5;
        QTest::newRow("minus sign") << "-5" << true << -5;
        QTest::newRow("blank before sign") << "  -3" << true << -3;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // The smallest value cannot be written as a plain negative literal, since 2147483648 alone
        // does not fit in int; subtracting one from the largest gives it.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("dollar hex") << "$1F" << true << 31;
        QTest::newRow("0x hex") << "0x1f" << true << 31;
        QTest::newRow("0X hex") << "0X1F" << true << 31;
        QTest::newRow("negative hex") << "-$10" << true << -16;

        // Rejected rows carry 0 as value, but parse never compares it: on failure both checks
        // expect the -99 sentinel instead.
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("too small") << "-2147483649" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("letters after digits") << "12a" << false << 0;
        QTest::newRow("hex prefix only") << "$" << false << 0;
        QTest::newRow("0x only") << "0x" << false << 0;
        // Without a $ or 0x prefix only decimal digits count, so the F makes the whole string
        // fail.
        QTest::newRow("hex digit in decimal") << "1F" << false << 0;
        QTest::newRow("full-width digits") << QString::fromUtf8("１２") << false << 0;
        QTest::newRow("blank between sign and digits") << "- 1" << false << 0;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);

        // -99 is a value no row parses to, so the next check proves TryStrToInt leaves the output
        // untouched when it fails.
        int32_t parsed = -99;
        QCOMPARE(TryStrToInt(text, parsed), ok);
        QCOMPARE(parsed, ok ? value : -99);
        // StrToIntDef must agree with TryStrToInt: the parsed value on success, the given default
        // otherwise.
        QCOMPARE(StrToIntDef(text, -99), ok ? value : -99);
    }
};

QTEST_GUILESS_MAIN(TestStrToInt)
#include "tst_strtoint.moc"

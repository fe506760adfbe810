#include "platform/ftpclient/FtpNames.h"

#include <QTest>

namespace {

// "日本語" in Shift_JIS, as old Japanese servers hold it; not valid UTF-8.
const QByteArray ShiftJis("\x93\xfa\x96\x7b\x8c\xea");

} // namespace

class TestFtpNames : public QObject
{
    Q_OBJECT

private slots:
    void display_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");

        QTest::newRow("ASCII path") << QByteArray("/www/html") << "/www/html";
        QTest::newRow("UTF-8 name") << QByteArray("写真 フォルダ") << "写真 フォルダ";
        QTest::newRow("Shift_JIS name") << ShiftJis << "日本語";
        // Each part by itself: a Shift_JIS folder below a UTF-8 one.
        QTest::newRow("mixed path") << "/写真/" + ShiftJis + "/a" << "/写真/日本語/a";
        QTest::newRow("neither") << QByteArray("/x\xff") << QStringLiteral("/x\uFFFD");
        // Characters that act rather than show are written out, the rest kept as it is.
        QTest::newRow("C0 and DEL") << QByteArray("a\0b\x1b[1m\x07\x7f\tc\r\\d", 14)
                                    << "a\\x00b\\x1B[1m\\x07\\x7F\\x09c\\x0D\\d";
        QTest::newRow("C1 and separators in UTF-8") << QByteArray("\xc2\x85写\xc2\x9b\xe2\x80\xa8\xe2\x80\xa9")
                                                    << "\\x85写\\x9B\\u2028\\u2029";
        QTest::newRow("control beside Shift_JIS") << "/\x1b" + ShiftJis + "\x07" << "/\\x1B日本語\\x07";
    }

    void display()
    {
        QFETCH(QByteArray, bytes);
        QTEST(FtpNames::Display(bytes), "shown");
    }

    void settingsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("ASCII path") << QByteArray("/www/html") << "/www/html";
        QTest::newRow("UTF-8 path with blank") << QByteArray("/写真 フォルダ") << "/写真 フォルダ";
        QTest::newRow("percent sign in a UTF-8 path") << QByteArray("/100%/a%41") << "/100%/a%41";
        QTest::newRow("empty") << QByteArray() << "";
        // A name's own U+FEFF is a character, not a byte-order mark.
        QTest::newRow("name beginning with U+FEFF") << QByteArray("\xEF\xBB\xBFtop") << QStringLiteral("\uFEFFtop");
        QTest::newRow("Shift_JIS folder") << "/" + ShiftJis << "/%93%FA%96%7B%8C%EA";
        QTest::newRow("Shift_JIS below UTF-8 and ASCII")
            << "/写真/news/" + ShiftJis + " 2" << "/写真/news/%93%FA%96%7B%8C%EA 2";
        // Once escaped, every "%" of the path is escaped.
        QTest::newRow("percent sign beside Shift_JIS") << "/100%/a%" + ShiftJis << "/100%25/a%25%93%FA%96%7B%8C%EA";
        // A UTF-8 path that reads like an escape is escaped itself, its bytes above 7F with it.
        QTest::newRow("UTF-8 that reads like an escape") << QByteArray("/%E6写") << "/%25E6%E5%86%99";
    }

    void settingsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FtpNames::ToText(bytes), text);
        QCOMPARE(FtpNames::FromText(text), bytes);
    }

    void typedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");

        QTest::newRow("plain") << "/public_html/news" << QByteArray("/public_html/news");
        QTest::newRow("Japanese") << "/お知らせ" << QByteArray("/お知らせ");
        // Escapes below 80 alone do not make an escaped text.
        QTest::newRow("percent escapes of ASCII") << "/a%20b%25" << QByteArray("/a%20b%25");
        QTest::newRow("lower-case escapes") << "/%93%fa%96%7b" << QByteArray("/\x93\xfa\x96\x7b");
    }

    void typedText()
    {
        QFETCH(QString, typed);
        QTEST(FtpNames::FromText(typed), "sent");
    }
};

QTEST_APPLESS_MAIN(TestFtpNames)
#include "tst_ftpnames.moc"

/*
 * Checks the FTP listing entries in four ways: column sorting with SortFtpItems, name lookup with
 * ExistFtpItem, building entries from a parsed server listing with CreateFtpItems, and filling a
 * tree widget through TFtpItem::TDisplayFtpItem. The helpers in the anonymous namespace turn
 * one-line strings into TFtpItem values, so each data row fits on one line. names() reduces a
 * result back to its order of names for comparison. The display test changes the default locale,
 * so cleanup sets the C locale again after every test function, and later formatting does not
 * depend on test order.
 */
#include "ftp/Tftpitem.h"
#include "platform/ftpclient/FtpListParser.h"

#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

namespace {

// An entry written "kind|name|date|size|attribute": kind d (folder), f (file) or l (link, not
// a folder); date "yyyy-MM-dd hh:mm"; fields left out take 2020-01-01 00:00, 0 and "".
TFtpItem item(const QString &row)
{
    // Every row must carry at least a kind and a name, because f[0] and f[1] are read without a
    // size check.
    const QStringList f = row.split(u'|');
    // A field that is missing or empty takes the fallback. So "f|x|||-rw" keeps the default date
    // and size and sets only the attribute.
    const auto field = [&](int i, const QString &fallback) { return i < f.size() && !f[i].isEmpty() ? f[i] : fallback; };
    const QDateTime date = QDateTime::fromString(field(2, QStringLiteral("2020-01-01 00:00")),
                                                 QStringLiteral("yyyy-MM-dd hh:mm"));
    // Only kind 'd' sets IsDir, so 'l' and 'f' both become plain entries. The size goes through
    // toLongLong, so 5000000000 survives beyond 32 bits, and text that does not parse becomes 0.
    return TFtpItem(f[1], SerialDate::FromDateTime(date), field(3, QStringLiteral("0")).toLongLong(), field(4, QString()),
                    f[0] == u'd');
}

std::vector<TFtpItem> items(const QStringList &rows)
{
    std::vector<TFtpItem> result;
    for (const QString &row : rows)
        result.push_back(item(row));
    return result;
}

QStringList names(const std::vector<TFtpItem> &items)
{
    QStringList result;
    for (const TFtpItem &i : items)
        result << i.Name;
    return result;
}

} // namespace

class TestFtpItem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");

        // Folders a and z come first. Files then compare by UTF-16 code unit, so "B" (0x42)
        // precedes "a" (0x61) and "b".
        QTest::newRow("name: folders first, capitals before small letters")
            << 0 << QStringList{"f|b", "d|z", "f|B", "d|a", "f|a"} << QStringList{"a", "z", "B", "a", "b"};
        // Among the folders, "+" (0x2B) precedes "." (0x2E), then "..", then "A" (0x41). "-x" is a
        // file, so it comes last even though '-' (0x2D) is lower than '.'.
        QTest::newRow("name: . and .. stay, among the folders")
            << 0 << QStringList{"f|-x", "d|..", "d|A", "d|.", "d|+"} << QStringList{"+", ".", "..", "A", "-x"};
        // "é" is U+00E9 and the emoji is the surrogate pair D83D DE00. That puts the emoji before
        // the fullwidth tilde U+FF5E, although its code point is higher.
        QTest::newRow("name: UTF-16 code units, a prefix first")
            << 0 << QStringList{"f|～", "f|ab", "f|😀", "f|é", "f|a"}
            << QStringList{"a", "ab", "é", "😀", "～"};
        // The folders from 2001 and 2024-06 come first. Then come the files, oldest first; "new"
        // and "newer" differ by only one minute.
        QTest::newRow("date: older first, folders first")
            << 1 << QStringList{"f|new|2024-05-01 10:00", "d|newdir|2024-06-01 00:00", "f|old|1999-12-31 23:59",
                                "d|olddir|2001-01-01 00:00", "f|newer|2024-05-01 10:01"}
            << QStringList{"olddir", "newdir", "old", "new", "newer"};
        // The folders sort 0 then 9999. The files compare as signed values: -1, 30, 4294967296
        // (2^32), then 5000000000.
        QTest::newRow("size: folders first even when larger, signed 64-bit")
            << 2 << QStringList{"f|big||5000000000", "d|dir||9999", "f|negative||-1", "l|link||30", "d|empty||0",
                                "f|mid||4294967296"}
            << QStringList{"empty", "dir", "negative", "link", "mid", "big"};
        // Folder w leads. v has an empty attribute, so it comes before any text. "-rw-" beats
        // "-rwx" at the fourth character ('-' 0x2D before 'x' 0x78), and "lrwx" starts with 'l'
        // (0x6C), which is above '-'.
        QTest::newRow("attribute: UTF-16 code units, folders first")
            << 3 << QStringList{"f|x|||-rw-r--r--", "l|y|||lrwxrwxrwx", "f|z|||-rwxr-xr-x", "d|w|||drwxr-xr-x", "f|v"}
            << QStringList{"w", "v", "x", "z", "y"};
        const QStringList unsorted{"f|b", "d|z", "f|a"};
        // A column outside 0 to 3 keeps the input order unchanged.
        QTest::newRow("column 4 leaves the order") << 4 << unsorted << QStringList{"b", "z", "a"};
        QTest::newRow("column -1 leaves the order") << -1 << unsorted << QStringList{"b", "z", "a"};
    }

    void sort()
    {
        QFETCH(int, column);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);

        std::vector<TFtpItem> list = items(entries);
        // SortFtpItems reorders the vector in place.
        SortFtpItems(list, column);
        QCOMPARE(names(list), expected);
        // Sorting again by the same column is ascending again.
        SortFtpItems(list, column);
        QCOMPARE(names(list), expected);
    }

    void exist_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDir");
        QTest::addColumn<bool>("expected");

        // The listing holds a folder and a file both named "both". The link "docs" is listed as
        // kind l, so it is not a folder.
        const QStringList folder{"d|site", "f|Index.html", "l|docs", "d|both", "f|both"};
        QTest::newRow("file") << folder << "Index.html" << false << true;
        QTest::newRow("letter case counts") << folder << "index.html" << false << false;
        QTest::newRow("a folder is no file") << folder << "site" << false << false;
        QTest::newRow("a folder asked as folder") << folder << "site" << true << true;
        QTest::newRow("a link to a folder is a file") << folder << "docs" << false << true;
        QTest::newRow("a link to a folder is no folder") << folder << "docs" << true << false;
        // The folder entry comes first, yet the lookup with isDir false still finds the file of
        // that name.
        QTest::newRow("folder and file of one name") << folder << "both" << false << true;
        QTest::newRow("empty name") << folder << "" << false << false;
        QTest::newRow("empty listing") << QStringList() << "Index.html" << false << false;
    }

    void exist()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, name);
        QFETCH(bool, isDir);
        QFETCH(bool, expected);
        // A match needs the same letter case and the same IsDir flag as asked.
        QCOMPARE(ExistFtpItem(items(entries), name, isDir), expected);
    }

    void createFromListing()
    {
        // The listing's "Feb 29 13:45" has no year and is expected as 2024-02-29. That leap day is
        // valid only in the year of this reference time.
        const QDateTime now(QDate(2024, 6, 15), QTime(12, 0));
        const QByteArray listing(
            "total 12\r\n"
            "drwxr-xr-x   2 web web  4096 Jan 05  2021 .\r\n"
            "drwxr-xr-x   9 web web  4096 Jan 05  2021 ..\r\n"
            "-rw-r--r--   1 web web 12345 Feb 29 13:45 商品 一覧.html\r\n"
            "lrwxrwxrwx   1 web web     6 Mar 01  2020 docs -> public\r\n"
            // "日本語.html" in Shift_JIS
            "-rw-r--r--   1 web web     1 Mar 01  2020 \x93\xfa\x96\x7b\x8c\xea.html\r\n");
        // The "total 12" line gives no entry: five lines become five items.
        const std::vector<TFtpItem> list = CreateFtpItems(TFtpListParser::Parse(listing, now));

        // The link line "docs -> public" is listed under "docs" alone, without its target.
        QCOMPARE(names(list), QStringList({".", "..", "商品 一覧.html", "docs", "日本語.html"}));
        QVERIFY(list[0].IsDir);
        QVERIFY(list[1].IsDir);
        const TFtpItem &file = list[2];
        QCOMPARE(file.Date, SerialDate::FromDate(QDate(2024, 2, 29), QTime(13, 45)));
        QCOMPARE(file.Size, int64_t(12345));
        QCOMPARE(file.Attribute, QStringLiteral("-rw-r--r--"));
        QVERIFY(!file.IsDir);
        const TFtpItem &link = list[3];
        QVERIFY(!link.IsDir);
        QCOMPARE(link.Size, int64_t(6));
        QCOMPARE(link.Attribute, QStringLiteral("lrwxrwxrwx"));
        // Shown decoded, kept as the server's bytes; the same name stored as UTF-8 is another file.
        QCOMPARE(list[4].RawName, QByteArray("\x93\xfa\x96\x7b\x8c\xea.html"));
        QCOMPARE(list[2].RawName, QByteArray("商品 一覧.html"));
        // The lookup checks the name against the stored bytes. The UTF-8 query misses the entry
        // whose bytes differ, but finds the one whose raw bytes are UTF-8.
        QVERIFY(!ExistFtpItem(list, QStringLiteral("日本語.html"), false));
        QVERIFY(ExistFtpItem(list, QStringLiteral("商品 一覧.html"), false));

        // An empty parse result gives an empty vector.
        QVERIFY(CreateFtpItems({}).empty());
    }

    void displayRows_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("zeroDate");
        QTest::addColumn<QString>("fileDate");

        // A date of 0.0 is shown as 1899/12/30 00:00:00, the start of the serial date. Dates print
        // as year, month, day and a time with seconds.
        QTest::newRow("ja_JP") << "ja_JP" << "1899/12/30 00:00:00" << "2024/02/29 13:45:07";
        QTest::newRow("de_DE: the locale's date separator") << "de_DE" << "1899.12.30 00:00:00"
                                                            << "2024.02.29 13:45:07";
    }

    void displayRows()
    {
        QFETCH(QString, locale);
        QFETCH(QString, zeroDate);
        QFETCH(QString, fileDate);
        // The default locale decides the date separator; cleanup sets it back afterwards.
        QLocale::setDefault(QLocale(locale));

        QTreeWidget list;
        list.setColumnCount(4);
        // The rows are expected to copy this header alignment of the size column.
        list.headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // This row must be removed when the display object is constructed.
        new QTreeWidgetItem(&list, QStringList{"left over from before"});

        const std::vector<TFtpItem> entries{
            TFtpItem(QStringLiteral("site"), 0.0, 4096, QStringLiteral("drwxr-xr-x"), true),
            TFtpItem(QStringLiteral("商品.html"), SerialDate::FromDate(QDate(2024, 2, 29), QTime(13, 45, 7)), 1234567,
                     QStringLiteral("-rw-r--r--"), false),
            TFtpItem(QStringLiteral("odd"), 0.0, -5, QString(), false),
        };
        {
            // Constructing the display object clears the tree and turns updates off. Each call
            // appends one row, and destruction turns updates back on. The inner block ends its
            // life before the check below.
            TFtpItem::TDisplayFtpItem display(&list);
            QCOMPARE(list.topLevelItemCount(), 0);
            QVERIFY(!list.updatesEnabled());
            for (const TFtpItem &entry : entries)
                display(entry);
        }
        QVERIFY(list.updatesEnabled());

        QCOMPARE(list.topLevelItemCount(), 3);
        const auto row = [&](int i) {
            QStringList texts;
            for (int column = 0; column < 4; ++column)
                texts << list.topLevelItem(i)->text(column);
            return texts;
        };
        // A folder shows "<DIR>" in place of its size. A negative size prints as is, and an empty
        // attribute leaves the column empty.
        QCOMPARE(row(0), QStringList({"site", zeroDate, "<DIR>", "drwxr-xr-x"}));
        QCOMPARE(row(1), QStringList({"商品.html", fileDate, "1234567", "-rw-r--r--"}));
        QCOMPARE(row(2), QStringList({"odd", zeroDate, "-5", ""}));
        // The size column is aligned as its header is.
        QCOMPARE(list.topLevelItem(1)->textAlignment(2), int(Qt::AlignRight | Qt::AlignVCenter));

        // An empty listing leaves no rows.
        { TFtpItem::TDisplayFtpItem display(&list); }
        // A pass that displays nothing still clears the old rows and turns updates back on.
        QCOMPARE(list.topLevelItemCount(), 0);
        QVERIFY(list.updatesEnabled());
    }
};

QTEST_MAIN(TestFtpItem)
#include "tst_ftpitem.moc"

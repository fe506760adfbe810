/*
 * Tests the input and output data maps: how keys are ordered and looked up, what happens to
 * duplicate and empty entries, and how an input map builds its output map. TTestData counts its
 * live objects in Live and records in Asked the order in which outputs are requested, so tests can
 * see when a map deletes a value and in which order outputs are made. Both counters are static and
 * shared by every test, so init resets them before each test function and each data row.
 */
#include "items/TInputDataMap.h"
#include "platform/runtime/Exception.h"

#include <QTest>

namespace {

// Entered data of a test kind: its output is a fixed text, and it counts the live objects
// and the order in which outputs are asked for.
class TTestData : public TInputData
{
public:
    // Raised in the constructor and lowered in the destructor; zero after a scope means every
    // object made in it was deleted.
    static inline int Live = 0;
    // Texts of the objects whose CreateOutputData was called, in call order.
    static inline QStringList Asked;

    explicit TTestData(const QString &text, bool fail = false) : FText(text), FFail(fail) { ++Live; }
    ~TTestData() override { --Live; }

    std::unique_ptr<TOutputData> CreateOutputData() override
    {
        // Recorded before the throw, so a failing entry still shows in Asked;
        // failureDeletesOutputsMadeSoFar expects "b" there.
        Asked.append(FText);
        if (FFail)
            throw Exception(QStringLiteral("failed: %1").arg(FText));
        // The output text equals the input text, so a test can tell which entry produced an
        // output; file name and file data stay empty.
        return std::make_unique<TOutputData>(FText, QString(), QString());
    }

private:
    QString FText;
    bool FFail;
};

// Keys in the map's own iteration order, with entry.first as the key.
QStringList keys(const TOutputDataMap &map)
{
    QStringList result;
    for (const auto &entry : map)
        result.append(entry.first);
    return result;
}

} // namespace

class TestDataMaps : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TTestData::Live = 0;
        TTestData::Asked.clear();
    }

    void keyOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        // Each row gives two keys where first must sort before second; 'Z' is 0x5A and 'a' is
        // 0x61, so the order compares code values and does not ignore case.
        QTest::newRow("upper-case initial before lower-case") << "Zebra" << "apple";
        QTest::newRow("upper-case ASCII before lower-case") << "B" << "a";
        QTest::newRow("prefix before longer key") << "ab" << "abc";
        QTest::newRow("empty name first") << "" << "A";
        QTest::newRow("digits before letters") << "9" << "A";
        // U+1F600 is stored as the surrogates D83D DE00, below U+FF21; by code points it would follow.
        QTest::newRow("UTF-16 code units, not code points") << QString::fromUtf8("😀") << QString::fromUtf8("Ａ");
        QTest::newRow("case-sensitive: differing case are two keys") << "Name" << "name";
    }

    void keyOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);

        TInputDataMap input;
        // The later key is inserted first, so a map that kept insertion order would fail the key
        // comparison.
        InsertInputData(input, second, std::make_unique<TTestData>(second));
        InsertInputData(input, first, std::make_unique<TTestData>(first));
        QCOMPARE(input.Count(), 2);

        const auto output = input.CreateOutputDataMap();
        QCOMPARE(keys(*output), QStringList({first, second}));
        QCOMPARE(TTestData::Asked, QStringList({first, second}));   // outputs are made in key order
        QCOMPARE(output->Find(first)->Text, first);
        QCOMPARE(output->Find(second)->Text, second);
    }

    void firstInsertionWins()
    {
        {
            TInputDataMap input;
            InsertInputData(input, "tag", std::make_unique<TTestData>("first"));
            InsertInputData(input, "tag", std::make_unique<TTestData>("second"));
            QCOMPARE(TTestData::Live, 1);   // the refused value is deleted at once
            QCOMPARE(input.Count(), 1);
            // The output built from the map holds the first value, "first", for the shared key.
            QCOMPARE(input.CreateOutputDataMap()->Find("tag")->Text, QStringLiteral("first"));
        }
        QCOMPARE(TTestData::Live, 0);   // the map deletes what it holds

        TOutputDataMap output;
        // The output map also keeps the first value for a repeated key, which shows in FileName
        // "a.png".
        InsertOutputData(output, "tag", std::make_unique<TOutputData>("first", "a.png", "QQ=="));
        InsertOutputData(output, "tag", std::make_unique<TOutputData>("second", "b.png", "Qg=="));
        QCOMPARE(output.Count(), 1);
        QCOMPARE(output.Find("tag")->FileName, QStringLiteral("a.png"));
    }

    void emptyEntryIsSkipped()
    {
        TInputDataMap input;
        // A null value still takes the key: Contains reports it, Find gives null, and the later
        // "late" value for the same key is refused.
        InsertInputData(input, "empty", nullptr);
        InsertInputData(input, "empty", std::make_unique<TTestData>("late"));   // the empty entry still wins
        InsertInputData(input, "full", std::make_unique<TTestData>("full"));
        QVERIFY(input.Contains("empty"));
        QVERIFY(!input.Find("empty"));

        const auto output = input.CreateOutputDataMap();
        QCOMPARE(keys(*output), QStringList({"full"}));
        QVERIFY(!output->Find("empty"));
        // Only "full" is still alive: "late" was deleted when it was refused, and the output map
        // holds TOutputData objects, not TTestData.
        QCOMPARE(TTestData::Live, 1);
    }

    void lookupIsExact_data()
    {
        QTest::addColumn<QString>("name");
        // Each row is a name that differs from the stored "name" only by case, a trailing blank,
        // being a prefix, or being empty; Find must match none of them.
        QTest::newRow("other case") << "NAME";
        QTest::newRow("trailing blank") << "name ";
        QTest::newRow("prefix") << "nam";
        QTest::newRow("empty") << "";
    }

    void lookupIsExact()
    {
        QFETCH(QString, name);
        TOutputDataMap output;
        InsertOutputData(output, "name", std::make_unique<TOutputData>("x", "", ""));
        QVERIFY(!output.Find(name));
        QVERIFY(output.Find("name"));
    }

    void failureDeletesOutputsMadeSoFar()
    {
        TInputDataMap input;
        InsertInputData(input, "a", std::make_unique<TTestData>("a"));
        // "b" throws when asked for its output, and "c" sorts after it.
        InsertInputData(input, "b", std::make_unique<TTestData>("b", true));
        InsertInputData(input, "c", std::make_unique<TTestData>("c"));

        std::unique_ptr<TOutputDataMap> output;
        try {
            // The exception leaves CreateOutputDataMap, so nothing is assigned to output and the
            // next line must not run.
            output = input.CreateOutputDataMap();
            QFAIL("no exception");
        } catch (const Exception &e) {
            QCOMPARE(e.Message(), QStringLiteral("failed: b"));
        }
        QVERIFY(!output);
        QCOMPARE(TTestData::Asked, QStringList({"a", "b"}));   // stops at the failure
        QCOMPARE(input.Count(), 3);                            // the entries stay the caller's
    }
};

// Uses a non-GUI application object, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestDataMaps)
#include "tst_datamaps.moc"

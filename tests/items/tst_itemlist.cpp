/*
 * Tests TItemList by filling its FElements vector directly with Element objects that append their
 * name to the test's deleted list when destroyed, so each test can check both the order of the
 * list and which objects it destroyed. The names helper turns the list into a string of names,
 * with "null" for empty slots, so one comparison shows the order and any gaps. init empties the
 * deletion record before every test function, so each test sees only its own deletions. Moves at
 * and past the ends, Delete, null slots, Clear and calls through TItemListBase are covered.
 */
#include "items/Titemlist.h"

#include <QTest>

namespace {

// An element that records its deletion, so ownership can be checked.
struct Element
{
    // Deleted is not owned: it points at the test object's deleted list, which outlives every
    // Element that fill creates.
    Element(QString name, QStringList *deleted) : Name(std::move(name)), Deleted(deleted) {}
    // Appending on destruction records the order of deletion, which the Clear and Delete tests
    // compare.
    ~Element() { Deleted->append(Name); }
    QString Name;
    QStringList *Deleted;
};

// Concatenates the names in storage order: A, a null slot and B give "AnullB".
QString names(const TItemList<Element> &list)
{
    QStringList result;
    for (const auto &e : list.FElements)
        result.append(e ? e->Name : QStringLiteral("null"));
    return result.join(QString());
}

} // namespace

class TestItemList : public QObject
{
    Q_OBJECT

private:
    QStringList deleted;

    // Appends one single-letter Element per character after any elements already there, each
    // recording into this test's deleted list.
    void fill(TItemList<Element> &list, const QString &letters)
    {
        for (QChar c : letters)
            list.FElements.push_back(std::make_unique<Element>(QString(c), &deleted));
    }

private slots:
    // Qt Test calls init before each test function, so deletions never carry over between tests or
    // data rows.
    void init() { deleted.clear(); }

    void emptyList()
    {
        TItemList<Element> list;
        QCOMPARE(list.Count(), 0);
        list.Clear();
        // -1, 0 and 1 are all out of range for an empty list, so every move must report false.
        for (int index : {-1, 0, 1})
            QVERIFY(!list.MoveUp(index) && !list.MoveDown(index));
    }

    void moves_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("order");

        // Rows trace A B C: up at 2 swaps with 1 to give ACB, down at 0 gives BAC; up at 0 and
        // down at 2 would leave the list, and -1 and 3 are outside it, so these report false and
        // keep ABC.
        QTest::newRow("up at 0") << true << 0 << false << "ABC";
        QTest::newRow("up at 2") << true << 2 << true << "ACB";
        QTest::newRow("up at 3") << true << 3 << false << "ABC";
        QTest::newRow("up at -1") << true << -1 << false << "ABC";
        QTest::newRow("down at 0") << false << 0 << true << "BAC";
        QTest::newRow("down at 2") << false << 2 << false << "ABC";
        QTest::newRow("down at -1") << false << -1 << false << "ABC";
        // The largest int, where index + 1 no longer fits in an int; the move must still be
        // refused.
        QTest::newRow("down at large") << false << 2147483647 << false << "ABC";
    }

    void moves()
    {
        QFETCH(bool, up);
        QFETCH(int, index);
        QFETCH(bool, moved);
        QFETCH(QString, order);

        TItemList<Element> list;
        fill(list, QStringLiteral("ABC"));
        // Kept as a raw pointer so that after the move the test can check the same object is still
        // in the list.
        const Element *a = list.FElements[0].get();
        QCOMPARE(up ? list.MoveUp(index) : list.MoveDown(index), moved);
        QCOMPARE(names(list), order);
        // A move only swaps places; no element may be destroyed or recreated.
        QVERIFY(deleted.isEmpty());
        // The same objects, only their places changed.
        QVERIFY(std::any_of(list.FElements.begin(), list.FElements.end(), [a](const auto &e) { return e.get() == a; }));
    }

    void deleteClosesTheGap()
    {
        TItemList<Element> list;
        fill(list, QStringLiteral("ABC"));
        // Delete(0) on ABC destroys A and leaves BC; Delete(1) then destroys C, so the record is A
        // then C.
        list.Delete(0);
        QCOMPARE(names(list), QStringLiteral("BC"));
        list.Delete(1);
        QCOMPARE(names(list), QStringLiteral("B"));
        QCOMPARE(deleted, QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    }

    void nullElementsAreSkipped()
    {
        TItemList<Element> list;
        fill(list, QStringLiteral("A"));
        // The list is now A, null, B; Delete(1) removes the null slot without recording anything,
        // giving AB.
        list.FElements.push_back(nullptr);
        fill(list, QStringLiteral("B"));
        list.Delete(1);
        QCOMPARE(names(list), QStringLiteral("AB"));
        list.FElements.insert(list.FElements.begin(), nullptr);
        // Clear must pass over the null now at the front and still destroy A then B.
        list.Clear();
        QCOMPARE(deleted, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    }

    void clearDeletesFrontToBackAndStaysUsable()
    {
        {
            TItemList<Element> list;
            fill(list, QStringLiteral("ABC"));
            // Clear destroys A, B, C in that order and leaves an empty list that fill can reuse.
            list.Clear();
            QCOMPARE(list.Count(), 0);
            QCOMPARE(deleted.join(QString()), QStringLiteral("ABC"));
            fill(list, QStringLiteral("DE"));
            QCOMPARE(list.Count(), 2);
        }
        // D and E are recorded only after the inner scope ends, when the list's own destructor
        // runs.
        QCOMPARE(deleted.join(QString()), QStringLiteral("ABCDE"));
    }

    void usedThroughTheInterface()
    {
        TItemList<Element> list;
        fill(list, QStringLiteral("ABC"));
        // Through the base reference, MoveDown(1) turns ABC into ACB and Delete(0) leaves CB.
        TItemListBase &base = list;
        QVERIFY(base.MoveDown(1));
        base.Delete(0);
        QCOMPARE(base.Count(), 2);
        QCOMPARE(names(list), QStringLiteral("CB"));
    }
};

QTEST_GUILESS_MAIN(TestItemList)
#include "tst_itemlist.moc"

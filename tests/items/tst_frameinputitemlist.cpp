/*
 * Tests TFrameInputItemList, the widget that builds one input frame for each item of a
 * TItemList<TInputBase> when SetInputItemList is called. Each test fills an item list through the
 * helpers, hands it to a list held in a scroll area, and finds the frames as direct QFrame
 * children that are TFrameInputBase. It then checks their order, names and sizes, how a second
 * call replaces them, their painting, the input data map and validation. The last test destroys
 * the list or the items first, in both orders, to check that neither leaves the other holding
 * frames that are gone.
 */
#include "items/TInputComboBox.h"
#include "items/TInputDataMap.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "items/Titemlist.h"
#include "items/UnitFrameInputEdit.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/runtime/Exception.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

using Items = TItemList<TInputBase>;

template <typename Item>
Item &add(Items &items, const QString &caption, const QString &name = QString())
{
    // The returned reference stays valid after later pushes, because the vector moves the
    // unique_ptr and not the object it owns.
    auto item = std::make_unique<Item>();
    item->SetCaption(caption);
    // With no name given, the caption is also the name: add<TInputEdit>(items, "件名") is named
    // "件名", which is why the data map later finds that caption as a key.
    item->SetName(name.isEmpty() ? caption : name);
    // The reference is taken before the move, because afterwards `item` is empty.
    Item &added = *item;
    items.FElements.push_back(std::move(item));
    return added;
}

// One item of every kind, in the order a project might list them.
void addEveryKind(Items &items)
{
    add<TInputEdit>(items, u"件名"_qs);
    add<TInputMemo>(items, u"本文"_qs);
    add<TInputDateTime>(items, u"日付"_qs);
    auto &pullDown = add<TInputComboBox>(items, u"色"_qs);
    // Gives the pull-down one entry, so its frame has something to offer.
    pullDown.FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(u"赤"_qs, u"red"_qs));
    add<TInputImage>(items, u"写真"_qs);
}

// The input frames shown by the list, in their order on screen.
QList<QFrame *> framesOf(const TFrameInputItemList &list)
{
    QList<QFrame *> frames;
    // Only direct children count. Other QFrame children that are not input frames are dropped, and
    // the sort by y gives screen order whatever order findChildren returns.
    for (QFrame *frame : list.findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<TFrameInputBase *>(frame))
            frames.append(frame);
    }
    std::sort(frames.begin(), frames.end(), [](QFrame *a, QFrame *b) { return a->y() < b->y(); });
    return frames;
}

// An empty string means ValidateInputs accepted everything. Otherwise the result is the message of
// the Exception it threw. Any other exception type passes through.
QString validationMessage(const TFrameInputItemList &list)
{
    try {
        list.ValidateInputs();
        return QString();
    } catch (const Exception &e) {
        return e.Message();
    }
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int count = 0;
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The bool adds 1 for each paint event and 0 for any other event. Returning false lets the
        // widget still handle the event and paint.
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// The list in a scroll area, as the main windows hold it.
struct Window {
    QScrollArea area;
    TFrameInputItemList *list;
    // The list is parented to the area and handed to setWidget, so the area deletes it; Window
    // only keeps the raw pointer. A resizable widget follows the viewport's width, which is why
    // frames are expected to span the list.
    Window() : list(new TFrameInputItemList(&area))
    {
        area.setWidgetResizable(true);
        area.setWidget(list);
        area.resize(420, 300);
    }
    void show()
    {
        area.show();
        // On failure QVERIFY returns only from this void helper. The failure is still recorded,
        // but the calling test carries on.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
    }
};

// A widget of the frames that `items` show.
using PickWidget = QWidget *(*)(const Items &items);

} // namespace

// Registering the function-pointer type lets it be a QTest data column.
Q_DECLARE_METATYPE(PickWidget)

class TestFrameInputItemList : public QObject
{
    Q_OBJECT

private slots:
    void framesStandInListOrder()
    {
        Window window;
        Items items;
        addEveryKind(items);
        window.list->SetInputItemList(items);
        window.show();

        // Five frames are expected, one for each kind added by addEveryKind.
        const QList<QFrame *> frames = framesOf(*window.list);
        QCOMPARE(frames.size(), 5);
        int y = 0;
        for (int i = 0; i < frames.size(); ++i) {
            QFrame *frame = frames[i];
            const TInputBase &item = *items.FElements[size_t(i)];
            // Each frame must be the one its item reports, so frames and items line up by index.
            QCOMPARE(frame, dynamic_cast<QFrame *>(item.GetFrameInputBase()));
            QCOMPARE(frame->objectName(), u"Frame%1"_qs.arg(i));
            QCOMPARE(frame->findChild<QGroupBox *>(u"GroupBox"_qs)->title(), item.GetCaption());
            // Frames stack with no gaps from the top. If frames 0 and 1 are 40 and 120 high, frame
            // 2 must start at 160.
            QCOMPARE(frame->y(), y);
            QCOMPARE(frame->width(), window.list->width());
            y += frame->height();
        }
        // The list is exactly as tall as its frames put together.
        QCOMPARE(window.list->height(), y);
    }

    void emptyListShowsNothing()
    {
        Window window;
        Items items;
        window.list->SetInputItemList(items);
        window.show();
        QVERIFY(framesOf(*window.list).isEmpty());
        QCOMPARE(window.list->height(), 0);
        // With no items, the data map is empty and validation passes.
        QCOMPARE(window.list->CreateInputDataMap()->Count(), 0);
        QCOMPARE(validationMessage(*window.list), QString());
    }

    // Showing the same list again makes new, empty frames named from 0 again.
    void rebuildingDiscardsTheEntries()
    {
        Window window;
        Items items;
        auto &first = add<TInputEdit>(items, u"件名"_qs);
        add<TInputEdit>(items, u"宛名"_qs);
        window.list->SetInputItemList(items);
        first.GetEdit()->setText(u"typed"_qs);
        // QPointer becomes null when the old frame is deleted, so the rebuild can be seen to
        // discard it.
        QPointer<QFrame> old = first.GetFrame();
        const int height = window.list->height();

        window.list->SetInputItemList(items);
        QVERIFY(old.isNull());
        QCOMPARE(framesOf(*window.list).size(), 2);
        QCOMPARE(first.GetFrame()->objectName(), u"Frame0"_qs);
        // The text typed before the rebuild is not carried over to the new edit.
        QCOMPARE(first.GetEdit()->text(), QString());
        // The same items give the same total height.
        QCOMPARE(window.list->height(), height);
    }

    // An owner may show a new project while the old one still lives: only the new frames stay,
    // and the old items are left without frames.
    void secondProjectReplacesTheFirst()
    {
        Window window;
        // The first project is held in a unique_ptr so it can be destroyed partway through the
        // test.
        auto first = std::make_unique<Items>();
        addEveryKind(*first);
        window.list->SetInputItemList(*first);
        static_cast<TInputEdit &>(*first->FElements[0]).GetEdit()->setText(u"old"_qs);

        Items second;
        auto &only = add<TInputEdit>(second, u"件名"_qs);
        only.SetRequired(true);
        window.list->SetInputItemList(second);
        window.show();
        QCOMPARE(framesOf(*window.list), QList<QFrame *>({only.GetFrame()}));
        QCOMPARE(only.GetFrame()->objectName(), u"Frame0"_qs);
        QCOMPARE(only.GetEdit()->text(), QString());
        QCOMPARE(window.list->height(), only.GetFrame()->height());
        for (const auto &item : first->FElements)
            QVERIFY(!item->GetFrameInputBase());

        // After the old items are destroyed, validation and the map must read only the second
        // project's frames, never the old items.
        first.reset();
        // The message names the caption of the required, empty field.
        QCOMPARE(validationMessage(*window.list), u"件名が入力されていません。"_qs);
        const std::unique_ptr<TInputDataMap> map = window.list->CreateInputDataMap();
        QCOMPARE(map->Count(), 1);
        QVERIFY(map->Find(u"件名"_qs));
    }

    void rebuiltFramesOnScreenArePainted_data()
    {
        QTest::addColumn<PickWidget>("pick");
        // Lambdas that capture nothing convert to the PickWidget function pointer.
        QTest::newRow("one-line field") << PickWidget([](const Items &items) -> QWidget * {
            return static_cast<TInputEdit &>(*items.FElements[0]).GetEdit();
        });
        // The list's own repaint leaves out a widget that fills its whole area itself.
        QTest::newRow("text area of a multi-line field") << PickWidget([](const Items &items) {
            return static_cast<TInputMemo &>(*items.FElements[1]).GetMemo()->viewport();
        });
    }

    // The widgets of the frames in view are painted when the list is rebuilt on screen.
    void rebuiltFramesOnScreenArePainted()
    {
        QFETCH(PickWidget, pick);
        Window window;
        // Room for every frame: the list is not laid out again once shown, so only the repaints
        // asked for as it is shown reach the frames.
        window.area.resize(600, 900);
        window.show();
        Items items;
        addEveryKind(items);
        window.list->SetInputItemList(items);
        // The filter is installed after the rebuild, so only paints that come after it are
        // counted. QTRY_VERIFY keeps processing events until a paint arrives or its default
        // timeout ends.
        PaintCounter paints(pick(items));
        QTRY_VERIFY(paints.count > 0);
    }

    void mapKeepsTheFirstItemOfATagName()
    {
        Window window;
        Items items;
        auto &first = add<TInputEdit>(items, u"一"_qs, u"a"_qs);
        // Both edits share the tag name "a".
        auto &second = add<TInputEdit>(items, u"二"_qs, u"a"_qs);
        add<TInputMemo>(items, u"三"_qs, u"b"_qs);
        window.list->SetInputItemList(items);
        QCOMPARE(framesOf(*window.list).size(), 3);
        first.GetEdit()->setText(u"first"_qs);
        second.GetEdit()->setText(u"second"_qs);

        const std::unique_ptr<TInputDataMap> inputs = window.list->CreateInputDataMap();
        // Two entries, not three: the duplicate name is merged.
        QCOMPARE(inputs->Count(), 2);
        const std::unique_ptr<TOutputDataMap> outputs = inputs->CreateOutputDataMap();
        // The key keeps the first item's text, not the later one's.
        QCOMPARE(outputs->Find(u"a"_qs)->Text, u"first"_qs);
        // The memo was left untouched, so its text is empty.
        QCOMPARE(outputs->Find(u"b"_qs)->Text, QString());
    }

    // Each row: the texts of three required fields; the message of the first empty one.
    void validationStopsAtTheFirstRefusal_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        QTest::newRow("all filled") << QStringList({u"x"_qs, u"y"_qs, u"z"_qs}) << QString();
        QTest::newRow("second and third empty")
            << QStringList({u"x"_qs, u""_qs, u""_qs}) << u"二が入力されていません。"_qs;
        QTest::newRow("all empty") << QStringList({u""_qs, u""_qs, u""_qs}) << u"一が入力されていません。"_qs;
        QTest::newRow("third empty") << QStringList({u"x"_qs, u"y"_qs, u""_qs}) << u"三が入力されていません。"_qs;
    }

    void validationStopsAtTheFirstRefusal()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        Window window;
        Items items;
        for (const QString &caption : {u"一"_qs, u"二"_qs, u"三"_qs})
            add<TInputEdit>(items, caption).SetRequired(true);
        window.list->SetInputItemList(items);
        for (int i = 0; i < 3; ++i)
            static_cast<TInputEdit &>(*items.FElements[size_t(i)]).GetEdit()->setText(texts[i]);
        // For example, the row "x", "", "" expects the message naming 二: the first empty field in
        // list order, not the last.
        QCOMPARE(validationMessage(*window.list), message);
    }

    // Each row: which of the list's window and the items goes first. The sanitizer build catches
    // a frame deleted twice or touched after it went.
    void eitherMayGoFirst_data()
    {
        QTest::addColumn<bool>("listFirst");
        QTest::addColumn<bool>("wholeWindow");
        QTest::newRow("list, then items") << true << false;
        QTest::newRow("window, then items") << true << true;
        QTest::newRow("items, then list") << false << false;
        QTest::newRow("items, then window") << false << true;
    }

    void eitherMayGoFirst()
    {
        QFETCH(bool, listFirst);
        QFETCH(bool, wholeWindow);
        // The window is held by unique_ptr and the list watched through QPointer. The area owns
        // the list, so either may be deleted here and the pointer seen to clear.
        auto window = std::make_unique<Window>();
        QPointer<TFrameInputItemList> list = window->list;
        auto items = std::make_unique<Items>();
        addEveryKind(*items);
        list->SetInputItemList(*items);
        window->show();

        if (listFirst) {
            if (wholeWindow)
                window.reset();
            else
                delete list.data();
            QVERIFY(list.isNull());
            for (const auto &item : items->FElements) {
                // Once the list is gone, no item keeps a frame or produces input data.
                QVERIFY(!item->GetFrameInputBase());
                QVERIFY(!item->CreateInputData());
            }
            items.reset();
        } else {
            items.reset();
            // Destroying the items removes their frames from the list, which still lives.
            QVERIFY(framesOf(*list).isEmpty());
            if (wholeWindow)
                window.reset();
            else
                delete list.data();
        }
        // Both orders end with the list deleted exactly once.
        QVERIFY(list.isNull());
    }
};

QTEST_MAIN(TestFrameInputItemList)
#include "tst_frameinputitemlist.moc"

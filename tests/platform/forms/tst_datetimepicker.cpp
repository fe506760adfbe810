#include "platform/forms/TDateTimePicker.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>

class TestDateTimePicker : public QObject
{
    Q_OBJECT

private slots:
    // Each row: how a picker, changed while hidden, comes back on screen in a window that is
    // already painted.
    void shownPickerIsPainted_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("shown itself") << u"itself"_qs;
        QTest::newRow("with the panel holding it") << u"panel"_qs;
        QTest::newRow("shown while its panel holds updates back") << u"held"_qs;
    }

    void shownPickerIsPainted()
    {
        QFETCH(QString, way);
        QWidget window;
        window.resize(320, 120);
        auto *focus = new QLineEdit(&window);
        focus->setGeometry(10, 80, 100, 30);
        auto *panel = new QWidget(&window);
        panel->setGeometry(0, 0, 320, 70);
        auto *picker = new TDateTimePicker(panel);
        picker->setGeometry(10, 10, 200, 30);
        picker->setDisplayFormat(u"yyyy/MM/dd"_qs);
        picker->setDate(QDate(2001, 2, 3));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The blinking cursor stays out of the picker.
        focus->setFocus();

        QWidget *shown = way == u"panel" ? panel : picker;
        shown->hide();
        QCoreApplication::processEvents();
        picker->setDate(QDate(2004, 5, 6));
        if (way == u"held")
            panel->setUpdatesEnabled(false);
        shown->show();
        QCOMPARE(picker->updatesEnabled(), way != u"held");
        if (way == u"held")
            panel->setUpdatesEnabled(true);
        QVERIFY(picker->updatesEnabled());

        // What the window shows where the picker is, against the window drawn afresh.
        const QRect area(picker->mapTo(&window, QPoint()), picker->size());
        const QImage expected = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        QTRY_COMPARE(window.screen()->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32),
                     expected);
    }
};

QTEST_MAIN(TestDateTimePicker)
#include "tst_datetimepicker.moc"

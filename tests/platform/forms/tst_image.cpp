/*
 * Table-driven check of TImage::DrawRect, which places a picture of a given size inside a view.
 * Without stretch, a picture that fits keeps its size and is centred, and a larger one is shrunk
 * keeping its proportions. With stretch, it is scaled up or down until it fills one side. Offsets
 * and scaled sizes are truncated toward zero.
 */
#include "platform/forms/TImage.h"

#include <QTest>

class TestImage : public QObject
{
    Q_OBJECT

private slots:
    void drawRect_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QRect>("expected");

        const QSize view(400, 300);
        QTest::newRow("small keeps its size, centred") << QSize(100, 50) << view << false << QRect(150, 125, 100, 50);
        QTest::newRow("odd room: offsets truncated") << QSize(101, 51) << view << false << QRect(149, 124, 101, 51);
        QTest::newRow("exact fit keeps its size") << QSize(400, 300) << view << false << QRect(0, 0, 400, 300);
        // 500x100 scaled by 400/500 gives 400x80, centred at y = (300 - 80) / 2 = 110.
        QTest::newRow("too wide shrinks") << QSize(500, 100) << view << false << QRect(0, 110, 400, 80);
        QTest::newRow("too tall shrinks") << QSize(100, 400) << view << false << QRect(162, 0, 75, 300);
        QTest::newRow("larger both ways shrinks") << QSize(800, 600) << view << false << QRect(0, 0, 400, 300);
        QTest::newRow("stretch landscape to width") << QSize(100, 50) << view << true << QRect(0, 50, 400, 200);
        // Scaling 100x90 to the width gives 400x360, which is too tall, so the height of 300
        // decides: width 100 * 300 / 90 = 333.3 truncates to 333, and x = (400 - 333) / 2 = 33.
        QTest::newRow("stretch landscape, then height")
            << QSize(100, 90) << view << true << QRect(33, 0, 333, 300);
        QTest::newRow("stretch portrait to height") << QSize(50, 100) << view << true << QRect(125, 0, 150, 300);
        // In a 200x300 view, scaling 90x100 to the height gives 270x300, which is too wide, so a
        // width of 200 gives height 222 and y = (300 - 222) / 2 = 39.
        QTest::newRow("stretch portrait, then width")
            << QSize(90, 100) << QSize(200, 300) << true << QRect(0, 39, 200, 222);
        QTest::newRow("square fills the shorter side") << QSize(10, 10) << view << true << QRect(50, 0, 300, 300);
        QTest::newRow("scaled size truncated") << QSize(3, 1) << QSize(100, 100) << true << QRect(0, 33, 100, 33);
        QTest::newRow("stretch shrinks too") << QSize(800, 600) << view << true << QRect(0, 0, 400, 300);
        // A picture with no area yields a null rectangle.
        QTest::newRow("empty picture draws nothing") << QSize(0, 0) << view << true << QRect();
    }

    void drawRect()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, view);
        QFETCH(bool, stretch);
        QFETCH(QRect, expected);
        QCOMPARE(TImage::DrawRect(picture, view, stretch), expected);
    }
};

QTEST_MAIN(TestImage)
#include "tst_image.moc"

/*
 * Tests the picture-shrinking helpers of TInputImageMaker against fixed and random sizes. FitSize
 * computes the size a picture is brought down to. ZoomOut applies that size to a bitmap and
 * reports whether it shrank. Resize must pick whole source pixels instead of blending them.
 * Sampler must name exactly the source rows and columns that ZoomOut keeps, so a loader can read
 * only those pixels and get the same picture.
 */
#include "items/TInputImageMaker.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// A picture whose every pixel differs from its neighbours: a smoothed resize would mix them.
QImage checkerboard(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    return image;
}

// Red steps by 7 per column and blue by 3 per row, so neighbouring pixels differ and any blended
// value would be a colour the original lacks.
QImage columns(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, 100, y * 3 % 256));
    }
    return image;
}

// Collects every distinct pixel value, so a resized picture can be checked to use no colour
// outside the original's.
QSet<QRgb> colours(const QImage &image)
{
    QSet<QRgb> result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            result.insert(image.pixel(x, y));
    }
    return result;
}

} // namespace

class TestInputImageMaker : public QObject
{
    Q_OBJECT

private slots:
    void fitSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<QSize>("expected");

        // Each row scales both sides by the smaller of the two per-side ratios: 100/1000 = 0.1
        // beats 100/750, giving 100 x 75; for 300 x 900 under 200 x 300, 300/900 beats 200/300,
        // giving 100 x 300.
        QTest::newRow("wide picture limited by width") << QSize(1000, 750) << QSize(100, 100) << QSize(100, 75);
        QTest::newRow("tall picture limited by height") << QSize(300, 900) << QSize(200, 300) << QSize(100, 300);
        QTest::newRow("taller than wide, higher than the maximum") << QSize(50, 200) << QSize(100, 100) << QSize(25, 100);
        QTest::newRow("one side too large scales both") << QSize(200, 50) << QSize(100, 100) << QSize(100, 25);
        // One side only one pixel over still scales both sides: 99/100 applied to 100 x 100 gives
        // 99 x 99.
        QTest::newRow("one pixel too high") << QSize(100, 100) << QSize(100, 99) << QSize(99, 99);
        // 13 / 22 rounds down in the extended format: exact arithmetic, and double, give 13.
        QTest::newRow("extended rounding: 22 under width 13") << QSize(22, 22) << QSize(13, 10000) << QSize(12, 12);
        QTest::newRow("extended rounding: 22 under height 13") << QSize(22, 22) << QSize(10000, 13) << QSize(12, 12);
        QTest::newRow("equal ratios") << QSize(200, 100) << QSize(100, 50) << QSize(100, 50);
        QTest::newRow("fits exactly") << QSize(100, 100) << QSize(100, 100) << QSize(100, 100);
        QTest::newRow("never enlarged") << QSize(10, 20) << QSize(1000, 1000) << QSize(10, 20);
        // A zero maximum yields an empty size rather than a minimum of one pixel.
        QTest::newRow("maximum of 0") << QSize(10, 20) << QSize(0, 0) << QSize(0, 0);
    }

    void fitSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, maximum);
        QFETCH(QSize, expected);
        QCOMPARE(TInputImageMaker::FitSize(size, maximum), expected);
    }

    void doublePrecisionWouldDiffer()
    {
        // The case above is only a test of the extended format if double gets it wrong.
        volatile double ratio = 13.0 / 22.0;
        // volatile makes the ratio a stored double that is read back before the multiplication, so
        // the product is computed from that double and is not folded together with the division.
        QCOMPARE(int(22.0 * ratio), 13);
    }

    void zoomOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<QSize>("expected");

        QTest::newRow("fits exactly: untouched") << QSize(100, 100) << 100 << 100 << false << QSize(100, 100);
        QTest::newRow("height 99") << QSize(100, 100) << 99 << 100 << true << QSize(99, 99);
        QTest::newRow("width 13 of 22") << QSize(22, 22) << 1000 << 13 << true << QSize(12, 12);
        QTest::newRow("higher than the maximum but narrower") << QSize(50, 200) << 100 << 100 << true << QSize(25, 100);
        QTest::newRow("maxima larger: never enlarged") << QSize(30, 40) << 4000 << 3000 << false << QSize(30, 40);
        QTest::newRow("maximum 0 gives an empty picture") << QSize(30, 40) << 0 << 0 << true << QSize(0, 0);
    }

    void zoomOut()
    {
        QFETCH(QSize, size);
        QFETCH(int, maxHeight);
        QFETCH(int, maxWidth);
        QFETCH(bool, shrunk);
        QFETCH(QSize, expected);

        // Uses the column pattern so that comparing with the original shows any change to the
        // pixels, not only to the size.
        const QImage original = columns(size.width(), size.height());
        QImage bitmap = original;
        QCOMPARE(TInputImageMaker::ZoomOut(bitmap, maxHeight, maxWidth), shrunk);
        QCOMPARE(bitmap.size(), expected);
        // When ZoomOut reports no shrinking, the bitmap must come back identical, pixel for pixel.
        if (!shrunk)
            QCOMPARE(bitmap, original);
    }

    void resizeKeepsWholePixels_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");

        QTest::newRow("half") << QSize(8, 8) << QSize(4, 4);
        QTest::newRow("uneven") << QSize(10, 7) << QSize(3, 5);
        QTest::newRow("more than half") << QSize(9, 9) << QSize(7, 7);
        QTest::newRow("to one pixel") << QSize(5, 5) << QSize(1, 1);
    }

    void resizeKeepsWholePixels()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);

        // On a checkerboard, any smoothing would produce greys, so only black and white may
        // remain.
        QImage bitmap = checkerboard(from.width(), from.height());
        TInputImageMaker::Resize(bitmap, to.width(), to.height());
        QCOMPARE(bitmap.size(), to);
        // No smoothing: only the original black and white, never a grey between them.
        QVERIFY(colours(bitmap).subtract({qRgb(0, 0, 0), qRgb(255, 255, 255)}).isEmpty());

        // The column pattern catches blending between colours that are neither black nor white.
        QImage picture = columns(from.width(), from.height());
        const QSet<QRgb> before = colours(picture);
        TInputImageMaker::Resize(picture, to.width(), to.height());
        QVERIFY(colours(picture).subtract(before).isEmpty());
    }

    // The pixels the sampler names for the loader are those ZoomOut keeps, for any sizes.
    void samplerNamesThePixelsZoomOutKeeps()
    {
        // A fixed seed makes every round, and any failure it reports, repeat on each run.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 60; ++round) {
            const QSize size(1 + random.bounded(900), 1 + random.bounded(700));
            // Maxima may be up to 50 beyond the picture's size, so some rounds need no shrinking
            // and exercise the branch where the sampling must be empty.
            const int maxWidth = 1 + random.bounded(size.width() + 50);
            const int maxHeight = 1 + random.bounded(size.height() + 50);
            QImage picture(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x)
                    picture.setPixel(x, y, 0xff000000u | random.generate());
            }
            // The sampler sees only the size, never the pixels, so the same row and column lists
            // must hold for any picture of that size.
            const TPictureSampling sampling = TInputImageMaker::Sampler(maxHeight, maxWidth)(size);
            QImage zoomed = picture;
            if (!TInputImageMaker::ZoomOut(zoomed, maxHeight, maxWidth)) {
                QVERIFY(sampling.IsEmpty());
                continue;
            }
            // Rebuilds the shrunk picture by reading the source pixel at each named column and
            // row; it must equal ZoomOut's output exactly.
            QImage picked(int(sampling.Columns.size()), int(sampling.Rows.size()), QImage::Format_RGB32);
            for (int y = 0; y < picked.height(); ++y) {
                for (int x = 0; x < picked.width(); ++x)
                    picked.setPixel(x, y, picture.pixel(sampling.Columns[size_t(x)], sampling.Rows[size_t(y)]));
            }
            QVERIFY2(picked == zoomed, qPrintable(QStringLiteral("%1 x %2 to fit %3 x %4")
                                                      .arg(size.width()).arg(size.height()).arg(maxWidth).arg(maxHeight)));
        }
    }

    void resizeToNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("zero width") << 0 << 5;
        QTest::newRow("zero height") << 5 << 0;
        QTest::newRow("negative") << -3 << -3;
    }

    void resizeToNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        // A zero or negative target size on either side leaves a null image rather than a resized
        // one.
        QImage bitmap = columns(10, 10);
        TInputImageMaker::Resize(bitmap, width, height);
        QVERIFY(bitmap.isNull());
    }
};

QTEST_GUILESS_MAIN(TestInputImageMaker)
#include "tst_inputimagemaker.moc"

// Shrinks a 6000 x 4000 JPEG to fit 800 x 800 and saves it as JPEG, as a picture item with
// shrinking on does, beside ImageMagick's "convert -sample 800x800" on the same file in the
// same run. Prints both times and their ratio; the target is a ratio of 1.0 or below.
//
//   bench_imagezoom [--convert PATH]   (default: /usr/bin/convert, else convert on PATH)
#include "platform/Exception.h"
#include "platform/Picture.h"
#include "items/TImageFileMaker.h"
#include "items/TInputImageMaker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 5;

// A photo-like picture: smooth shapes with fine noise, so that the JPEG is of a camera's size.
QImage makePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const int r = int(128 + 100 * std::sin(x * 0.002) * std::cos(y * 0.003)) + noise;
            const int g = int(128 + 90 * std::sin((x + y) * 0.001)) + noise;
            const int b = (x * 255 / width + y * 255 / height) / 2 + noise;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timeRuns(const std::function<void()> &run)
{
    run();   // warm-up: file cache, plug-ins
    std::vector<double> times;
    for (int r = 0; r < Runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QString convert = QFileInfo::exists("/usr/bin/convert") ? QStringLiteral("/usr/bin/convert")
                                                            : QStandardPaths::findExecutable("convert");
    const QStringList args = app.arguments();
    const qsizetype option = args.indexOf("--convert");
    if (option >= 0 && option + 1 < args.size())
        convert = args[option + 1];

    QTemporaryDir dir;
    const QString source = dir.filePath("source.jpg");
    const QString ours = dir.filePath("ours.jpg");
    const QString theirs = dir.filePath("imagemagick.jpg");
    {
        QImageWriter writer(source, "jpeg");
        writer.setQuality(90);
        if (!writer.write(makePicture(6000, 4000))) {
            std::fprintf(stderr, "cannot write the source picture: %s\n", qPrintable(writer.errorString()));
            return 2;
        }
    }
    std::printf("source: 6000 x 4000 JPEG, %.1f MB\n", double(QFileInfo(source).size()) / (1024.0 * 1024.0));

    double oursSeconds = 0;
    try {
        oursSeconds = timeRuns([&] {
            QImage bitmap = TPicture::LoadFromFile(source);
            TInputImageMaker::ZoomOut(bitmap, 800, 800);
            TImageFileMaker::SaveGraphicToFile(ours, bitmap);
        });
    } catch (const Exception &e) {
        std::fprintf(stderr, "ours failed: %s\n", e.what());
        return 2;
    }
    std::printf("ours:        %.3f s -> %d x %d (median of %d)\n", oursSeconds, QImageReader(ours).size().width(),
                QImageReader(ours).size().height(), Runs);

    if (convert.isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert not found: install imagemagick or pass --convert PATH\n");
        return 2;
    }
    bool failed = false;
    const double theirSeconds = timeRuns([&] {
        QProcess process;
        process.start(convert, {source, "-sample", "800x800", theirs});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(convert), process.readAllStandardError().constData());
            failed = true;
        }
    });
    if (failed)
        return 2;
    std::printf("ImageMagick: %.3f s -> %d x %d (%s -sample 800x800)\n", theirSeconds,
                QImageReader(theirs).size().width(), QImageReader(theirs).size().height(), qPrintable(convert));
    std::printf("ratio (ours / ImageMagick): %.2f (1.00 or below meets the target)\n", oursSeconds / theirSeconds);
    return 0;
}

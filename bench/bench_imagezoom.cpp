// The writer's picture path beside ImageMagick: a picture entry with shrinking on turns a
// 6000 x 4000 JPEG into a JPEG that fits 800 x 800, exactly as the programs make it (load,
// shrink, flatten onto white, save, encode for the page, in a temporary folder of its own),
// alternating in one run with "convert SOURCE -sample 800x800 OUT.jpg" on the same file.
// Both outputs are checked: 800 x 533 and decodable. Prints median and best of each and the
// ratio of the medians; exits 1 when the ratio is above its target of 0.6, 2 when a run fails.
//
//   bench_imagezoom [--convert PATH]   (default: /usr/bin/convert, else convert on PATH)
#include "BenchSupport.h"

#include "items/TInputData.h"
#include "items/TInputImage.h"
#include "platform/runtime/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Runs = 7;
constexpr double Target = 0.6;
const QSize Expected(800, 533);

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

// True when the bytes are a JPEG of the expected size; says what is wrong otherwise.
bool checkOutput(const char *who, const QByteArray &bytes)
{
    const QImage image = QImage::fromData(bytes, "jpeg");
    if (image.isNull() || image.size() != Expected) {
        std::fprintf(stderr, "%s: output is %s, not an %d x %d JPEG\n", who,
                     image.isNull() ? "not a picture" : qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())),
                     Expected.width(), Expected.height());
        return false;
    }
    std::printf("  %-28s %d x %d JPEG, %lld bytes\n", who, image.width(), image.height(), qlonglong(bytes.size()));
    return true;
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
    if (convert.isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert not found: install imagemagick or pass --convert PATH\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString source = dir.filePath("source.jpg");
    const QString theirs = dir.filePath("imagemagick.jpg");
    {
        QImageWriter writer(source, "jpeg");
        writer.setQuality(90);
        if (!writer.write(makePicture(6000, 4000))) {
            std::fprintf(stderr, "cannot write the source picture: %s\n", qPrintable(writer.errorString()));
            return 2;
        }
    }
    std::printf("source: 6000 x 4000 JPEG, %.1f MB; both fit it to 800 x 800 and write JPEG\n",
                double(QFileInfo(source).size()) / (1024.0 * 1024.0));

    TInputImage item;
    item.SetZoomOutImage(true);
    item.SetMaxImageWidth(800);
    item.SetMaxImageHeight(800);
    QByteArray ours;
    bool failed = false;
    const auto runOurs = [&] {
        try {
            TInputDataImage data(&item, source, QStringLiteral("photo.jpg"));
            ours = QByteArray::fromBase64(data.CreateOutputData()->FileData.toLatin1());
        } catch (const Exception &e) {
            std::fprintf(stderr, "picture entry failed: %s\n", e.what());
            failed = true;
        }
    };
    const auto runTheirs = [&] {
        QProcess process;
        process.start(convert, {source, "-sample", "800x800", theirs});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(convert), process.readAllStandardError().constData());
            failed = true;
        }
    };

    const auto [oursFigures, theirFigures] = bench::alternate(Runs, runOurs, runTheirs);
    if (failed)
        return 2;
    QFile theirFile(theirs);
    if (!checkOutput("picture entry", ours) || !theirFile.open(QIODevice::ReadOnly)
        || !checkOutput("convert -sample", theirFile.readAll()))
        return 2;

    std::printf("%d runs each, alternating:\n", Runs);
    bench::printFigures("picture entry", oursFigures);
    bench::printFigures("convert -sample 800x800", theirFigures);
    return bench::checkRatio("picture entry / convert -sample", oursFigures.median / theirFigures.median, Target) ? 0 : 1;
}

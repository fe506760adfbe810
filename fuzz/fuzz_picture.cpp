// Pictures: any file, under any of the picture extensions, loads or is refused with the
// loader's error; a picture that loads shrinks to fit and saves in each output format, both as
// a picture entry makes its file and as the picture preview window saves what it shows.
//
// The first byte picks the file's extension (its value mod 5), the output format (its value / 5
// mod 4) and the path (its value / 20 mod 2: picture entry, preview window); the file follows.

#include "FuzzSupport.h"

#include "items/TImageFileMaker.h"
#include "items/TInputImageMaker.h"
#include "platform/runtime/Exception.h"
#include "platform/pictures/Picture.h"

#include <QGuiApplication>

namespace {

// A picture entry's maximum sizes.
constexpr int32_t MaxHeight = 48;
constexpr int32_t MaxWidth = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Image plug-ins load through the application, as in the programs; one for the whole run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    static const QGuiApplication *application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const inputs[] = {"bmp", "png", "jpg", "gif", "ico"};
    static const char *const outputs[] = {"png", "jpg", "gif", "bmp"};
    const QString source = FuzzSupport::TempPath(QStringLiteral("in.") + QLatin1String(inputs[data[0] % 5]));
    const QString target = FuzzSupport::TempPath(QStringLiteral("out.") + QLatin1String(outputs[data[0] / 5 % 4]));
    const bool previewWindow = data[0] / 20 % 2 == 1;
    FuzzSupport::WriteFile(source, FuzzSupport::Bytes(data + 1, size - 1));

    QImage picture;
    try {
        if (previewWindow) {
            // Shrunk, keeping its format, so that the save meets the picture's own pixel format
            // and the run's time stays with the loader.
            picture = TPicture::LoadFromFile(source);
            TInputImageMaker::ZoomOut(picture, MaxHeight, MaxWidth);
        } else {
            picture = TInputImageMaker::ZoomOutOnWhite(
                TPicture::LoadFromFile(source, TInputImageMaker::Sampler(MaxHeight, MaxWidth)), MaxHeight, MaxWidth);
        }
    } catch (const Exception &) {
        return 0;
    }
    // A picture shrunk to nothing is refused by the saver; any other failure is a finding.
    if (picture.isNull())
        return 0;
    TImageFileMaker::SaveGraphicToFile(target, picture);
    return 0;
}

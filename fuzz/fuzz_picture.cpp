// Pictures: any file, under any of the picture extensions, loads or is refused with the
// loader's error; a picture that loads shrinks to fit and saves in each output format.
//
// The first byte picks the file's extension and the output format, the rest is the file.

#include "FuzzSupport.h"

#include "items/TImageFileMaker.h"
#include "items/TInputImageMaker.h"
#include "platform/Exception.h"
#include "platform/Picture.h"

#include <QGuiApplication>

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
    FuzzSupport::WriteFile(source, FuzzSupport::Bytes(data + 1, size - 1));

    QImage picture;
    try {
        picture = TPicture::LoadFromFile(source);
    } catch (const Exception &) {
        return 0;
    }
    // Sizes as a picture entry would set them; a picture shrunk to nothing is not saved.
    TInputImageMaker::ZoomOut(picture, 48, 64);
    if (picture.isNull())
        return 0;
    TImageFileMaker::SaveGraphicToFile(target, picture);
    return 0;
}

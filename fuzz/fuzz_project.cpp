// The project file: a project loaded from any bytes is saved over its file (merged, as the
// producer saves), loads back equal, and saving it again changes no byte.

#include "FuzzSupport.h"

#include "project/TProject.h"
#include "project/TProjectSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::TempPath(QStringLiteral("fuzz.QB"));
    FuzzSupport::WriteFile(path, FuzzSupport::Bytes(data, size));

    TProject loaded;
    loaded.LoadFromFile(path);
    loaded.SaveToFile(path);
    const QByteArray saved = FuzzSupport::ReadFile(path);

    TProject reloaded;
    reloaded.LoadFromFile(path);
    FUZZ_CHECK(TProjectSnapshot(loaded).Matches(reloaded, reloaded.Ftp));
    reloaded.SaveToFile(path);
    FUZZ_CHECK(FuzzSupport::ReadFile(path) == saved);
    return 0;
}

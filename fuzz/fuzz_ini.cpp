// The INI file: what is read from any bytes is written back and read again unchanged, in the
// encoding it was read in, and a second write gives the same bytes.

#include "FuzzSupport.h"

#include "platform/text/MemIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::TempPath(QStringLiteral("fuzz.ini"));
    FuzzSupport::WriteFile(path, FuzzSupport::Bytes(data, size));

    const TMemIniFile read(path);
    read.UpdateFile();
    const QByteArray written = FuzzSupport::ReadFile(path);

    const TMemIniFile reread(path);
    FUZZ_CHECK(reread.GetText() == read.GetText());
    const QStringList sections = read.ReadSections();
    FUZZ_CHECK(reread.ReadSections() == sections);
    for (const QString &section : sections) {
        const QStringList keys = read.ReadSection(section);
        FUZZ_CHECK(reread.ReadSection(section) == keys);
        for (const QString &key : keys)
            FUZZ_CHECK(reread.ReadString(section, key, QString()) == read.ReadString(section, key, QString()));
    }

    reread.UpdateFile();
    FUZZ_CHECK(FuzzSupport::ReadFile(path) == written);
    return 0;
}

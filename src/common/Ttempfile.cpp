#include "common/Ttempfile.h"

#include "common/Tfileutility.h"
#include "platform/runtime/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

TTempFile::TTempFile(const QString &extension)
{
    if (extension.isEmpty()) {
        FFileName = TFileUtility::CreateTempFile();
        return;
    }
    // Made under its final name at once: a file renamed afterwards could meet a name
    // that someone else has taken meanwhile.
    QTemporaryFile file(QDir(TFileUtility::GetTempDirectory()).filePath(TFileUtility::RandomPart + extension));
    file.setAutoRemove(false);
    if (!file.open())
        throw Exception(TFileUtility::TempFileCreateError());
    FFileName = file.fileName();
}

TTempFile::~TTempFile()
{
    QFile::remove(FFileName);
}

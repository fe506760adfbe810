#include "common/Ttempdir.h"

#include "common/Tfileutility.h"
#include "platform/runtime/Exception.h"

#include <QFile>

#include <cstdlib>

TTempDir::TTempDir()
{
    // mkdtemp picks a free name and creates the folder in one step, so no other process
    // can slip a file or link in under the name first.
    QByteArray pattern = QFile::encodeName(TFileUtility::GetTempDirectory() + TFileUtility::RandomPart);
    if (!mkdtemp(pattern.data()))
        throw Exception(TFileUtility::TempFileCreateError());
    FPath = QFile::decodeName(pattern) + u'/';
}

TTempDir::~TTempDir()
{
    TFileUtility::DeleteFileOrFolder(FPath, false);
}

/*
 * Finds the existing copies of a module file, looking in the program's own folder first and then
 * the build folder.
 */
#include "platform/runtime/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QStringList ModuleLoader::Candidates(const QString &fileName, const QString &buildFolder)
{
    QStringList paths;
    // Load tries the paths in this order, so a copy installed beside the program wins over the
    // built one.
    for (const QString &folder : {QCoreApplication::applicationDirPath(), buildFolder}) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFile::exists(path))
            paths << path;
    }
    return paths;
}

/*
 * File helpers for deleting, temporary files, sizes and saving text. DeleteFiles first filters the
 * paths through MakeDoubleNulList, which keeps only paths that exist, then deletes each one with
 * deleteOne. Deletion goes either to the trash or permanently. SaveStringToFile writes through
 * QSaveFile, so a failed save leaves the previous file in place.
 */
#include "common/Tfileutility.h"

#include "platform/text/CodePage.h"
#include "platform/runtime/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

bool deleteOne(const QString &path, bool allowUndo)
{
    if (allowUndo)
        return QFile::moveToTrash(path);
    const QFileInfo info(path);
    // A symbolic link to a folder is removed as the link itself; its target is not emptied.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString withoutTrailingDelimiters(QString path)
{
    // "a/b//" becomes "a/b", while "/" alone stays as it is.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

bool TFileUtility::DeleteFileOrFolder(const QString &path, bool allowUndo)
{
    return DeleteFiles(QStringList{path}, allowUndo);
}

QString TFileUtility::MakeDoubleNulList(const QStringList &paths, int32_t &length)
{
    QString list;
    for (const QString &path : paths) {
        // Each kept path is followed by one nul. Paths that do not exist are skipped, and length
        // counts the characters, terminators included.
        const QFileInfo info(path);
        // A dangling link still exists as a file of its own.
        if (info.isDir())
            list += withoutTrailingDelimiters(path);
        else if (info.exists() || info.isSymLink())
            list += path;
        else
            continue;
        list += QChar(u'\0');
    }
    length = int32_t(list.size());
    return list;
}

bool TFileUtility::DeleteFiles(const QStringList &paths, bool allowUndo)
{
    int32_t length = 0;
    const QString list = MakeDoubleNulList(paths, length);
    bool ok = true;
    // The deletion comes first in the expression, so every path is tried even after an earlier one
    // failed.
    for (const QString &path : list.split(QChar(u'\0'), Qt::SkipEmptyParts))
        ok = deleteOne(path, allowUndo) && ok;
    return ok;
}

QString TFileUtility::CreateTempFileName(const QString &folder, const QString &prefix)
{
    const QString dir = folder.isEmpty() ? GetTempDirectory() : folder;
    // Only the first three characters of the prefix are used; an empty folder means the system
    // temporary folder.
    QTemporaryFile file(QDir(dir).filePath(prefix.left(3) + RandomPart));
    // The file stays on disk after this object closes it, so the returned name remains usable.
    file.setAutoRemove(false);
    if (!file.open())
        throw Exception(TempFileCreateError());
    return file.fileName();
}

QString TFileUtility::CreateTempFile()
{
    return CreateTempFileName(QString(), QString());
}

QString TFileUtility::GetTempDirectory()
{
    // Qt gives an empty path when the configured temporary folder does not exist.
    const QString path = QDir::tempPath();
    if (path.isEmpty())
        throw Exception(QStringLiteral("Cannot get temporary direcotry."));
    // Always ends in "/", so callers can append a file name directly.
    return path.endsWith(u'/') ? path : path + u'/';
}

int64_t TFileUtility::GetFileSize(const QString &path)
{
    const QFileInfo info(path);
    // A missing path or a folder counts as size 0.
    if (!info.exists() || info.isDir())
        return 0;
    return info.size();
}

void TFileUtility::SaveStringToFile(const QString &fileName, const QString &text, unsigned codePage,
                                    CodePage::Unmappable unmappable)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(fileName, file.errorString());
    // The text is converted and written piece by piece. A failed write throws before commit, and
    // QSaveFile then discards the partial file.
    CodePage::FromUnicode(text, codePage, unmappable, [&](QByteArrayView bytes) {
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            throw EFCreateError(fileName, file.errorString());
    });
    if (!file.commit())
        throw EFCreateError(fileName, file.errorString());
}

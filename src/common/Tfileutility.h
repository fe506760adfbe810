#pragma once

#include "platform/text/CodePage.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// File-system services shared by both programs.
class TFileUtility
{
public:
    TFileUtility() = delete;

    // Deletes a file, or a folder with everything in it, for good or (allowUndo) into the
    // desktop's trash. A symbolic link is removed itself, never what it points to.
    // True when everything that existed was deleted; nothing existing counts as success.
    static bool DeleteFileOrFolder(const QString &path, bool allowUndo);
    // The paths that exist, each followed by one U+0000, with no extra U+0000 at the end;
    // folders lose a trailing delimiter, missing paths are left out, the order is kept.
    // `length` receives the size of the result in UTF-16 units.
    static QString MakeDoubleNulList(const QStringList &paths, int32_t &length);
    // As DeleteFileOrFolder, for each path that exists, in order.
    static bool DeleteFiles(const QStringList &paths, bool allowUndo);
    // A new empty file, only readable by the user, named by the first three characters of
    // the prefix and a random part, in the folder (empty: the temporary folder). It is the
    // caller's to delete. Throws Exception when it cannot be created or no temporary
    // folder exists.
    static QString CreateTempFileName(const QString &folder, const QString &prefix);
    // CreateTempFileName in the temporary folder, without a prefix.
    static QString CreateTempFile();
    // The system's temporary folder with a trailing delimiter.
    // Throws Exception when it does not exist.
    static QString GetTempDirectory();
    // The file's size in bytes; 0 for a folder and for a path that does not exist.
    static int64_t GetFileSize(const QString &path);
    // Replaces the file by the text in the code page (65001, 932 or 20932), without a BOM;
    // `unmappable` says what a character the code page cannot hold becomes. The text is
    // converted as it is written, without a copy of it. The file is written whole or not at all:
    // on failure the old file stays as it was and EFCreateError is thrown; an unknown code page
    // throws Exception and writes nothing.
    static void SaveStringToFile(const QString &fileName, const QString &text, unsigned codePage,
                                 CodePage::Unmappable unmappable = CodePage::Unmappable::QuestionMark);

    // The random part of temporary names; folders are named the same way.
    static constexpr QLatin1String RandomPart{"XXXXXX"};
    // The message of every failure to create a temporary file or folder.
    static QString TempFileCreateError() { return QStringLiteral("一時ファイルの作成に失敗しました。"); }
};

#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class TOutputDataMap;

// Writes pictures to files: in the format that a file name's extension names, and the
// pictures of one generation from its output data.
class TImageFileMaker
{
public:
    TImageFileMaker() = delete;

    // Writes the picture in the format of the path's extension (any case): .PNG; .GIF (its own
    // colours when it has 256 or fewer, else a palette made for it, see ColourPalette);
    // .JPG and .JPEG (quality 90, baseline, colour); .BMP in the picture's own pixel format.
    // Any picture the loader gives can be written. An existing file is replaced whole, never
    // left half written. Throws, before any file is made, "拡張子から画像形式が判定できません。"
    // for another extension or none, the assignment error for .ICO and .EMF (neither icons nor
    // metafiles are made from a bitmap), and Exception for an empty picture; EFCreateError,
    // naming the cause, when the file cannot be written.
    static void SaveGraphicToFile(const QString &path, const QImage &picture);

    // Writes every output that has both a FileName and FileData to `folder` (which ends with a
    // path delimiter) followed by the FileName, in the map's key order, and returns the paths
    // in that order, once per output; a later output of the same FileName replaces the file.
    // Throws Exception, before anything is written, when a FileName could leave the folder
    // (see IsPlainFileName); a write failure throws and leaves the files written before it.
    static QStringList MakeImageFiles(const TOutputDataMap &map, const QString &folder);

    // Creates (or replaces) the file with the bytes of the Base64 text, decoded strictly.
    // Throws EFCreateError when the file cannot be written.
    static void WriteBase64File(const QString &path, const QString &base64);

    // True when the name is a bare file name: not empty, no "/" or "\", not "." or "..".
    // Only such names keep a picture inside the folder it is written to.
    static bool IsPlainFileName(const QString &name);
};

#pragma once

#include <QImage>
#include <QString>

// The picture loader: the file's extension, not its content, decides the format.
class TPicture
{
public:
    TPicture() = delete;

    // The picture in the file, as decoded (format and alpha as the file has them).
    // Known extensions, in any case: bmp, ico, jpg, jpeg, png, gif; wmf and emf are known but
    // cannot be decoded here. Throws Exception for any other extension, for wmf and emf, for a
    // file that is not a picture of its extension's format, is damaged, or stops before its end
    // (a JPEG without its end marker), and for a picture too large to hold in memory;
    // EFOpenError when the file cannot be read.
    static QImage LoadFromFile(const QString &path);
};

#pragma once

#include "platform/pictures/PictureSampling.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture loader: the file's extension, not its content, decides the format.
class TPicture
{
public:
    TPicture() = delete;

    // The picture in the file, as decoded (format and alpha as the file has them; GIF pictures
    // as 8-bit palette pictures). A palette picture's colour table covers every index its pixels
    // use: in a GIF, indices beyond the file's colours are clear white, as Qt's reader shows
    // them; in other files, colours are completed as ColourPalette::WithWholeColourTable does.
    // Known extensions, in any case: bmp, ico, jpg, jpeg, png, gif; wmf and emf are known but
    // cannot be decoded here. Throws Exception for any other extension, for wmf and emf, for a
    // file that is not a picture of its extension's format or is damaged, for one whose data
    // stop before the picture's end or cannot fill the picture its header claims, for a picture
    // too large to hold in memory or too large for its file (PictureChecks::PixelsBackedBy), all
    // refused before memory for the picture is taken, and for a JPEG whose scans would pass over
    // its pixels too often; EFOpenError when the file cannot be read.
    // A colour JPEG may be shrunk while it is decoded: `sampler`, when given, is asked with its
    // size and may name the pixels to keep; the picture returned is then made of those only,
    // as a fresh bitmap (no profile, texts or resolution), and is never held whole. Other
    // pictures come whole, and the sampler is not asked.
    static QImage LoadFromFile(const QString &path, const TPictureSampler &sampler = {});

    // The same for bytes held in memory, decoded in the format of `name`'s extension; `name`
    // stands for the file in messages.
    static QImage LoadFromData(const QByteArray &bytes, const QString &name, const TPictureSampler &sampler = {});
};

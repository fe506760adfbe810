#pragma once

#include <QImage>
#include <QIODevice>
#include <QString>

// Writes BMP files of 32 bits per pixel that keep their alpha, which Qt's BMP writer drops.
namespace BmpWriter {

// Writes the picture, turned to 32-bit colour with alpha, with a version 5 header whose bit
// masks name the alpha byte (as readers, Qt's among them, expect for alpha). Returns an empty
// text, or why the file could not be written.
QString WriteWithAlpha(QIODevice &device, const QImage &picture);

} // namespace BmpWriter

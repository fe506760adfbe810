#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Whole files as bytes, for tests.

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "<missing>" when the file cannot be read.
inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Paths given as bytes, for names that are not UTF-8 (Qt's file names are).
inline bool MakeRawDir(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0755) == 0;
}

inline QByteArray ReadRawFile(const QByteArray &path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY);
    if (descriptor < 0)
        return QByteArray("<missing>");
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFile::AutoCloseHandle);
    return file.readAll();
}

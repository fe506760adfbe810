#pragma once

#include <QString>

// Owns one new, empty temporary file for its lifetime; the destructor deletes it.
class TTempFile
{
public:
    // Creates the file in the temporary folder, with the extension (its leading dot
    // included) when one is given. Throws Exception when no file can be created.
    explicit TTempFile(const QString &extension = QString());
    virtual ~TTempFile();

    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;

    QString GetFileName() const { return FFileName; }

private:
    QString FFileName;
};

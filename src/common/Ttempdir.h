#pragma once

#include <QString>

// Owns one new, empty temporary folder for its lifetime; the destructor deletes it with
// everything that was put into it.
class TTempDir
{
public:
    // Creates the folder in the temporary folder, readable only by the user.
    // Throws Exception when it cannot be created.
    TTempDir();
    virtual ~TTempDir();

    TTempDir(const TTempDir &) = delete;
    TTempDir &operator=(const TTempDir &) = delete;

    // The folder's path, always with a trailing delimiter.
    QString GetPath() const { return FPath; }

private:
    QString FPath;
};

#pragma once

#include <QString>

// The output of one item: what replaces its tag, and for a picture the output file name
// and the file's bytes as Base64 text (both empty for the other kinds).
struct TOutputData
{
    TOutputData(const QString &text, const QString &fileName, const QString &fileData)
        : Text(text), FileName(fileName), FileData(fileData)
    {
    }

    QString Text;
    QString FileName;
    QString FileData;
};

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Names and paths on an FTP server are bytes: old Japanese sites hold names in code page 932
// beside UTF-8 ones, and a server takes back only the bytes it listed. The client keeps them as
// bytes; these turn them into text for the screen and for settings that are stored.
namespace FtpNames {

// The text shown for a name, a path or a line the server sent: each part between slashes as
// UTF-8 when it is valid UTF-8, else as code page 932 (bytes that are neither become U+FFFD).
// Every text of a server reaches the screen and the log through here, so control characters
// (C0, DEL, C1) are written as \xHH and the line and paragraph separators as \u2028 and \u2029:
// a server can neither act on a terminal or a window nor make one line look like several.
QString Display(QByteArrayView bytes);

// A server path as text that leads back to its bytes (FromText), for the project's folders.
// A UTF-8 path is its own text. In any other path, each part that is not UTF-8 has its bytes
// above 7F, with the second byte of each code page 932 character, written as %XX (capitals) as
// in an FTP URL, and every "%" becomes %25; its ASCII stays readable. A UTF-8 path whose text
// holds an escape of a byte above 7F is escaped so too; only one that holds such a sequence and
// no character beyond ASCII cannot be told from an escaped path: it comes back with it undone.
QString ToText(QByteArrayView bytes);

// The bytes that a folder text stands for: a text holding an escape %XX with XX from 80 to FF
// is escaped, and each of its %XX is that byte; any other text, as users type it, is UTF-8.
QByteArray FromText(const QString &text);

} // namespace FtpNames

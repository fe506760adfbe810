#pragma once

#include "platform/runtime/Exception.h"
#include "platform/ftpclient/FtpClient.h"

#include <QList>
#include <QRandomGenerator>

#include <functional>

namespace FtpClientTesting {

// The message of the Exception that `action` throws; empty when it throws none.
inline QString FailureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

inline void PrepareClient(TFtpClient &client, quint16 port, const QString &user, const QString &password)
{
    client.SetHost(QStringLiteral("127.0.0.1"));
    client.SetPort(port);
    client.SetUsername(user);
    client.SetPassword(password);
    client.SetTimeout(10000);
}

// Bytes that a text-mode transfer would change: line ends of both kinds, NUL and high bytes.
inline QByteArray BinaryContent(qsizetype size)
{
    QList<quint32> words((size + 3) / 4);
    QRandomGenerator(42).fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char *>(words.constData()), size);
    if (size >= 8)
        bytes.replace(0, 8, QByteArray("\r\n\n\r\0\xff\x80x", 8));
    return bytes;
}

} // namespace FtpClientTesting

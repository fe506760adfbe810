#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The system's general failure: a message meant for the person at the screen.
// Every user command catches it and shows the message; none lets it reach Qt's event loop.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A file that exists could not be opened or read.
class EFOpenError : public Exception
{
public:
    EFOpenError(const QString &path, const QString &reason);
};

// A file could not be created or written.
class EFCreateError : public Exception
{
public:
    EFCreateError(const QString &path, const QString &reason);
};

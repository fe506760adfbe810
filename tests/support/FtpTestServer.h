#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server (pyftpdlib) on 127.0.0.1 for tests and benchmarks: one user with a
// password, a temporary root folder served as "/", full rights, and its log in a file beside
// the root. Stopped with SIGTERM when destroyed; it also ends when the test process dies.
class FtpTestServer
{
public:
    explicit FtpTestServer(const QString &user = QStringLiteral("sitewick"),
                           const QString &password = QStringLiteral("Pw-7b!x q"));
    ~FtpTestServer();

    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // Starts the server and waits for its port; false with the reason in `error` when it
    // does not come up within 15 seconds.
    bool Start(QString *error = nullptr);
    // Sends SIGTERM and waits for the end; nothing when not running.
    void Stop();

    quint16 Port() const { return FPort; }
    // The local folder that the user sees as "/".
    QString Root() const;
    const QString &User() const { return FUser; }
    const QString &Password() const { return FPassword; }
    // What the server has logged so far (one line per command, the password masked).
    QString Log() const;

private:
    QString logPath() const;

    QString FUser;
    QString FPassword;
    QTemporaryDir FFolder;
    QProcess FProcess;
    quint16 FPort = 0;
};

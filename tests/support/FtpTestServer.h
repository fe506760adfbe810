#pragma once

#include <QList>
#include <QMetaType>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server on 127.0.0.1 for tests and benchmarks: one user with a password, a temporary
// root folder served as "/", full rights, and its configuration and logs in the temporary folder
// beside the root. Of two kinds, both run as the current user, changing nothing outside that
// folder: pyftpdlib (tests/ftpserver.py), and ProFTPD as Debian packages it (with mod_vroot, so
// that the root is "/" without chroot). Stopped with SIGTERM when destroyed; it also ends when
// the test process dies.
class FtpTestServer
{
public:
    enum class Kind { Pyftpdlib, ProFtpd };

    // Every kind, for tests that run against each.
    static const QList<Kind> &Kinds();
    static const char *KindName(Kind kind);
    // For a test's initTestCase_data: a column "server" of Kind and a row for every kind.
    static void AddKindRows();

    explicit FtpTestServer(Kind kind = Kind::Pyftpdlib, const QString &user = QStringLiteral("sitewick"),
                           const QString &password = QStringLiteral("Pw-7b!x q"));
    ~FtpTestServer();

    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // The server ends a session idle for this many seconds with a 421 reply; set before Start().
    void SetIdleTimeout(int seconds) { FIdleTimeout = seconds; }

    // Starts the server on a free port and waits until it accepts connections; false with the
    // reason in `error` when it does not come up within 15 seconds.
    bool Start(QString *error = nullptr);
    // Sends SIGTERM and waits for the end, which closes every session; nothing when not running.
    void Stop();

    Kind GetKind() const { return FKind; }
    // Whether a symbolic link is listed as a link; ProFTPD under mod_vroot lists what it points to.
    bool ListsLinks() const { return FKind == Kind::Pyftpdlib; }
    quint16 Port() const { return FPort; }
    // The local folder that the user sees as "/".
    QString Root() const;
    const QString &User() const { return FUser; }
    const QString &Password() const { return FPassword; }
    // What the server has logged so far.
    QString Log() const;
    // The command lines received so far, in order, as the server logs them on receipt (the
    // password hidden).
    QStringList Commands() const;
    // How many sessions the server has opened and not yet closed.
    qsizetype OpenSessions() const;

private:
    bool startProcess(QString *reason);
    bool writeProFtpdConfig(QString *reason);
    QString path(const QString &name) const;

    Kind FKind;
    QString FUser;
    QString FPassword;
    int FIdleTimeout = 0;
    QTemporaryDir FFolder;
    QProcess FProcess;
    quint16 FPort = 0;
};

Q_DECLARE_METATYPE(FtpTestServer::Kind)

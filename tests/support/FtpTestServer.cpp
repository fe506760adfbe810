/*
 * Runs a pyftpdlib or ProFTPD server as a child process inside a temporary folder that also holds
 * its root, configuration and logs. Start() calls startProcess() up to five times. For ProFTPD,
 * each attempt picks a port and writes the configuration and user files. Each attempt waits until
 * the log shows the server came up. Log(), Commands() and OpenSessions() read the log files at the
 * moment they are called. Stop() ends the process, and the destructor stops it and deletes the
 * folder.
 */
#include "support/FtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <crypt.h>
#include <cstdio>
#include <ftw.h>
#include <csignal>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString ProFtpd = QStringLiteral("/usr/sbin/proftpd");
// Bounds both the process start and the wait for its log to show it is listening.
constexpr int StartTimeout = 15000;
// ProFTPD is given a port found free a moment before; another process may take it meanwhile.
constexpr int PortAttempts = 5;

const QString ServerLogName = QStringLiteral("server.log");
const QString CommandLogName = QStringLiteral("commands.log");

// The probe closes when it returns, which frees the port for the server; 0 when nothing could
// listen.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

// ProFTPD reads this configuration instead of the system's. The user file takes the login; the
// session runs as the current user (ProFTPD as root needs the names of the root account).
const char *const ProFtpdConfig = R"(ServerType standalone
ServerName "Sitewick test"
DefaultAddress 127.0.0.1
SocketBindTight on
UseIPv6 off
Port %1
User %2
Group %3
PidFile "%4/proftpd.pid"
ScoreboardFile "%4/proftpd.scoreboard"
ControlsEngine off
DelayEngine off
DelayTable none
WtmpLog off
UseReverseDNS off
TimesGMT off
UseEncoding off
%5
ModulePath /usr/lib/proftpd
LoadModule mod_vroot.c
VRootEngine on
VRootOptions allowSymlinks
DefaultRoot ~
AuthOrder mod_auth_file.c
AuthUserFile "%4/passwd"
AuthGroupFile "%4/group"
RequireValidShell off
RootLogin on
AllowOverwrite on
TraceLog "%4/commands.log"
Trace command:7
<Limit ALL>
  AllowAll
</Limit>
)";

} // namespace

const QList<FtpTestServer::Kind> &FtpTestServer::Kinds()
{
    static const QList<Kind> kinds{Kind::Pyftpdlib, Kind::ProFtpd};
    return kinds;
}

const char *FtpTestServer::KindName(Kind kind)
{
    return kind == Kind::ProFtpd ? "ProFTPD" : "pyftpdlib";
}

void FtpTestServer::AddKindRows()
{
    QTest::addColumn<Kind>("server");
    for (const Kind kind : Kinds())
        QTest::newRow(KindName(kind)) << kind;
}

FtpTestServer::FtpTestServer(Kind kind, const QString &user, const QString &password)
    : FKind(kind), FUser(user), FPassword(password)
{
}

FtpTestServer::~FtpTestServer()
{
    // FTW_DEPTH visits a folder's contents before the folder, so remove() finds it empty. FTW_PHYS
    // leaves link targets alone.
    Stop();
    // Names that are not UTF-8 (made by tests with their raw bytes) are beyond QDir: removed here.
    ::nftw(
        QFile::encodeName(FFolder.path()).constData(),
        [](const char *path, const struct stat *, int, FTW *) { return ::remove(path); }, 16, FTW_DEPTH | FTW_PHYS);
}

// Retries only while the reason stays empty, which means the port was taken. On failure the error
// gets the reason and the log, and Stop() ends any half-started process.
bool FtpTestServer::Start(QString *error)
{
    QString reason;
    bool started = false;
    if (!FFolder.isValid())
        reason = QStringLiteral("no temporary folder: ") + FFolder.errorString();
    else if (!QDir().mkpath(Root()))
        reason = QStringLiteral("cannot create ") + Root();
    else
        for (int attempt = 0; attempt < PortAttempts && !started && reason.isEmpty(); ++attempt)
            started = startProcess(&reason);
    if (started)
        return true;
    if (error)
        *error = reason + QStringLiteral("\n") + Log();
    Stop();
    return false;
}

// False with an empty reason when the port was taken and another may do.
bool FtpTestServer::startProcess(QString *reason)
{
    // The log goes to a file: a pipe nobody reads while a test blocks would stall the server.
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.setStandardOutputFile(path(ServerLogName));
    // The child gets SIGTERM when the process that started it dies.
    FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QString program;
    QStringList arguments;
    if (FKind == Kind::Pyftpdlib) {
        program = Python;
        // pyftpdlib picks its own port and logs it, so no port is passed.
        arguments = QStringList{QStringLiteral(SITEWICK_FTP_SERVER_SCRIPT), Root(), FUser, FPassword};
        if (FIdleTimeout > 0)
            arguments << QString::number(FIdleTimeout);
    } else {
        // ProFTPD takes its port from the configuration, so one is chosen before writing it.
        FPort = freePort();
        if (FPort == 0 || !writeProFtpdConfig(reason))
            return false;
        program = ProFtpd;
        arguments = QStringList{QStringLiteral("-n"), QStringLiteral("-c"), path(QStringLiteral("proftpd.conf"))};
    }
    FProcess.start(program, arguments);
    if (!FProcess.waitForStarted(StartTimeout)) {
        *reason = QStringLiteral("cannot start ") + program + QStringLiteral(": ") + FProcess.errorString();
        return false;
    }

    static const QRegularExpression pythonStarted(QStringLiteral(R"(starting FTP server on 127\.0\.0\.1:(\d+))"));
    const QDeadlineTimer deadline(StartTimeout);
    while (!deadline.hasExpired()) {
        const QString log = Log();
        if (FKind == Kind::Pyftpdlib) {
            const QRegularExpressionMatch match = pythonStarted.match(log);
            if (match.hasMatch()) {
                FPort = quint16(match.captured(1).toUInt());
                return true;
            }
        } else if (log.contains(QStringLiteral("standalone mode STARTUP"))) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, FPort);
            if (probe.waitForConnected(1000))
                return true;
        }
        // Also the pause between two looks at the log.
        if (FProcess.waitForFinished(50)) {
            // A taken port leaves the reason empty, so Start() tries again with another port.
            if (!log.contains(QStringLiteral("Address already in use")))
                *reason = QStringLiteral("the FTP server ended at start");
            return false;
        }
    }
    *reason = QStringLiteral("the FTP server did not come up");
    return false;
}

bool FtpTestServer::writeProFtpdConfig(QString *reason)
{
    const passwd *account = ::getpwuid(::getuid());
    const group *accountGroup = ::getgrgid(::getgid());
    // Value-initialised, so the structure is zeroed as crypt_r expects before its first use. It is
    // on the heap because it is large.
    const auto crypt = std::make_unique<crypt_data>();
    // "$6$" selects SHA-512 crypt with a fixed salt. A hash that begins with '*' is how crypt
    // reports failure.
    const char *hash = crypt_r(FPassword.toUtf8().constData(), "$6$sitewick$", crypt.get());
    if (!account || !accountGroup || !hash || hash[0] == '*') {
        *reason = QStringLiteral("cannot prepare the ProFTPD user");
        return false;
    }
    // For example "1000:1000", the uid and gid fields of the passwd line.
    const QByteArray ids = QByteArray::number(::getuid()) + ':' + QByteArray::number(::getgid());
    // Empty unless a timeout is set, which leaves a blank line at %5.
    const QString idle = FIdleTimeout > 0 ? QStringLiteral("TimeoutIdle %1").arg(FIdleTimeout) : QString();
    // All placeholders are replaced in one pass, including each %4, so text put in is not expanded
    // again.
    const QString config = QString::fromUtf8(ProFtpdConfig)
                               .arg(QString::number(FPort), QString::fromLocal8Bit(account->pw_name),
                                    QString::fromLocal8Bit(accountGroup->gr_name), FFolder.path(), idle);
    // ProFTPD refuses user files that others may read.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The user's home is the root folder, so "DefaultRoot ~" under mod_vroot serves it as "/".
    if (!writeFile(path(QStringLiteral("passwd")),
                   FUser.toUtf8() + ':' + hash + ':' + ids + "::" + Root().toUtf8() + ":/bin/sh\n", ownerOnly)
        || !writeFile(path(QStringLiteral("group")), FUser.toUtf8() + "::" + QByteArray::number(::getgid()) + ":\n",
                      ownerOnly)
        || !writeFile(path(QStringLiteral("proftpd.conf")), config.toUtf8(), ownerOnly | QFile::ReadGroup | QFile::ReadOther)) {
        *reason = QStringLiteral("cannot write the ProFTPD configuration");
        return false;
    }
    return true;
}

void FtpTestServer::Stop()
{
    // The port is cleared only when a process was running.
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    // SIGTERM first; after ten seconds the process is killed.
    if (!FProcess.waitForFinished(10000)) {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
    FPort = 0;
}

QString FtpTestServer::Root() const
{
    return path(QStringLiteral("root"));
}

QString FtpTestServer::Log() const
{
    // Empty until the server has written its log.
    QFile file(path(ServerLogName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList FtpTestServer::Commands() const
{
    // pyftpdlib: "127.0.0.1:40000-[user] <- CWD A"; ProFTPD: "dispatching CMD command 'CWD A' to mod_core.c",
    // once per module that is offered it: mod_vroot, which passes file commands on, is left out.
    static const QRegularExpression python(QStringLiteral(R"(\] <- (.*)$)"), QRegularExpression::MultilineOption);
    static const QRegularExpression proftpd(QStringLiteral(R"(dispatching CMD command '(.*)' to (?!mod_vroot\.c)\S+$)"),
                                            QRegularExpression::MultilineOption);
    QString log;
    if (FKind == Kind::Pyftpdlib) {
        log = Log();
    } else {
        QFile file(path(CommandLogName));
        if (file.open(QIODevice::ReadOnly))
            log = QString::fromUtf8(file.readAll());
    }
    QStringList commands;
    // trimmed() drops a trailing carriage return.
    for (auto it = (FKind == Kind::Pyftpdlib ? python : proftpd).globalMatch(log); it.hasNext();)
        commands << it.next().captured(1).trimmed();
    return commands;
}

qsizetype FtpTestServer::OpenSessions() const
{
    // Both servers log "FTP session opened" and "FTP session closed".
    const QString log = Log();
    // For example, three sessions opened and one closed give 2.
    return log.count(QStringLiteral("FTP session opened")) - log.count(QStringLiteral("FTP session closed"));
}

QString FtpTestServer::path(const QString &name) const
{
    return FFolder.filePath(name);
}

#include "support/FtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
constexpr int StartTimeout = 15000;

} // namespace

FtpTestServer::FtpTestServer(const QString &user, const QString &password)
    : FUser(user), FPassword(password)
{
}

FtpTestServer::~FtpTestServer()
{
    Stop();
}

bool FtpTestServer::Start(QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason + QStringLiteral("\n") + Log();
        Stop();
        return false;
    };
    if (!FFolder.isValid())
        return fail(QStringLiteral("no temporary folder: ") + FFolder.errorString());
    if (!QDir().mkpath(Root()))
        return fail(QStringLiteral("cannot create ") + Root());

    // The log goes to a file: a pipe nobody reads while a test blocks would stall the server.
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.setStandardOutputFile(logPath());
    FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    FProcess.start(Python, {QStringLiteral(SITEWICK_FTP_SERVER_SCRIPT), Root(), FUser, FPassword});
    if (!FProcess.waitForStarted(StartTimeout))
        return fail(QStringLiteral("cannot start ") + Python + QStringLiteral(": ") + FProcess.errorString());

    static const QRegularExpression started(QStringLiteral(R"(starting FTP server on 127\.0\.0\.1:(\d+))"));
    const QDeadlineTimer deadline(StartTimeout);
    while (!deadline.hasExpired()) {
        const QRegularExpressionMatch match = started.match(Log());
        if (match.hasMatch()) {
            FPort = quint16(match.captured(1).toUInt());
            return true;
        }
        // Also the pause between two looks at the log.
        if (FProcess.waitForFinished(50))
            return fail(QStringLiteral("the FTP server ended at start"));
    }
    return fail(QStringLiteral("the FTP server did not report its port"));
}

void FtpTestServer::Stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(10000)) {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
    FPort = 0;
}

QString FtpTestServer::Root() const
{
    return FFolder.filePath(QStringLiteral("root"));
}

QString FtpTestServer::Log() const
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString FtpTestServer::logPath() const
{
    return FFolder.filePath(QStringLiteral("server.log"));
}

/*
 * Forwards each FTP operation to a session from the FTP module. The session is made on first need
 * by a factory that is loaded once per process. Its status and waiting callbacks come back as this
 * object's Status and Waiting signals. Connected, Disconnect and DirectoryListing never create a
 * session, so they never load the module.
 */
#include "platform/ftpclient/FtpClient.h"

#include "platform/runtime/ModuleLoader.h"

namespace {

const QString MessageCannotLoadModule = QStringLiteral("FTPの通信を行うモジュールを読み込めません。");

} // namespace

TFtpClient::TFtpClient(QObject *parent)
    : QObject(parent)
{
}

TFtpClient::~TFtpClient() = default;

TFtpSession &TFtpClient::session()
{
    if (!FSession) {
        // A function-local static: the module is loaded once for all clients. If Load throws, the
        // static stays unset and the next call tries again.
        static TFtpSessionFactory &factory = ModuleLoader::Load<TFtpSessionFactory>(
            QStringLiteral(SITEWICK_FTP_MODULE_NAME), QStringLiteral(SITEWICK_FTP_MODULE_DIR), MessageCannotLoadModule);
        // The callbacks capture `this`; the session is owned by FSession and dies with the client.
        FSession = factory.CreateSession(
            FSettings, [this](const QString &text) { emit Status(text); },
            [this](const QString &activity) { emit Waiting(activity); });
    }
    return *FSession;
}

bool TFtpClient::Connected() const
{
    // Before any session exists, the client counts as not connected.
    return FSession && FSession->Connected();
}

void TFtpClient::Connect()
{
    session().Connect();
}

void TFtpClient::Disconnect()
{
    if (FSession)
        FSession->Disconnect();
}

QByteArray TFtpClient::RetrieveCurrentDir()
{
    return session().RetrieveCurrentDir();
}

void TFtpClient::ChangeDir(const QByteArray &folder)
{
    session().ChangeDir(folder);
}

void TFtpClient::ChangeDirUp()
{
    session().ChangeDirUp();
}

void TFtpClient::List()
{
    session().List();
}

const std::vector<TFtpListEntry> &TFtpClient::DirectoryListing() const
{
    // A static empty list, so the returned reference stays valid when there is no session yet.
    static const std::vector<TFtpListEntry> none;
    return FSession ? FSession->DirectoryListing() : none;
}

void TFtpClient::Put(const QString &localFile, const QByteArray &remoteName)
{
    session().Put(localFile, remoteName);
}

#pragma once

#include "platform/ftpclient/FtpSession.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QStringList>

class QTcpSocket;

// The FTP module's session: the blocking FTP client that TFtpClient describes, on Qt's sockets.
class TFtpConnection : public TFtpSession
{
public:
    TFtpConnection(const TFtpSettings &settings, Report status, Report waiting);
    // Ends a standing connection with QUIT without waiting for the reply.
    ~TFtpConnection() override;

    bool Connected() const override;
    void Connect() override;
    void Disconnect() override;
    QByteArray RetrieveCurrentDir() override;
    void ChangeDir(const QByteArray &folder) override;
    void ChangeDirUp() override;
    void List() override;
    const std::vector<TFtpListEntry> &DirectoryListing() const override { return FDirectoryListing; }
    void Put(const QString &localFile, const QByteArray &remoteName) override;

private:
    struct Reply {
        int code = 0;
        QList<QByteArray> lines;
        qsizetype size = 0;   // bytes, line ends counted
        QString Text() const;
    };
    enum class WaitResult { Ready, Closed, TimedOut, Failed };

    void requireConnected();
    void readUnsolicited();
    Reply command(const QByteArray &line);
    // Sends one command line; `shown` is its status line (a password masked).
    void sendCommand(const QByteArray &line, const QString &shown);
    // The whole reply must have come by `deadline`, however the server spreads its bytes, and stay
    // within the limits of a reply; else the connection ends. Without a deadline it is due within
    // the time-out from now.
    Reply readReply(const QDeadlineTimer &deadline);
    Reply readReply();
    // The next line of `reply`, without its line end.
    QByteArray readControlLine(const Reply &reply, const QDeadlineTimer &deadline);

    QHostAddress lookUpHost();
    void connectSocket(const QHostAddress &address);
    // Connects `socket` over IPv4; 0, or the errno of the failure (ETIMEDOUT after the time-out).
    int connectWithin(QTcpSocket &socket, const QHostAddress &address, quint16 port);
    // Each wait ends when its condition holds, the socket has closed, or at `deadline`;
    // meanwhile the wait is reported before every slice of at most TFtpClient::WaitInterval.
    template <typename Done, typename WaitSlice>
    WaitResult waitUntil(QTcpSocket &socket, const QDeadlineTimer &deadline, Done done, WaitSlice waitSlice);
    WaitResult waitForReadyRead(QTcpSocket &socket, const QDeadlineTimer &deadline);
    // Until some of what waits to be sent has gone, within the time-out.
    WaitResult waitForBytesWritten(QTcpSocket &socket);
    void waiting();

    [[noreturn]] void failConnect(const QString &cause, const QString &detail = QString());
    [[noreturn]] void failWait(QTcpSocket &socket, WaitResult result, bool dataConnection);
    [[noreturn]] void failReply(const Reply &reply);
    // The server's answer, `reply` so far and the line under way, cannot be understood.
    [[noreturn]] void failUnreadable(const Reply &reply);
    [[noreturn]] void loseConnection(const QString &cause);
    // The host and port as messages name them.
    QString serverName() const;
    QString timeoutSeconds() const;
    void closeConnection();

    std::unique_ptr<QTcpSocket> openDataConnection();
    quint16 enterPassiveMode();

    const TFtpSettings &FSettings;
    Report FStatus;
    Report FWaiting;

    std::unique_ptr<QTcpSocket> FControl;
    QByteArray FControlBuffer;
    bool FEpsvRefused = false;
    std::vector<TFtpListEntry> FDirectoryListing;
    bool FLoggedIn = false;
    QString FActivity;
    // Why the last standing connection ended, when it did not end by Disconnect().
    QString FLostMessage;
};

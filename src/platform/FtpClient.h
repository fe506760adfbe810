#pragma once

#include "platform/FtpListParser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QHostAddress;
class QTcpSocket;

// A blocking FTP client for publishing: log in, move through folders, list them, store files.
//
// Every operation blocks the calling thread until the server has answered. Every wait
// (looking up the host, connecting, a reply, the data connection) ends after Timeout() without
// progress, so a silent server ends in an Exception, never in a hang. Before each wait and at
// least every WaitInterval milliseconds while it lasts, Waiting() tells what is under way, so
// that a window can repaint itself.
// A time-out or a broken connection closes the connection: the replies would no longer match
// the commands. A refusal by the server leaves the connection usable. Once a standing
// connection has ended without Disconnect(), every operation throws why (the server's last
// reply among it) until the next Connect().
//
// Every failure throws Exception; a refusal carries the server's reply text. Names and paths are
// the server's bytes and go back unchanged; text that a person typed goes as UTF-8. Transfers use
// passive mode (EPSV, or PASV when the server refuses it), always towards the address of the
// control connection's peer. The password is never part of a status line or a message.
class TFtpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeout = 30000;
    static constexpr int WaitInterval = 50;

    explicit TFtpClient(QObject *parent = nullptr);
    // Ends a standing connection with QUIT without waiting for the reply.
    ~TFtpClient() override;

    void SetHost(const QString &host) { FHost = host; }
    void SetPort(quint16 port) { FPort = port; }
    void SetUsername(const QString &username) { FUsername = username; }
    void SetPassword(const QString &password) { FPassword = password; }
    // Milliseconds that any single wait may last.
    void SetTimeout(int milliseconds) { FTimeout = milliseconds; }

    const QString &Host() const { return FHost; }
    quint16 Port() const { return FPort; }
    const QString &Username() const { return FUsername; }
    int Timeout() const { return FTimeout; }

    bool Connected() const;

    // Opens the control connection to Host and Port over IPv4 and logs in with USER/PASS.
    // A connection that stands is ended first. On failure nothing stays connected; the message
    // names the cause (refused, host not found, no route, time-out, closed) or is the server's reply.
    void Connect();
    // Sends QUIT and closes the connection; never throws, does nothing when not connected.
    void Disconnect();

    // PWD: the current folder's path as the server's bytes (quotes doubled by the server undone).
    QByteArray RetrieveCurrentDir();
    // CWD with the folder sent unchanged, an empty one too; only 200 and 250 count as success.
    void ChangeDir(const QByteArray &folder);
    // CWD to a folder as typed: sent as UTF-8.
    void ChangeDir(const QString &folder) { ChangeDir(folder.toUtf8()); }
    // CDUP; only 200 and 250 count as success.
    void ChangeDirUp();
    // LIST of the current folder; DirectoryListing() then holds its entries.
    void List();
    // The entries of the last successful List(); a failed List() leaves it empty.
    const std::vector<TFtpListEntry> &DirectoryListing() const { return FDirectoryListing; }
    // Stores the local file in binary under `remoteName` in the current folder, replacing a
    // file of that name; an empty remote name stores it under the local file's own name (UTF-8).
    // Throws EFOpenError when the local file cannot be read.
    void Put(const QString &localFile, const QByteArray &remoteName);
    // Put with a remote name as typed: sent as UTF-8.
    void Put(const QString &localFile, const QString &remoteName) { Put(localFile, remoteName.toUtf8()); }

signals:
    // One line for the log: state changes, the commands sent (the password masked), the
    // server's reply lines and what a failure of the network said.
    void Status(const QString &text);
    // A wait is under way: "接続中…" while connecting, else the command that awaits its answer.
    // The client is busy meanwhile: a slot must not call it.
    void Waiting(const QString &activity);

private:
    struct Reply {
        int code = 0;
        QList<QByteArray> lines;
        QString Text() const;
    };
    enum class WaitResult { Ready, Closed, TimedOut, Failed };

    void requireConnected();
    void readUnsolicited();
    Reply command(const QByteArray &line);
    // Sends one command line; `shown` is its status line (a password masked).
    void sendCommand(const QByteArray &line, const QString &shown);
    Reply readReply();
    QByteArray readControlLine();

    QHostAddress lookUpHost();
    void connectSocket(const QHostAddress &address);
    // Connects `socket` over IPv4; 0, or the errno of the failure (ETIMEDOUT after Timeout()).
    int connectWithin(QTcpSocket &socket, const QHostAddress &address, quint16 port);
    // Each wait ends when its condition holds, the socket has closed, or after Timeout(); meanwhile
    // Waiting() is emitted before every slice of at most WaitInterval.
    template <typename Done, typename WaitSlice>
    WaitResult waitUntil(QTcpSocket &socket, Done done, WaitSlice waitSlice);
    WaitResult waitForReadyRead(QTcpSocket &socket);
    // Until some of what waits to be sent has gone.
    WaitResult waitForBytesWritten(QTcpSocket &socket);
    void waiting();

    [[noreturn]] void failConnect(const QString &cause, const QString &detail = QString());
    [[noreturn]] void failWait(QTcpSocket &socket, WaitResult result, bool dataConnection);
    [[noreturn]] void failReply(const Reply &reply);
    [[noreturn]] void loseConnection(const QString &cause);
    // The host and port as messages name them.
    QString serverName() const;
    QString timeoutSeconds() const;
    void closeConnection();

    std::unique_ptr<QTcpSocket> openDataConnection();
    quint16 enterPassiveMode();

    QString FHost;
    quint16 FPort = 21;
    QString FUsername;
    QString FPassword;
    int FTimeout = DefaultTimeout;

    std::unique_ptr<QTcpSocket> FControl;
    QByteArray FControlBuffer;
    bool FEpsvRefused = false;
    std::vector<TFtpListEntry> FDirectoryListing;
    bool FLoggedIn = false;
    QString FActivity;
    // Why the last standing connection ended, when it did not end by Disconnect().
    QString FLostMessage;
};

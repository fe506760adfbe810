#pragma once

#include "platform/FtpListParser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTcpSocket;

// A blocking FTP client for publishing: log in, move through folders, list them, store files.
//
// Every operation blocks the calling thread until the server has answered; no events are
// processed meanwhile. Every wait (connecting, a reply, the data connection) ends after
// Timeout() without progress, so a silent server ends in an Exception, never in a hang.
// A time-out or a broken connection also closes the connection: the replies would no longer
// match the commands. A refusal by the server leaves the connection usable.
//
// Every failure throws Exception; a refusal carries the server's reply text. Names and folders
// go over the wire as UTF-8, unchanged. Transfers use passive mode (EPSV, or PASV when the
// server refuses it), always towards the address of the control connection's peer.
// The password is never part of a status line or a message.
class TFtpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeout = 30000;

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
    // A connection that stands is ended first. On failure nothing stays connected.
    void Connect();
    // Sends QUIT and closes the connection; never throws, does nothing when not connected.
    void Disconnect();

    // PWD: the current folder as the server reports it (doubled quotes undone).
    QString RetrieveCurrentDir();
    // CWD with the folder sent unchanged, an empty one too; only 200 and 250 count as success.
    void ChangeDir(const QString &folder);
    // CDUP; only 200 and 250 count as success.
    void ChangeDirUp();
    // LIST of the current folder; DirectoryListing() then holds its entries.
    void List();
    // The entries of the last successful List(); a failed List() leaves it empty.
    const std::vector<TFtpListEntry> &DirectoryListing() const { return FDirectoryListing; }
    // Stores the local file in binary under `remoteName` in the current folder, replacing a
    // file of that name; an empty remote name stores it under the local file's own name.
    // Throws EFOpenError when the local file cannot be read.
    void Put(const QString &localFile, const QString &remoteName);

signals:
    // One line for the log: state changes, the commands sent (the password masked) and the
    // server's reply lines.
    void Status(const QString &text);

private:
    struct Reply {
        int code = 0;
        QStringList lines;
        QString Text() const { return lines.join(u'\n'); }
    };

    void requireConnected();
    Reply command(const QString &line);
    // Sends one command line; `shown` is its status line (a password masked).
    void sendCommand(const QString &line, const QString &shown);
    Reply readReply();
    QByteArray readControlLine();
    [[noreturn]] void failConnection(QTcpSocket &socket, bool dataConnection);
    [[noreturn]] void failReply(const Reply &reply);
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
};

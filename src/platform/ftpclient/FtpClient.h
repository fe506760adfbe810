#pragma once

#include "platform/ftpclient/FtpSession.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// A blocking FTP client for publishing: log in, move through folders, list them, store files.
//
// Every operation blocks the calling thread until the server has answered. Looking up the host,
// connecting, sending and the data connection end after Timeout() without progress; a whole
// reply is due within Timeout() from its command, and a reply beyond the size of any real
// server's ends the connection as one that cannot be understood. So a silent, slow or flooding
// server ends in an Exception, never in a hang or in memory filling up. Before each wait and at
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
// control connection's peer. The password is never part of a status line or a message, and
// the server's text never brings a control character into one (FtpNames::Display).
class TFtpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeout = 30000;
    static constexpr int WaitInterval = 50;

    explicit TFtpClient(QObject *parent = nullptr);
    // Ends a standing connection with QUIT without waiting for the reply.
    ~TFtpClient() override;

    void SetHost(const QString &host) { FSettings.Host = host; }
    void SetPort(quint16 port) { FSettings.Port = port; }
    void SetUsername(const QString &username) { FSettings.Username = username; }
    void SetPassword(const QString &password) { FSettings.Password = password; }
    // Milliseconds that a wait without progress, or a reply from its command on, may last.
    void SetTimeout(int milliseconds) { FSettings.Timeout = milliseconds; }

    const QString &Host() const { return FSettings.Host; }
    quint16 Port() const { return FSettings.Port; }
    const QString &Username() const { return FSettings.Username; }
    int Timeout() const { return FSettings.Timeout; }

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
    const std::vector<TFtpListEntry> &DirectoryListing() const;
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
    // The session of the FTP module, which does the work on the network; made on first need.
    // Throws Exception when the module cannot be loaded.
    TFtpSession &session();

    TFtpSettings FSettings{QString(), 21, QString(), QString(), DefaultTimeout};
    std::unique_ptr<TFtpSession> FSession;
};

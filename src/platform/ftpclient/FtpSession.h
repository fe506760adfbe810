#pragma once

#include "platform/ftpclient/FtpListParser.h"

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <vector>

// What TFtpClient is set to; a session reads it at each step, so that a change takes effect at once.
struct TFtpSettings
{
    QString Host;
    quint16 Port = 21;
    QString Username;
    QString Password;
    int Timeout = 0;
};

// One FTP client's work on the network, as TFtpClient describes it. The sessions live in the
// FTP module, loaded the first time a client needs one, so that the programs start without
// loading the network libraries.
class TFtpSession
{
public:
    // Receives a status line or the activity a wait is under way for.
    using Report = std::function<void(const QString &)>;

    virtual ~TFtpSession() = default;
    virtual bool Connected() const = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual QByteArray RetrieveCurrentDir() = 0;
    virtual void ChangeDir(const QByteArray &folder) = 0;
    virtual void ChangeDirUp() = 0;
    virtual void List() = 0;
    virtual const std::vector<TFtpListEntry> &DirectoryListing() const = 0;
    virtual void Put(const QString &localFile, const QByteArray &remoteName) = 0;
};

// What the FTP module offers.
class TFtpSessionFactory
{
public:
    virtual ~TFtpSessionFactory() = default;
    // A session working with `settings`, which outlive it; it tells its status lines to
    // `status` and its waits to `waiting`.
    virtual std::unique_ptr<TFtpSession> CreateSession(const TFtpSettings &settings, TFtpSession::Report status,
                                                       TFtpSession::Report waiting) = 0;
};

#define TFtpSessionFactory_iid "Sitewick.TFtpSessionFactory/1.0"
Q_DECLARE_INTERFACE(TFtpSessionFactory, TFtpSessionFactory_iid)

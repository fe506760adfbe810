#pragma once

#include "platform/ftpclient/FtpSession.h"

#include <QObject>

// The FTP module's one object: makes the sessions of the FTP clients.
class TFtpModule : public QObject, public TFtpSessionFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TFtpSessionFactory_iid)
    Q_INTERFACES(TFtpSessionFactory)

public:
    std::unique_ptr<TFtpSession> CreateSession(const TFtpSettings &settings, TFtpSession::Report status,
                                               TFtpSession::Report waiting) override;
};

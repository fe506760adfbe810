/*
 * Creates each FTP session as a TFtpConnection over Qt sockets.
 */
#include "platform/ftpclient/module/TFtpModule.h"

#include "platform/ftpclient/module/TFtpConnection.h"

std::unique_ptr<TFtpSession> TFtpModule::CreateSession(const TFtpSettings &settings, TFtpSession::Report status,
                                                       TFtpSession::Report waiting)
{
    // The connection keeps a reference to `settings`, so they must outlive the session; both
    // callbacks are moved in.
    return std::make_unique<TFtpConnection>(settings, std::move(status), std::move(waiting));
}

/*
 * Creates each FTP session as a TFtpConnection, passing on the settings and moving in both report
 * callbacks.
 */
#include "platform/ftpmodule/TFtpModule.h"

#include "platform/ftpmodule/TFtpConnection.h"

std::unique_ptr<TFtpSession> TFtpModule::CreateSession(const TFtpSettings &settings, TFtpSession::Report status,
                                                       TFtpSession::Report waiting)
{
    return std::make_unique<TFtpConnection>(settings, std::move(status), std::move(waiting));
}

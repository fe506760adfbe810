#pragma once

#include "ftp/UnitFormFtpDir.h"
#include "project/TFtpConfig.h"
#include "support/FileBytes.h"
#include "support/FtpTestServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace FtpDialogTesting {

// The commands the server received after the login, in order (the closing QUIT left out, it
// depends on when the dialog goes).
inline QStringList ServerCommands(const FtpTestServer &server)
{
    QStringList commands;
    for (const QString &command : server.Commands()) {
        if (command.startsWith(QStringLiteral("PASS ")))
            commands.clear();
        else if (command != QStringLiteral("QUIT"))
            commands << command;
    }
    return commands;
}

// The server's commands since the last call, for following a dialog step by step.
class CommandWatch
{
public:
    explicit CommandWatch(const FtpTestServer &server) : FServer(server) {}

    QStringList Next()
    {
        const QStringList all = ServerCommands(FServer);
        const QStringList fresh = all.mid(FSeen);
        FSeen = all.size();
        return fresh;
    }

private:
    const FtpTestServer &FServer;
    qsizetype FSeen = 0;
};

inline TFtpConfig ConfigFor(const FtpTestServer &server)
{
    TFtpConfig config;
    config.IsUse = true;
    config.Host = QStringLiteral("127.0.0.1");
    config.User = server.User();
    config.Password = server.Password();
    config.Port = server.Port();
    config.DirHtml = QStringLiteral("/old-html");
    config.DirImage = QStringLiteral("/old-image");
    return config;
}

// Shows the dialog modally, as its owners do, and closes it once `ready` holds (at once
// without one). A close request waits for the connect and the upload queue, so this returns
// after both and the final listing. A minute without `ready` closes it too, so that a fault
// fails the test instead of hanging it.
inline void RunDialog(TFormFtpDir &dialog, const std::function<bool()> &ready = {})
{
    QTimer poll;
    poll.setInterval(0);
    const QDeadlineTimer deadline(60000);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        if (!ready || ready() || deadline.hasExpired()) {
            poll.stop();
            dialog.reject();
        }
    });
    poll.start();
    dialog.exec();
}

// The texts of one column, row by row.
inline QStringList ColumnTexts(const QTreeWidget *list, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

inline QStringList ComboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// A small real picture in the format of the path's extension.
inline bool MakePicture(const QString &path, QRgb colour)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

} // namespace FtpDialogTesting

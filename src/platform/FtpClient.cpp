/*
 * Speaks FTP over blocking QTcpSocket calls: each operation writes one command line on the control
 * socket and then reads lines through FControlBuffer until a complete reply, with every socket
 * wait bounded by FTimeout. Failures leave through three paths: failConnection for network
 * trouble, which drops the control connection; failReply for a refusal, which drops it only on
 * 421; and a plain Exception for replies that cannot be parsed. LIST and STOR first open a passive
 * data connection with EPSV, switching to PASV for the rest of the connection once EPSV is
 * refused, always towards the control connection's peer. Status reports state changes, commands
 * with the password masked, and each reply line.
 */
#include "platform/FtpClient.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

#include <optional>

namespace {

// Messages and status lines of the FTP client, in one place.
const QString MessageConnectFailed = QStringLiteral("FTPサーバー %1 (ポート %2) に接続できません。%3");
const QString MessageTimedOut = QStringLiteral("FTPサーバーの応答がタイムアウトしました。");
const QString MessageDataTimedOut = QStringLiteral("FTPサーバーとのデータ転送がタイムアウトしました。");
const QString MessageClosed = QStringLiteral("FTPサーバーが接続を切断しました。");
const QString MessageSocketError = QStringLiteral("FTPサーバーとの通信に失敗しました。%1");
const QString MessageDataConnectFailed = QStringLiteral("FTPサーバーとのデータ接続を開けません。%1");
const QString MessageNotConnected = QStringLiteral("FTPサーバーに接続していません。");
const QString MessageBadReply = QStringLiteral("FTPサーバーの応答を解釈できません。\n%1");
const QString MessageLineBreak = QStringLiteral("改行を含む名前はFTPサーバーに送れません。");

const QString StatusConnecting = QStringLiteral("%1 (ポート %2) に接続しています。");
const QString StatusConnected = QStringLiteral("接続しました。");
const QString StatusDisconnected = QStringLiteral("切断しました。");
const QString StatusCommand = QStringLiteral("> %1");
const QString StatusPassword = QStringLiteral("> PASS ****");

// Transfers are read and written in blocks of this size; at most this much waits in the
// socket's own buffer before the client waits for the network.
constexpr qint64 TransferBlock = 1 << 20;
constexpr qint64 TransferBacklog = 4 << 20;

// A line break inside an argument would end the command early and start another one.
void checkArgument(const QString &argument)
{
    if (argument.contains(u'\r') || argument.contains(u'\n'))
        throw Exception(MessageLineBreak);
}

// The caller supplies the time-out text, so control and data time-outs give different messages.
QString socketFailure(const QTcpSocket &socket, const QString &timedOut)
{
    switch (socket.error()) {
    case QAbstractSocket::SocketTimeoutError:
        return timedOut;
    case QAbstractSocket::RemoteHostClosedError:
        return MessageClosed;
    default:
        return MessageSocketError.arg(socket.errorString());
    }
}

// The path of a 257 reply: the text between the first quote and the next single quote,
// with doubled quotes inside it standing for one.
std::optional<QString> quotedPath(const QString &line)
{
    // The search starts at index 4, after the code and its separator; e.g. `257 "/a""b" is
    // current` yields /a"b.
    const qsizetype open = line.indexOf(u'"', 4);
    if (open < 0)
        return std::nullopt;
    QString path;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] != u'"') {
            path += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == u'"') {
            path += u'"';
            ++i;
        } else {
            return path;
        }
    }
    // A path without its closing quote counts as no path, and PWD then throws the bad-reply
    // message.
    return std::nullopt;
}

std::optional<quint16> extendedPassivePort(const QString &line)
{
    // "229 Entering Extended Passive Mode (|||port|)", any delimiter.
    static const QRegularExpression pattern(QStringLiteral(R"(\(([!-~])\1\1(\d{1,5})\1\))"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const int port = match.capturedView(2).toInt();
    // Five digits allow up to 99999, so 0 and values above 65535 are rejected here.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

std::optional<quint16> passivePort(const QString &line)
{
    // "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)"; the host part is not used.
    static const QRegularExpression pattern(
        QStringLiteral(R"((\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3}))"));
    const QRegularExpressionMatch match = pattern.match(line, 4);
    if (!match.hasMatch())
        return std::nullopt;
    const int high = match.capturedView(5).toInt();
    const int low = match.capturedView(6).toInt();
    // The port is p1*256+p2, e.g. 19,137 gives 4873; a part above 255 or a result of 0 is
    // rejected.
    if (high > 255 || low > 255 || high * 256 + low == 0)
        return std::nullopt;
    return quint16(high * 256 + low);
}

} // namespace

TFtpClient::TFtpClient(QObject *parent)
    : QObject(parent)
{
}

TFtpClient::~TFtpClient()
{
    // A polite end without waiting: closing a window must not wait for a silent server.
    if (Connected()) {
        // Written and flushed without waiting for the server's answer.
        FControl->write("QUIT\r\n");
        FControl->flush();
    }
}

bool TFtpClient::Connected() const
{
    return FControl && FControl->state() == QAbstractSocket::ConnectedState;
}

void TFtpClient::Connect()
{
    // Disconnect sends QUIT if the old connection still stands, and drops it either way.
    if (FControl)
        Disconnect();
    FControlBuffer.clear();
    // Whether EPSV works is learned again for each connection.
    FEpsvRefused = false;
    FDirectoryListing.clear();

    emit Status(StatusConnecting.arg(FHost).arg(FPort));
    FControl = std::make_unique<QTcpSocket>();
    FControl->connectToHost(FHost, FPort, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    // The socket is dropped before throwing, so Connected() is false afterwards.
    if (!FControl->waitForConnected(FTimeout)) {
        const QString reason = socketFailure(*FControl, MessageTimedOut);
        FControl.reset();
        throw Exception(MessageConnectFailed.arg(FHost).arg(FPort).arg(reason));
    }
    emit Status(StatusConnected);

    try {
        Reply reply = readReply();
        // 120: the service comes up later; its 220 follows.
        while (reply.code == 120)
            reply = readReply();
        if (reply.code != 220)
            failReply(reply);

        checkArgument(FUsername);
        checkArgument(FPassword);
        reply = command(QStringLiteral("USER ") + FUsername);
        // 331 asks for the password; 230 means logged in without one; 202 after PASS means the
        // password was not needed.
        if (reply.code == 331) {
            // sendCommand with the masked status line, so the password never reaches Status.
            sendCommand(QStringLiteral("PASS ") + FPassword, StatusPassword);
            reply = readReply();
            if (reply.code != 230 && reply.code != 202)
                failReply(reply);
        } else if (reply.code != 230) {
            failReply(reply);
        }
    } catch (...) {
        // Any failure after the socket opened, a refused login included, closes the connection
        // before the exception goes on.
        closeConnection();
        throw;
    }
}

void TFtpClient::Disconnect()
{
    if (!FControl)
        return;
    if (Connected()) {
        try {
            // If QUIT fails, failConnection has already closed the connection and the
            // closeConnection below does nothing.
            command(QStringLiteral("QUIT"));
        } catch (const Exception &) {
            // The connection ends either way.
        }
    }
    closeConnection();
}

QString TFtpClient::RetrieveCurrentDir()
{
    requireConnected();
    const Reply reply = command(QStringLiteral("PWD"));
    if (reply.code != 257)
        failReply(reply);
    const std::optional<QString> path = quotedPath(reply.lines.first());
    if (!path)
        throw Exception(MessageBadReply.arg(reply.Text()));
    return *path;
}

void TFtpClient::ChangeDir(const QString &folder)
{
    requireConnected();
    checkArgument(folder);
    const Reply reply = command(QStringLiteral("CWD ") + folder);
    if (reply.code != 200 && reply.code != 250)
        failReply(reply);
}

void TFtpClient::ChangeDirUp()
{
    requireConnected();
    const Reply reply = command(QStringLiteral("CDUP"));
    if (reply.code != 200 && reply.code != 250)
        failReply(reply);
}

void TFtpClient::List()
{
    requireConnected();
    FDirectoryListing.clear();
    // The data connection must stand before LIST is sent, as passive mode requires.
    const std::unique_ptr<QTcpSocket> data = openDataConnection();
    const Reply reply = command(QStringLiteral("LIST"));
    // 1xx means the transfer starts and a final reply follows the data; 2xx means it is already
    // done.
    const int kind = reply.code / 100;
    if (kind != 1 && kind != 2)
        failReply(reply);

    QByteArray bytes;
    // Reads until the server closes the data connection; a close ends the loop normally, while a
    // time-out or any other error throws and closes the control connection too.
    for (;;) {
        bytes += data->readAll();
        if (data->state() != QAbstractSocket::ConnectedState)
            break;
        if (!data->waitForReadyRead(FTimeout)) {
            if (data->error() != QAbstractSocket::RemoteHostClosedError)
                failConnection(*data, true);
            break;
        }
    }
    // Collects whatever arrived with the close.
    bytes += data->readAll();

    // A server that cut the data short says so in the final reply (426, 451).
    if (kind == 1) {
        const Reply done = readReply();
        if (done.code / 100 != 2)
            failReply(done);
    }
    // Cleared on entry, so the listing stays empty whenever anything above throws.
    FDirectoryListing = TFtpListParser::Parse(QString::fromUtf8(bytes), QDateTime::currentDateTime());
}

void TFtpClient::Put(const QString &localFile, const QString &remoteName)
{
    requireConnected();
    const QString name = remoteName.isEmpty() ? QFileInfo(localFile).fileName() : remoteName;
    checkArgument(name);
    QFile file(localFile);
    // Opened before any command, so a missing local file sends nothing to the server.
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(localFile, file.errorString());

    // Binary type, so the bytes are stored unchanged.
    const Reply type = command(QStringLiteral("TYPE I"));
    if (type.code != 200)
        failReply(type);
    const std::unique_ptr<QTcpSocket> data = openDataConnection();
    const Reply reply = command(QStringLiteral("STOR ") + name);
    if (reply.code / 100 != 1)
        failReply(reply);

    bool localFailed = false;
    bool dataFailed = false;
    // Reads up to TransferBlock at a time and waits whenever more than TransferBacklog is still
    // queued; an empty read ends the loop, as a local failure only when the file reports an error.
    while (!dataFailed) {
        const QByteArray block = file.read(TransferBlock);
        if (block.isEmpty()) {
            localFailed = file.error() != QFileDevice::NoError;
            break;
        }
        dataFailed = data->write(block) != block.size();
        while (!dataFailed && data->bytesToWrite() > TransferBacklog)
            dataFailed = !data->waitForBytesWritten(FTimeout);
    }
    // Everything queued must be sent before the data connection closes.
    while (!dataFailed && !localFailed && data->bytesToWrite() > 0)
        dataFailed = !data->waitForBytesWritten(FTimeout);

    // A data time-out counts as a broken connection: the control connection closes too.
    if (dataFailed && data->error() == QAbstractSocket::SocketTimeoutError)
        failConnection(*data, true);
    if (localFailed || dataFailed) {
        // A reset rather than a clean close, so that the server does not take a part for the whole.
        const QString failure = socketFailure(*data, MessageDataTimedOut);
        data->abort();
        // The final reply is read anyway so that replies stay in step with commands; a local read
        // error is thrown first, then a server refusal, else the socket's failure.
        const Reply done = readReply();
        if (localFailed)
            throw EFOpenError(localFile, file.errorString());
        if (done.code / 100 != 2)
            failReply(done);
        throw Exception(failure);
    }

    // A clean close marks the end of the file for the server; the wait is skipped when the socket
    // has already closed.
    data->disconnectFromHost();
    if (data->state() != QAbstractSocket::UnconnectedState && !data->waitForDisconnected(FTimeout))
        failConnection(*data, true);
    const Reply done = readReply();
    if (done.code / 100 != 2)
        failReply(done);
}

void TFtpClient::requireConnected()
{
    // A control connection that dropped meanwhile is cleared before the exception.
    if (!Connected()) {
        closeConnection();
        throw Exception(MessageNotConnected);
    }
}

TFtpClient::Reply TFtpClient::command(const QString &line)
{
    sendCommand(line, StatusCommand.arg(line));
    return readReply();
}

void TFtpClient::sendCommand(const QString &line, const QString &shown)
{
    emit Status(shown);
    // The line goes as UTF-8 ending in CR LF, and every byte must be written before the reply is
    // read.
    FControl->write(line.toUtf8() + "\r\n");
    while (FControl->bytesToWrite() > 0)
        if (!FControl->waitForBytesWritten(FTimeout))
            failConnection(*FControl, false);
}

TFtpClient::Reply TFtpClient::readReply()
{
    // A reply is one line "nnn text", or lines from "nnn-text" to the next line "nnn text".
    Reply reply;
    QString code;
    for (;;) {
        const QString line = QString::fromUtf8(readControlLine());
        emit Status(line);
        if (reply.lines.isEmpty()) {
            // The first line needs three digits followed by its end, a space or a hyphen;
            // "220-Welcome" opens a multi-line reply that "220 ready" ends.
            const bool hasCode = line.size() >= 3 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit()
                && (line.size() == 3 || line[3] == u' ' || line[3] == u'-');
            if (!hasCode) {
                // A garbled reply closes the connection, since later replies could not be matched
                // to commands.
                closeConnection();
                throw Exception(MessageBadReply.arg(line));
            }
            reply.code = line.first(3).toInt();
            code = line.first(3);
            reply.lines << line;
            if (line.size() == 3 || line[3] == u' ')
                return reply;
        } else {
            reply.lines << line;
            // Only the same code followed by a space or the end closes the reply; other lines,
            // "220-more" among them, are collected.
            if (line.startsWith(code) && (line.size() == 3 || line[3] == u' '))
                return reply;
        }
    }
}

QByteArray TFtpClient::readControlLine()
{
    for (;;) {
        const qsizetype end = FControlBuffer.indexOf('\n');
        if (end >= 0) {
            QByteArray line = FControlBuffer.first(end);
            FControlBuffer.remove(0, end + 1);
            // Lines split at LF with a trailing CR dropped, so both CR LF and bare LF are
            // accepted; the rest stays buffered for the next line.
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        // Waits only when nothing unread is at hand.
        if (FControl->bytesAvailable() == 0 && !FControl->waitForReadyRead(FTimeout))
            failConnection(*FControl, false);
        FControlBuffer += FControl->readAll();
    }
}

void TFtpClient::failConnection(QTcpSocket &socket, bool dataConnection)
{
    const QString message = socketFailure(socket, dataConnection ? MessageDataTimedOut : MessageTimedOut);
    // The control connection is closed even when the failing socket was the data connection.
    closeConnection();
    throw Exception(message);
}

void TFtpClient::failReply(const Reply &reply)
{
    // 421: the server is closing the connection.
    if (reply.code == 421)
        closeConnection();
    throw Exception(reply.Text());
}

void TFtpClient::closeConnection()
{
    if (!FControl)
        return;
    // abort() drops the connection at once; clearing the buffer keeps stale bytes out of the next
    // connection's replies.
    FControl->abort();
    FControl.reset();
    FControlBuffer.clear();
    emit Status(StatusDisconnected);
}

std::unique_ptr<QTcpSocket> TFtpClient::openDataConnection()
{
    const quint16 port = enterPassiveMode();
    auto data = std::make_unique<QTcpSocket>();
    // The address in the server's reply is not used: behind NAT it is often wrong, and
    // it must not send the data anywhere but to the server itself.
    data->connectToHost(FControl->peerAddress(), port);
    if (!data->waitForConnected(FTimeout))
        throw Exception(MessageDataConnectFailed.arg(socketFailure(*data, MessageTimedOut)));
    return data;
}

quint16 TFtpClient::enterPassiveMode()
{
    if (!FEpsvRefused) {
        const Reply reply = command(QStringLiteral("EPSV"));
        if (reply.code == 229) {
            // The port is taken from the reply's last line.
            if (const std::optional<quint16> port = extendedPassivePort(reply.lines.last()))
                return *port;
            throw Exception(MessageBadReply.arg(reply.Text()));
        }
        // Servers without EPSV refuse it; they are asked for PASV from now on.
        if (reply.code / 100 != 4 && reply.code / 100 != 5)
            failReply(reply);
        FEpsvRefused = true;
    }
    const Reply reply = command(QStringLiteral("PASV"));
    if (reply.code != 227)
        failReply(reply);
    if (const std::optional<quint16> port = passivePort(reply.lines.last()))
        return *port;
    throw Exception(MessageBadReply.arg(reply.Text()));
}

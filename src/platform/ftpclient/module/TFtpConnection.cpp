#include "platform/ftpclient/module/TFtpConnection.h"

#include "platform/runtime/Exception.h"
#include "platform/ftpclient/FtpClient.h"
#include "platform/ftpclient/FtpNames.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThreadPool>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Messages and status lines of the FTP client, in one place. %1 of a message is ServerName.
const QString ServerName = QStringLiteral("%1 (ポート %2)");
const QString MessageRefused = QStringLiteral("FTPサーバー %1 が接続を拒否しました。");
const QString MessageHostNotFound = QStringLiteral("FTPサーバー %1 が見つかりません。");
const QString MessageNoRoute = QStringLiteral("FTPサーバー %1 へのネットワーク経路がありません。");
const QString MessageTimedOut = QStringLiteral("FTPサーバー %1 から %2 秒以内に応答がありませんでした。");
const QString MessageClosed = QStringLiteral("FTPサーバー %1 が接続を切断しました。");
const QString MessageNetworkFailed = QStringLiteral("FTPサーバー %1 との通信に失敗しました。");
const QString MessageDataTimedOut = QStringLiteral("FTPサーバー %1 とのデータ転送が %2 秒間止まったままでした。");
const QString MessageDataConnectFailed = QStringLiteral("FTPサーバー %1 とのデータ接続を開けません。");
const QString MessageDataClosed = QStringLiteral("FTPサーバー %1 がデータ接続を切断しました。");
const QString MessageReconnect = QStringLiteral("接続し直すには、この画面を閉じて開き直してください。");
const QString MessageNotConnected = QStringLiteral("FTPサーバーに接続していません。");
const QString MessageBadReply = QStringLiteral("FTPサーバーの応答を解釈できません。\n%1");
const QString MessageLineBreak = QStringLiteral("改行を含む名前はFTPサーバーに送れません。");

const QString StatusConnecting = QStringLiteral("%1 に接続しています。");
const QString StatusConnected = QStringLiteral("接続しました。");
const QString StatusDisconnected = QStringLiteral("切断しました。");
const QString StatusCommand = QStringLiteral("> %1");
const QString StatusNetwork = QStringLiteral("通信エラー: %1");
const QString ShownPassword = QStringLiteral("PASS ****");

const QString ActivityConnecting = QStringLiteral("接続中…");
const QString ActivityCommand = QStringLiteral("%1 を実行中…");

// Transfers are read and written in blocks of this size; at most this much waits in the
// socket's own buffer before the client waits for the network.
constexpr qint64 TransferBlock = 1 << 20;
constexpr qint64 TransferBacklog = 4 << 20;

// The most a reply may be. Servers stay far below: their longest replies are welcome banners and
// folder messages of some kilobytes, their longest lines a path of at most 4 KiB (8 KiB with its
// quotes doubled) and a few words. A server that goes beyond is broken or hostile: the client
// stops reading it, rather than keep its bytes and log its lines for as long as it sends them.
constexpr qsizetype ReplyLineLimit = 16 << 10;   // bytes of one line, its CR with it
constexpr qsizetype ReplyLimit = 1 << 20;        // bytes of the whole reply, its line ends with it
constexpr qsizetype ReplyLineCountLimit = 1000;
// At most this much of the control connection waits unread in the client; more waits in the network.
constexpr qint64 ControlReadBuffer = 64 << 10;
// A reply that cannot be understood is quoted in the message by its first this many characters.
constexpr qsizetype ExcerptLength = 200;

// A line break inside an argument would end the command early and start another one.
void checkArgument(QByteArrayView argument)
{
    if (argument.contains('\r') || argument.contains('\n'))
        throw Exception(MessageLineBreak);
}

// The path of a 257 reply. Servers that double a quote inside the path, as the standard asks,
// end it at the first single quote; others send quotes as they are, and the path then runs to
// the last quote that is followed by a blank or the end of the line.
std::optional<QByteArray> quotedPath(QByteArrayView line)
{
    const qsizetype open = line.indexOf('"', 4);
    if (open < 0)
        return std::nullopt;
    const QByteArrayView quoted = line.sliced(open + 1);
    const auto closes = [&](qsizetype i) { return i + 1 == quoted.size() || quoted[i + 1] == ' '; };
    if (quoted.contains("\"\"")) {
        QByteArray path;
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            if (quoted[i] != '"') {
                path += quoted[i];
            } else if (i + 1 < quoted.size() && quoted[i + 1] == '"') {
                path += '"';
                ++i;
            } else {
                if (closes(i))
                    return path;
                break;
            }
        }
    }
    for (qsizetype i = quoted.size() - 1; i >= 0; --i)
        if (quoted[i] == '"' && closes(i))
            return quoted.first(i).toByteArray();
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
    if (high > 255 || low > 255 || high * 256 + low == 0)
        return std::nullopt;
    return quint16(high * 256 + low);
}

int sliceOf(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, TFtpClient::WaitInterval));
}

// The beginning of what a server sent, as shown: at most ExcerptLength characters, with "…" when
// there was more (or `more` says so).
QString excerpt(QByteArrayView bytes, bool more = false)
{
    // Cut where a UTF-8 character begins, so that a cut UTF-8 line is still read as UTF-8.
    qsizetype size = std::min(bytes.size(), ExcerptLength * 4);
    while (size > 0 && size < bytes.size() && (quint8(bytes[size]) & 0xC0) == 0x80)
        --size;
    QString text = FtpNames::Display(bytes.first(size));
    if (text.size() <= ExcerptLength && size == bytes.size() && !more)
        return text;
    qsizetype kept = std::min(text.size(), ExcerptLength);
    if (kept > 0 && text[kept - 1].isHighSurrogate())
        --kept;
    return text.first(kept) + u'…';
}

// Whether text a server sent between replies stays within what a reply may be.
bool withinReplyLimits(const QByteArray &bytes)
{
    if (bytes.size() > ReplyLimit || bytes.count('\n') > ReplyLineCountLimit)
        return false;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', start);
        if ((end < 0 ? bytes.size() : end) - start > ReplyLineLimit)
            return false;
        if (end < 0)
            break;
        start = end + 1;
    }
    return true;
}

} // namespace

QString TFtpConnection::Reply::Text() const
{
    QStringList texts;
    for (const QByteArray &line : lines)
        texts << FtpNames::Display(line);
    return texts.join(u'\n');
}

TFtpConnection::TFtpConnection(const TFtpSettings &settings, Report status, Report waiting)
    : FSettings(settings), FStatus(std::move(status)), FWaiting(std::move(waiting))
{
}

TFtpConnection::~TFtpConnection()
{
    // A polite end without waiting: closing a window must not wait for a silent server.
    if (Connected()) {
        FControl->write("QUIT\r\n");
        FControl->flush();
    }
}

bool TFtpConnection::Connected() const
{
    return FControl && FControl->state() == QAbstractSocket::ConnectedState;
}

void TFtpConnection::Connect()
{
    if (FControl)
        Disconnect();
    FControlBuffer.clear();
    FEpsvRefused = false;
    FDirectoryListing.clear();
    FLostMessage.clear();

    FActivity = ActivityConnecting;
    FStatus(StatusConnecting.arg(serverName()));
    connectSocket(lookUpHost());
    FStatus(StatusConnected);

    try {
        // The greeting is due from the connection on, also when it comes after a 120.
        const QDeadlineTimer greeting(FSettings.Timeout);
        Reply reply = readReply(greeting);
        // 120: the service comes up later; its 220 follows. Once: a server that said so again
        // and again could keep the client reading without end.
        if (reply.code == 120)
            reply = readReply(greeting);
        if (reply.code != 220)
            failReply(reply);

        const QByteArray user = FSettings.Username.toUtf8();
        const QByteArray password = FSettings.Password.toUtf8();
        checkArgument(user);
        checkArgument(password);
        reply = command("USER " + user);
        if (reply.code == 331) {
            const QDeadlineTimer deadline(FSettings.Timeout);
            sendCommand("PASS " + password, ShownPassword);
            reply = readReply(deadline);
            if (reply.code != 230 && reply.code != 202)
                failReply(reply);
        } else if (reply.code != 230) {
            failReply(reply);
        }
    } catch (...) {
        closeConnection();
        throw;
    }
    FLoggedIn = true;
}

void TFtpConnection::Disconnect()
{
    if (Connected()) {
        try {
            command("QUIT");
        } catch (const Exception &) {
            // The connection ends either way.
        }
    }
    closeConnection();
    FLostMessage.clear();
}

QByteArray TFtpConnection::RetrieveCurrentDir()
{
    requireConnected();
    const Reply reply = command("PWD");
    if (reply.code != 257)
        failReply(reply);
    const std::optional<QByteArray> path = quotedPath(reply.lines.first());
    if (!path)
        throw Exception(MessageBadReply.arg(reply.Text()));
    return *path;
}

void TFtpConnection::ChangeDir(const QByteArray &folder)
{
    requireConnected();
    checkArgument(folder);
    const Reply reply = command("CWD " + folder);
    if (reply.code != 200 && reply.code != 250)
        failReply(reply);
}

void TFtpConnection::ChangeDirUp()
{
    requireConnected();
    const Reply reply = command("CDUP");
    if (reply.code != 200 && reply.code != 250)
        failReply(reply);
}

void TFtpConnection::List()
{
    requireConnected();
    FDirectoryListing.clear();
    const std::unique_ptr<QTcpSocket> data = openDataConnection();
    const Reply reply = command("LIST");
    const int kind = reply.code / 100;
    if (kind != 1 && kind != 2)
        failReply(reply);

    QByteArray bytes;
    for (;;) {
        bytes += data->readAll();
        const WaitResult result = waitForReadyRead(*data, QDeadlineTimer(FSettings.Timeout));
        if (result == WaitResult::Closed)
            break;
        if (result != WaitResult::Ready)
            failWait(*data, result, true);
    }
    bytes += data->readAll();

    // A server that cut the data short says so in the final reply (426, 451).
    if (kind == 1) {
        const Reply done = readReply();
        if (done.code / 100 != 2)
            failReply(done);
    }
    FDirectoryListing = TFtpListParser::Parse(bytes, QDateTime::currentDateTime());
}

void TFtpConnection::Put(const QString &localFile, const QByteArray &remoteName)
{
    requireConnected();
    const QByteArray name = remoteName.isEmpty() ? QFileInfo(localFile).fileName().toUtf8() : remoteName;
    checkArgument(name);
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(localFile, file.errorString());

    const Reply type = command("TYPE I");
    if (type.code != 200)
        failReply(type);
    const std::unique_ptr<QTcpSocket> data = openDataConnection();
    const Reply reply = command("STOR " + name);
    if (reply.code / 100 != 1)
        failReply(reply);

    bool localFailed = false;
    WaitResult sent = WaitResult::Ready;
    while (sent == WaitResult::Ready) {
        const QByteArray block = file.read(TransferBlock);
        if (block.isEmpty()) {
            localFailed = file.error() != QFileDevice::NoError;
            break;
        }
        if (data->write(block) != block.size())
            sent = WaitResult::Failed;
        while (sent == WaitResult::Ready && data->bytesToWrite() > TransferBacklog)
            sent = waitForBytesWritten(*data);
    }
    while (sent == WaitResult::Ready && !localFailed && data->bytesToWrite() > 0)
        sent = waitForBytesWritten(*data);

    if (sent == WaitResult::TimedOut)
        failWait(*data, sent, true);
    if (localFailed || sent != WaitResult::Ready) {
        // A reset rather than a clean close, so that the server does not take a part for the whole.
        data->abort();
        const Reply done = readReply();
        if (localFailed)
            throw EFOpenError(localFile, file.errorString());
        if (done.code / 100 != 2)
            failReply(done);
        throw Exception(MessageDataClosed.arg(serverName()));
    }

    data->disconnectFromHost();
    const WaitResult closed = waitUntil(
        *data, QDeadlineTimer(FSettings.Timeout), [&] { return data->state() == QAbstractSocket::UnconnectedState; },
        [&](int slice) { data->waitForDisconnected(slice); });
    if (closed != WaitResult::Ready)
        failWait(*data, closed, true);
    const Reply done = readReply();
    if (done.code / 100 != 2)
        failReply(done);
}

void TFtpConnection::requireConnected()
{
    readUnsolicited();
    if (!Connected()) {
        closeConnection();
        throw Exception(FLostMessage.isEmpty() ? MessageNotConnected : FLostMessage);
    }
}

void TFtpConnection::readUnsolicited()
{
    // Between commands a server says something only when it ends the connection ("421 Timeout."
    // after idling, a shutdown); that goes to the log and into the message.
    if (!FControl)
        return;
    if (Connected() && FControl->bytesAvailable() == 0)
        FControl->waitForReadyRead(0);
    FControlBuffer += FControl->readAll();
    if (FControlBuffer.isEmpty() && Connected())
        return;
    if (!withinReplyLimits(FControlBuffer))
        failUnreadable(Reply());

    QStringList said;
    bool closing = !Connected();
    for (const QByteArray &line : FControlBuffer.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.isEmpty())
            continue;
        said << FtpNames::Display(text);
        FStatus(said.last());
        closing = closing || text.startsWith("421");
    }
    FControlBuffer.clear();
    if (closing)
        loseConnection(MessageClosed.arg(serverName()) + (said.isEmpty() ? QString() : u'\n' + said.join(u'\n')));
}

TFtpConnection::Reply TFtpConnection::command(const QByteArray &line)
{
    const QDeadlineTimer deadline(FSettings.Timeout);
    sendCommand(line, FtpNames::Display(line));
    return readReply(deadline);
}

void TFtpConnection::sendCommand(const QByteArray &line, const QString &shown)
{
    FStatus(StatusCommand.arg(shown));
    FActivity = ActivityCommand.arg(shown);
    FControl->write(line + "\r\n");
    while (FControl->bytesToWrite() > 0) {
        const WaitResult result = waitForBytesWritten(*FControl);
        if (result != WaitResult::Ready)
            failWait(*FControl, result, false);
    }
}

TFtpConnection::Reply TFtpConnection::readReply()
{
    return readReply(QDeadlineTimer(FSettings.Timeout));
}

TFtpConnection::Reply TFtpConnection::readReply(const QDeadlineTimer &deadline)
{
    // A reply is one line "nnn text", or lines from "nnn-text" to the next line "nnn text".
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    Reply reply;
    for (;;) {
        const QByteArray line = readControlLine(reply, deadline);
        FStatus(FtpNames::Display(line));
        const bool last = line.size() == 3 || (line.size() > 3 && line[3] == ' ');
        if (reply.lines.isEmpty()) {
            const bool hasCode = line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2])
                && (last || line[3] == '-');
            if (!hasCode)
                loseConnection(MessageBadReply.arg(excerpt(line)));
            reply.code = line.first(3).toInt();
        }
        reply.lines << line;
        reply.size += line.size() + 2;
        if (reply.size > ReplyLimit || reply.lines.size() > ReplyLineCountLimit)
            failUnreadable(reply);
        if (last && (reply.lines.size() == 1 || line.startsWith(reply.lines.first().first(3))))
            return reply;
    }
}

QByteArray TFtpConnection::readControlLine(const Reply &reply, const QDeadlineTimer &deadline)
{
    for (;;) {
        // Only as far as a line may reach: a flood without line ends is not searched again and again.
        const QByteArrayView buffer(FControlBuffer);
        const qsizetype end = buffer.first(std::min(buffer.size(), ReplyLineLimit + 1)).indexOf('\n');
        if (end >= 0) {
            QByteArray line = FControlBuffer.first(end);
            FControlBuffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        if (FControlBuffer.size() > ReplyLineLimit)
            failUnreadable(reply);
        const WaitResult result = waitForReadyRead(*FControl, deadline);
        // A server that has begun to answer but not finished in time gave no answer that can be used.
        if (result == WaitResult::TimedOut && !(reply.lines.isEmpty() && FControlBuffer.isEmpty()))
            failUnreadable(reply);
        if (result != WaitResult::Ready)
            failWait(*FControl, result, false);
        FControlBuffer += FControl->readAll();
    }
}

QHostAddress TFtpConnection::lookUpHost()
{
    QHostAddress address;
    if (address.setAddress(FSettings.Host) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return address;

    // Looked up on Qt's thread pool, so that this thread goes on telling that it waits. A lookup
    // given up on ends there by itself.
    auto lookup = std::make_shared<std::promise<QHostInfo>>();
    std::future<QHostInfo> found = lookup->get_future();
    QThreadPool::globalInstance()->start([lookup, host = FSettings.Host] { lookup->set_value(QHostInfo::fromName(host)); });
    const QDeadlineTimer deadline(FSettings.Timeout);
    while (found.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (deadline.hasExpired())
            failConnect(MessageTimedOut.arg(serverName(), timeoutSeconds()));
        waiting();
        found.wait_for(std::chrono::milliseconds(sliceOf(deadline)));
    }
    const QHostInfo info = found.get();
    for (const QHostAddress &candidate : info.addresses())
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol)
            return candidate;
    failConnect(MessageHostNotFound.arg(serverName()), info.errorString());
}

void TFtpConnection::connectSocket(const QHostAddress &address)
{
    FControl = std::make_unique<QTcpSocket>();
    const int error = connectWithin(*FControl, address, FSettings.Port);
    if (error == 0) {
        FControl->setReadBufferSize(ControlReadBuffer);
        return;
    }
    const QString detail = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    case ECONNREFUSED:
        failConnect(MessageRefused.arg(serverName()), detail);
    case ENETUNREACH:
    case EHOSTUNREACH:
        failConnect(MessageNoRoute.arg(serverName()), detail);
    case ETIMEDOUT:
        failConnect(MessageTimedOut.arg(serverName(), timeoutSeconds()));
    default:
        failConnect(MessageNetworkFailed.arg(serverName()), detail);
    }
}

int TFtpConnection::connectWithin(QTcpSocket &socket, const QHostAddress &address, quint16 port)
{
    // Qt's own wait gives the attempt up at its first time-out, which rules out waiting in
    // slices; so the connection is made on a socket of our own, handed to Qt once it stands.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return errno;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(address.toIPv4Address());
    int error = 0;
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0) {
        error = errno;
        const QDeadlineTimer deadline(FSettings.Timeout);
        while (error == EINPROGRESS || error == EINTR) {
            if (deadline.hasExpired()) {
                error = ETIMEDOUT;
                break;
            }
            waiting();
            pollfd writable{descriptor, POLLOUT, 0};
            const int ready = ::poll(&writable, 1, sliceOf(deadline));
            if (ready < 0) {
                error = errno;
            } else if (ready > 0) {
                socklen_t size = sizeof error;
                if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = errno;
            }
        }
    }
    if (error == 0 && socket.setSocketDescriptor(descriptor))
        return 0;
    ::close(descriptor);
    return error != 0 ? error : EIO;
}

TFtpConnection::WaitResult TFtpConnection::waitForReadyRead(QTcpSocket &socket, const QDeadlineTimer &deadline)
{
    return waitUntil(
        socket, deadline, [&] { return socket.bytesAvailable() > 0; },
        [&](int slice) { socket.waitForReadyRead(slice); });
}

TFtpConnection::WaitResult TFtpConnection::waitForBytesWritten(QTcpSocket &socket)
{
    const qint64 before = socket.bytesToWrite();
    return waitUntil(
        socket, QDeadlineTimer(FSettings.Timeout), [&] { return socket.bytesToWrite() < before; },
        [&](int slice) { socket.waitForBytesWritten(slice); });
}

template <typename Done, typename WaitSlice>
TFtpConnection::WaitResult TFtpConnection::waitUntil(QTcpSocket &socket, const QDeadlineTimer &deadline, Done done,
                                                      WaitSlice waitSlice)
{
    for (;;) {
        if (done())
            return WaitResult::Ready;
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return socket.error() == QAbstractSocket::RemoteHostClosedError ? WaitResult::Closed : WaitResult::Failed;
        if (deadline.hasExpired())
            return WaitResult::TimedOut;
        waiting();
        // What the window did meanwhile may have moved the socket on.
        if (!done() && socket.state() != QAbstractSocket::UnconnectedState)
            waitSlice(sliceOf(deadline));
    }
}

void TFtpConnection::waiting()
{
    FWaiting(FActivity);
}

void TFtpConnection::failConnect(const QString &cause, const QString &detail)
{
    if (!detail.isEmpty())
        FStatus(StatusNetwork.arg(detail));
    FControl.reset();
    throw Exception(cause);
}

void TFtpConnection::failWait(QTcpSocket &socket, WaitResult result, bool dataConnection)
{
    switch (result) {
    case WaitResult::TimedOut:
        loseConnection((dataConnection ? MessageDataTimedOut : MessageTimedOut).arg(serverName(), timeoutSeconds()));
    case WaitResult::Closed: {
        // A line the server began before it went belongs to its last words.
        const QByteArray rest = dataConnection ? QByteArray() : FControlBuffer.trimmed();
        if (!rest.isEmpty())
            FStatus(excerpt(rest));
        loseConnection((dataConnection ? MessageDataClosed : MessageClosed).arg(serverName())
                       + (rest.isEmpty() ? QString() : u'\n' + excerpt(rest)));
    }
    default:
        FStatus(StatusNetwork.arg(socket.errorString()));
        loseConnection(MessageNetworkFailed.arg(serverName()));
    }
}

void TFtpConnection::failReply(const Reply &reply)
{
    // 421: the server is closing the connection.
    if (reply.code == 421)
        loseConnection(MessageClosed.arg(serverName()) + u'\n' + reply.Text());
    throw Exception(reply.Text());
}

void TFtpConnection::failUnreadable(const Reply &reply)
{
    // The lines of the reply went to the log as they came; when none did, its first goes there now.
    QByteArrayView first = reply.lines.isEmpty() ? QByteArrayView(FControlBuffer) : QByteArrayView(reply.lines.first());
    first = first.first(std::min(first.size(), ReplyLineLimit));
    if (const qsizetype end = first.indexOf('\n'); end >= 0)
        first = first.first(end);
    if (first.endsWith('\r'))
        first.chop(1);
    const QString shown = excerpt(first, true);
    if (reply.lines.isEmpty() && !first.isEmpty())
        FStatus(shown);
    loseConnection(MessageBadReply.arg(shown));
}

void TFtpConnection::loseConnection(const QString &cause)
{
    const bool stood = FLoggedIn;
    closeConnection();
    if (!stood)
        throw Exception(cause);
    FLostMessage = cause + u'\n' + MessageReconnect;
    throw Exception(FLostMessage);
}

QString TFtpConnection::serverName() const
{
    return ServerName.arg(FSettings.Host, QString::number(FSettings.Port));
}

QString TFtpConnection::timeoutSeconds() const
{
    return QString::number(FSettings.Timeout / 1000.0);
}

void TFtpConnection::closeConnection()
{
    FLoggedIn = false;
    if (!FControl)
        return;
    FControl->abort();
    FControl.reset();
    FControlBuffer.clear();
    FStatus(StatusDisconnected);
}

std::unique_ptr<QTcpSocket> TFtpConnection::openDataConnection()
{
    const quint16 port = enterPassiveMode();
    auto data = std::make_unique<QTcpSocket>();
    // The address in the server's reply is not used: behind NAT it is often wrong, and
    // it must not send the data anywhere but to the server itself.
    if (const int error = connectWithin(*data, FControl->peerAddress(), port)) {
        FStatus(StatusNetwork.arg(QString::fromLocal8Bit(std::strerror(error))));
        throw Exception(MessageDataConnectFailed.arg(serverName()));
    }
    return data;
}

quint16 TFtpConnection::enterPassiveMode()
{
    if (!FEpsvRefused) {
        const Reply reply = command("EPSV");
        if (reply.code == 229) {
            if (const std::optional<quint16> port = extendedPassivePort(FtpNames::Display(reply.lines.last())))
                return *port;
            throw Exception(MessageBadReply.arg(reply.Text()));
        }
        // Servers without EPSV refuse it; they are asked for PASV from now on.
        if (reply.code / 100 != 4 && reply.code / 100 != 5)
            failReply(reply);
        FEpsvRefused = true;
    }
    const Reply reply = command("PASV");
    if (reply.code != 227)
        failReply(reply);
    if (const std::optional<quint16> port = passivePort(FtpNames::Display(reply.lines.last())))
        return *port;
    throw Exception(MessageBadReply.arg(reply.Text()));
}

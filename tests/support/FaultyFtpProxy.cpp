/*
 * Sits between a client and an FTP server's control connection, forwards both ways until a
 * trigger, then sends a chosen fault to the client in place of the server's replies. The
 * constructor starts a thread whose run() builds the listener, both sockets and their handlers,
 * then returns only once listening has been tried. The thread sets FPort, FLoop and the fault
 * counters, and the test thread reads them through atomics. The destructor queues a quit into that
 * thread's loop and joins the thread.
 */
#include "support/FaultyFtpProxy.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <future>

namespace {

// An endless fault is sent a block at a time, the next once the socket has taken the last.
constexpr qsizetype Block = 64 << 10;

QByteArray repeatedTo(const QByteArray &piece, qsizetype size)
{
    // Rounds down to whole pieces but never to none: a 4096-byte piece and a 64 KiB size give 16
    // pieces, exactly one block.
    return piece.repeated(std::max<qsizetype>(1, size / piece.size()));
}

// The block an endless fault repeats; empty for the others.
QByteArray endlessBlock(FaultyFtpProxy::Fault fault)
{
    // Only the three endless faults feed a block; Drip sends its bytes from the timer instead.
    switch (fault) {
    case FaultyFtpProxy::Fault::EndlessLine:
        return QByteArray(Block, 'x');
    case FaultyFtpProxy::Fault::EndlessShortLines:
        return repeatedTo("220-\x1b[5mno end\x07\r\n", Block);
    case FaultyFtpProxy::Fault::EndlessLongLines:
        return repeatedTo("220-" + QByteArray(4090, 'y') + "\r\n", Block);
    default:
        return QByteArray();
    }
}

// What a fault begins with: a whole reply for those of one reply.
QByteArray faultStart(FaultyFtpProxy::Fault fault)
{
    static const char controlBytes[] = "550 \x1b[31m\xe6\x8b\x92\xe5\x90\xa6\x07\x00\xe3\x81\x95\xe3\x82\x8c\xe3\x81\xbe"
                                       "\xe3\x81\x97\xe3\x81\x9f\x7f\xc2\x9b\r\n";   // "拒否", "されました"
    static const char binary[] = "\x00\x01\x02\x1b\x07\xff\xfe\x80\x9b\x7f binary\r\n";
    switch (fault) {
    case FaultyFtpProxy::Fault::EndlessLine:
        return "220 ";
    case FaultyFtpProxy::Fault::ControlBytes:
        return QByteArray(controlBytes, sizeof controlBytes - 1);
    case FaultyFtpProxy::Fault::Binary:
        return QByteArray(binary, sizeof binary - 1);
    default:
        return QByteArray();
    }
}

} // namespace

// `ready` is captured by reference, which holds because the constructor waits until run() sets it
// on either path.
FaultyFtpProxy::FaultyFtpProxy(quint16 serverPort, Fault fault, const QByteArray &trigger)
{
    std::promise<void> ready;
    std::future<void> listening = ready.get_future();
    FThread.reset(QThread::create([this, serverPort, fault, trigger, &ready] {
        run(serverPort, fault, trigger, ready);
    }));
    FThread->start();
    listening.wait();
}

FaultyFtpProxy::~FaultyFtpProxy()
{
    // FLoop is still null when listening failed, and then the thread has already returned.
    if (QEventLoop *loop = FLoop)
        QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    FThread->wait();
}

bool FaultyFtpProxy::WaitForClientClosed() const
{
    // Polls every 5 ms for up to ten seconds.
    const QDeadlineTimer deadline(10000);
    while (!FClientClosed) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

void FaultyFtpProxy::run(quint16 serverPort, Fault fault, const QByteArray &trigger, std::promise<void> &ready)
{
    QEventLoop loop;
    QTcpServer listener;
    // Port 0 lets the system pick a free port, which Port() then reports.
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        ready.set_value();
        return;
    }
    FPort = listener.serverPort();
    FLoop = &loop;
    ready.set_value();

    const QByteArray block = endlessBlock(fault);
    bool faulting = false;
    // The give-up check reads it, and the Drip timer uses it to index the start bytes.
    qint64 queued = 0;   // bytes of the fault handed to the socket
    QByteArray commandLine;
    QElapsedTimer dripping;
    QTimer drip;
    std::unique_ptr<QTcpSocket> client;
    std::unique_ptr<QTcpSocket> server;

    const auto send = [&](const QByteArray &bytes) {
        client->write(bytes);
        queued += bytes.size();
    };
    const auto feed = [&] {
        // Runs before the fault too, on every bytesWritten, so it must do nothing until a fault
        // with a block has begun.
        if (!faulting || block.isEmpty() || FGaveUp)
            return;
        // Keeps at least one block waiting in the socket, and each bytesWritten tops it up. The
        // check comes before each send, so the cap of 64 MiB is 1024 blocks.
        while (client->bytesToWrite() < Block) {
            if (queued >= GiveUpBytes) {
                FGaveUp = true;
                return;
            }
            send(block);
        }
    };
    const auto startFault = [&] {
        faulting = true;
        send(faultStart(fault));
        if (fault == Fault::Drip) {
            dripping.start();
            drip.start(DripInterval);
        }
        feed();
    };
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (dripping.hasExpired(GiveUpMilliseconds)) {
            FGaveUp = true;
            drip.stop();
            return;
        }
        // Faults with Drip start with nothing queued, so the first four ticks send '2', '2', '0'
        // and ' ', one each, and every later tick sends 'x'.
        send(queued < 4 ? QByteArray(1, "220 "[queued]) : QByteArray("x"));
    });

    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        // Only one client is served; any later connection is dropped at once.
        QTcpSocket *next = listener.nextPendingConnection();
        if (client) {
            next->abort();
            next->deleteLater();
            return;
        }
        client.reset(next);
        // Takes it from the listener, which is its parent, so that only the unique_ptr owns it.
        client->setParent(nullptr);
        server = std::make_unique<QTcpSocket>();
        server->connectToHost(QHostAddress::LocalHost, serverPort);

        QObject::connect(client.get(), &QTcpSocket::readyRead, [&] {
            const QByteArray bytes = client->readAll();
            // Client bytes still reach the server during the fault, but nothing more is scanned
            // for the trigger.
            server->write(bytes);
            if (faulting)
                return;
            commandLine += bytes;
            // Checks each complete line in turn. After the trigger, the rest of the buffer is left
            // unread, since faulting now skips this loop.
            for (qsizetype end; (end = commandLine.indexOf('\n')) >= 0;) {
                const bool triggered = commandLine.startsWith(trigger);
                commandLine.remove(0, end + 1);
                if (triggered) {
                    startFault();
                    return;
                }
            }
        });
        QObject::connect(client.get(), &QTcpSocket::bytesWritten, [&](qint64 written) {
            // Counts only what the socket has written since the fault began, not what was queued.
            if (faulting)
                FFaultBytesSent += written;
            feed();
        });
        QObject::connect(client.get(), &QTcpSocket::disconnected, [&] {
            FClientClosed = true;
            drip.stop();
            server->abort();
        });
        QObject::connect(server.get(), &QTcpSocket::readyRead, [&] {
            // Read even while faulting, so the server's replies are drained and dropped.
            const QByteArray bytes = server->readAll();
            if (!faulting)
                client->write(bytes);
        });
        QObject::connect(server.get(), &QTcpSocket::disconnected, [&] {
            // Before the fault, a server that closes closes the client. After it, the fault goes
            // on.
            if (!faulting)
                client->disconnectFromHost();
        });
        // An empty trigger means the client never hears the greeting.
        if (trigger.isEmpty())
            startFault();
    });

    loop.exec();
    // The sockets may still signal while they close; nothing is to hear it.
    drip.stop();
    for (QTcpSocket *socket : {client.get(), server.get()})
        if (socket)
            socket->disconnect();
}

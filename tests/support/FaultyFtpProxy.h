#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QThread>

#include <atomic>
#include <future>
#include <memory>

class QEventLoop;

// A TCP proxy on 127.0.0.1 in front of a real FTP server's control connection that turns the
// server into a broken or hostile one at a chosen moment: until then it passes both ways
// unchanged; from then on it drops what the server says and sends its fault to the client
// instead. It serves one client connection, on a thread of its own, as the client under test
// blocks the thread it runs on.
class FaultyFtpProxy
{
public:
    enum class Fault {
        EndlessLine,         // "220 " and bytes without a line end, without end
        EndlessShortLines,   // a multi-line reply of short lines, holding ESC and BEL, that never ends
        EndlessLongLines,    // the same with lines of 4 KiB
        ControlBytes,        // one refusal, "550 " with control bytes among Japanese words
        Binary,              // one line of binary bytes, no reply code
        Drip,                // an endless line, one byte every DripInterval
    };

    // An endless fault stops after this many bytes, a drip after this time: a client that reads
    // on without limit meets silence there and ends by its time-out, so that a test can tell.
    static constexpr qint64 GiveUpBytes = qint64(64) << 20;
    static constexpr int GiveUpMilliseconds = 10000;
    static constexpr int DripInterval = 50;

    // The fault starts in place of the greeting when `trigger` is empty, else at the client's
    // first command line that begins with it. Listening once the constructor returns.
    FaultyFtpProxy(quint16 serverPort, Fault fault, const QByteArray &trigger);
    ~FaultyFtpProxy();

    FaultyFtpProxy(const FaultyFtpProxy &) = delete;
    FaultyFtpProxy &operator=(const FaultyFtpProxy &) = delete;

    // 0 when it could not listen.
    quint16 Port() const { return FPort; }
    // Bytes that went out to the client since the fault began.
    qint64 FaultBytesSent() const { return FFaultBytesSent; }
    // Whether the proxy stopped at GiveUpBytes or GiveUpMilliseconds before the client left.
    bool GaveUp() const { return FGaveUp; }
    // Waits up to ten seconds for the client to close its connection; whether it did.
    bool WaitForClientClosed() const;

private:
    void run(quint16 serverPort, Fault fault, const QByteArray &trigger, std::promise<void> &ready);

    std::unique_ptr<QThread> FThread;
    std::atomic<QEventLoop *> FLoop = nullptr;
    std::atomic<quint16> FPort = 0;
    std::atomic<qint64> FFaultBytesSent = 0;
    std::atomic<bool> FGaveUp = false;
    std::atomic<bool> FClientClosed = false;
};

Q_DECLARE_METATYPE(FaultyFtpProxy::Fault)

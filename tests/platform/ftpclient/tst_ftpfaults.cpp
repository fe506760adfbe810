#include "FtpClientTesting.h"
#include "support/FaultyFtpProxy.h"
#include "support/FtpTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <memory>

using namespace FtpClientTesting;
using Fault = FaultyFtpProxy::Fault;

namespace {

constexpr int Timeout = 1000;
// "A little" beyond the time-out: room for a loaded machine and a sanitized build.
constexpr int Leeway = 4000;
// What the client may grow by while a server floods it.
constexpr qint64 MemoryGrowthLimitKiB = 32 << 10;

const QString BadReply = QStringLiteral("FTPサーバーの応答を解釈できません。\n");
const QString Reconnect = QStringLiteral("\n接続し直すには、この画面を閉じて開き直してください。");

// The first character of `text` that acts rather than shows (C0 but the line break, DEL, C1,
// the line and paragraph separators), or -1.
qsizetype controlAt(const QString &text)
{
    static const QRegularExpression control(QStringLiteral("[\\x{0}-\\x{9}\\x{B}-\\x{1F}\\x{7F}-\\x{9F}\\x{2028}\\x{2029}]"));
    return text.indexOf(control);
}

// The peak resident size of this process, in KiB, since the last ResetPeakMemory(); -1 when unknown.
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression peak(QStringLiteral(R"(^VmHWM:\s*(\d+) kB$)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Sets the peak to what the process holds now; false when the system does not allow it.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// The client against real servers made broken or hostile by a proxy: every fault ends within
// the time-out and a little, with a message and a log free of control characters, and without
// the client reading on and growing.
class TestFtpFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data()
    {
        FtpTestServer::AddKindRows();
    }

    void init()
    {
        QFETCH_GLOBAL(FtpTestServer::Kind, server);
        std::unique_ptr<FtpTestServer> &started = FServers[server];
        if (!started) {
            started = std::make_unique<FtpTestServer>(server);
            QString error;
            QVERIFY2(started->Start(&error), qPrintable(error));
            // One good session first, so that what the client loads once (its module, the code
            // pages) is not taken for growth.
            TFtpClient client;
            PrepareClient(client, started->Port(), started->User(), started->Password());
            client.Connect();
            client.RetrieveCurrentDir();
            client.Disconnect();
        }
        FServer = started.get();
    }

    void faults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QByteArray>("trigger");   // empty: the greeting; else the command whose reply it replaces
        QTest::addColumn<QString>("message");      // what the message begins with
        QTest::addColumn<QString>("shown");        // what it shows of the server's words
        QTest::addColumn<bool>("connected");       // afterwards

        const QString refusal = QStringLiteral("550 \\x1B[31m拒否\\x07\\x00されました\\x7F\\x9B");
        for (const QByteArray &trigger : {QByteArray(), QByteArray("PWD")}) {
            const char *const at = trigger.isEmpty() ? "greeting" : "after login";
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", at, name); };
            row("endless line") << Fault::EndlessLine << trigger << BadReply << "220 xxxx" << false;
            row("endless reply of short lines")
                << Fault::EndlessShortLines << trigger << BadReply << "220-\\x1B[5mno end\\x07…" << false;
            row("endless reply of long lines") << Fault::EndlessLongLines << trigger << BadReply << "220-yyyy" << false;
            row("drip") << Fault::Drip << trigger << BadReply << "220 " << false;
            row("binary line") << Fault::Binary << trigger << BadReply << "\\x00\\x01\\x02\\x1B\\x07" << false;
            // A refusal is a reply like any other: shown, and the connection stays after login.
            row("control bytes in a refusal") << Fault::ControlBytes << trigger << refusal << refusal << !trigger.isEmpty();
        }
    }

    void faults()
    {
        QFETCH(Fault, fault);
        QFETCH(QByteArray, trigger);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(bool, connected);

        FaultyFtpProxy proxy(FServer->Port(), fault, trigger);
        QVERIFY(proxy.Port() != 0);
        TFtpClient client;
        PrepareClient(client, proxy.Port(), FServer->User(), FServer->Password());
        client.SetTimeout(Timeout);
        QStringList log;
        connect(&client, &TFtpClient::Status, this, [&](const QString &text) { log << text; });
        if (!trigger.isEmpty())
            client.Connect();

        const bool peakKnown = resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        QElapsedTimer elapsed;
        elapsed.start();
        const QString failure = FailureOf([&] {
            if (trigger.isEmpty())
                client.Connect();
            else
                client.RetrieveCurrentDir();
        });
        const qint64 took = elapsed.elapsed();
        const qint64 growth = peakMemoryKiB() - before;

        QVERIFY2(took < Timeout + Leeway, qPrintable(QString::number(took)));
        QVERIFY2(failure.startsWith(message), qPrintable(failure));
        QVERIFY2(failure.contains(shown), qPrintable(failure));
        QCOMPARE(failure.endsWith(Reconnect), !connected && !trigger.isEmpty());
        QVERIFY2(failure.size() < 1000, qPrintable(failure.left(1000)));
        QCOMPARE(controlAt(failure), -1);
        // The log shows a bounded part of a flood.
        QVERIFY2(log.size() < 2000, qPrintable(QString::number(log.size())));
        for (const QString &line : std::as_const(log))
            QVERIFY2(controlAt(line) == -1, qPrintable(line.left(200)));

        QCOMPARE(client.Connected(), connected);
        if (!connected)
            QVERIFY(proxy.WaitForClientClosed());
        // The client stopped reading long before the proxy would have: its buffers stay small.
        QVERIFY2(!proxy.GaveUp(), qPrintable(QString::number(proxy.FaultBytesSent())));
        if (peakKnown)
            QVERIFY2(growth < MemoryGrowthLimitKiB, qPrintable(QStringLiteral("%1 KiB").arg(growth)));
    }

private:
    std::map<FtpTestServer::Kind, std::unique_ptr<FtpTestServer>> FServers;
    FtpTestServer *FServer = nullptr;
};

QTEST_GUILESS_MAIN(TestFtpFaults)
#include "tst_ftpfaults.moc"

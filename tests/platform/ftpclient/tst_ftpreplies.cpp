#include "FtpClientTesting.h"
#include "platform/ftpclient/FtpNames.h"
#include "support/FileBytes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

using namespace FtpClientTesting;

namespace {


// One control connection of the scripted server, worked on the server's own thread.
// A step that does not happen as scripted throws std::runtime_error.
class ScriptedSession
{
public:
    // The control socket is owned by ScriptedFtpServer::run and outlives the session.
    explicit ScriptedSession(QTcpSocket &control) : FControl(control) {}

    // One reply line; CR LF is added.
    void Send(const QByteArray &line)
    {
        // Blocks until every byte has left, so a later step such as closing the connection cannot
        // overtake a reply the client must read first.
        FControl.write(line + "\r\n");
        while (FControl.bytesToWrite() > 0)
            if (!FControl.waitForBytesWritten(10000))
                throw std::runtime_error("cannot send " + line.toStdString());
    }

    // The next command line, which must start with `prefix`.
    QString Expect(const QString &prefix)
    {
        // A readyRead may carry part of a line, so it waits until a whole line is buffered, for at
        // most ten seconds per wait.
        while (!FControl.canReadLine())
            if (!FControl.waitForReadyRead(10000))
                throw std::runtime_error("no command, expected " + prefix.toStdString());
        QByteArray line = FControl.readLine();
        // canReadLine guarantees a newline, so at least one byte is chopped; both CR LF and bare
        // LF endings are accepted.
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        const QString command = QString::fromUtf8(line);
        // Recorded before the check, so a mismatching command still shows in Received.
        Received << command;
        if (!command.startsWith(prefix))
            throw std::runtime_error("expected " + prefix.toStdString() + ", got " + command.toStdString());
        return command;
    }

    // USER and PASS are matched by prefix only, so any credentials pass.
    void Login()
    {
        // A multi-line greeting whose middle lines look like replies of their own.
        Send("220-Scripted server");
        Send("220-  123 not the end");
        Send("220-220not the end either");
        Send("220 Ready.");
        Expect(QStringLiteral("USER "));
        Send("331 Password required.");
        Expect(QStringLiteral("PASS "));
        Send("230-Welcome.");
        Send("230 Logged in.");
    }

    void Quit()
    {
        Expect(QStringLiteral("QUIT"));
        Send("221 Goodbye.");
    }

    // A listener for one data connection; its port.
    quint16 Listen()
    {
        // Replaces any earlier listener; port 0 lets the system choose a free one.
        FDataServer = std::make_unique<QTcpServer>();
        if (!FDataServer->listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("cannot listen for data");
        return FDataServer->serverPort();
    }

    // EPSV answered with a new listener.
    void ExtendedPassive()
    {
        Expect(QStringLiteral("EPSV"));
        const quint16 port = Listen();
        // The port is sent in the EPSV form with three empty fields before it, for example
        // (|||50000|).
        Send("229 Entering Extended Passive Mode (|||" + QByteArray::number(port) + "|)");
    }

    // Listen must have run first. The accepted socket is a child of the server, so it is detached
    // and owned by FData alone; a later Listen can then delete the old server without deleting
    // this socket too.
    QTcpSocket &AcceptData()
    {
        if (!FDataServer->waitForNewConnection(10000))
            throw std::runtime_error("no data connection");
        FData.reset(FDataServer->nextPendingConnection());
        FData->setParent(nullptr);
        return *FData;
    }

    // A LIST under way: the data connection is open and the server has said "150".
    QTcpSocket &StartListing()
    {
        // The data connection is accepted before LIST is read; a LIST sent earlier simply waits in
        // the control socket's buffer.
        ExtendedPassive();
        QTcpSocket &data = AcceptData();
        Expect(QStringLiteral("LIST"));
        Send("150 Here it comes.");
        return data;
    }

    // A STOR of `name` under way, likewise.
    QTcpSocket &StartStore(const QString &name)
    {
        // STOR follows a switch to binary mode, and the remote name must match exactly after "STOR
        // ".
        Expect(QStringLiteral("TYPE I"));
        Send("200 Binary.");
        ExtendedPassive();
        QTcpSocket &data = AcceptData();
        Expect(QStringLiteral("STOR ") + name);
        Send("150 Send it.");
        return data;
    }

    // Waits until the close is done, so the client sees the end of the data before any reply the
    // script sends next.
    void CloseData()
    {
        FData->disconnectFromHost();
        // disconnectFromHost can close at once when nothing is left to write; waiting is only
        // needed while the socket is still closing.
        if (FData->state() != QAbstractSocket::UnconnectedState)
            FData->waitForDisconnected(10000);
    }

    void CloseControl() { FControl.disconnectFromHost(); }

    // Waits, up to ten seconds, until `condition` holds on the client's side.
    static void WaitFor(const std::function<bool()> &condition, const char *what)
    {
        // Polls every 5 ms on the server thread; the condition reads atomics that the client
        // thread changes.
        const QDeadlineTimer deadline(10000);
        while (!condition()) {
            if (deadline.hasExpired())
                throw std::runtime_error(std::string("waited in vain for ") + what);
            QThread::msleep(5);
        }
    }

    // Public so run can copy it into FReceived after the script.
    QStringList Received;

private:
    QTcpSocket &FControl;
    std::unique_ptr<QTcpServer> FDataServer;
    std::unique_ptr<QTcpSocket> FData;
};

using Script = std::function<void(ScriptedSession &)>;

// An FTP server on 127.0.0.1 that follows a script on a thread of its own, for replies and
// failures that the real server does not give. After the script it keeps the connection
// open, silent, until the client has gone.
class ScriptedFtpServer
{
public:
    // Blocks until the thread has started listening, so Port() is valid as soon as construction
    // returns; it is 0 if listening failed.
    explicit ScriptedFtpServer(Script script)
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        // The thread captures this, so it must be joined before the object goes away, which the
        // destructor ensures.
        FThread = std::thread([this, script = std::move(script), port = std::move(port)]() mutable {
            run(script, port);
        });
        FPort = listening.get();
    }

    // Joining here means a test that fails early still waits for the script, which can take up to
    // its ten-second limits.
    ~ScriptedFtpServer() { Finish(); }

    quint16 Port() const { return FPort; }

    // Waits for the server's end; what went wrong in the script, empty when it ran as written.
    QString Finish()
    {
        // The joinable check makes Finish callable more than once; later calls return the same
        // failure.
        if (FThread.joinable())
            FThread.join();
        return FFailure;
    }

    // The command lines received; complete after Finish().
    const QStringList &Received() const { return FReceived; }

private:
    // Serves exactly one control connection; the listener is destroyed when run returns.
    void run(const Script &script, std::promise<quint16> &port)
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            FFailure = QStringLiteral("cannot listen");
            port.set_value(0);
            return;
        }
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000)) {
            FFailure = QStringLiteral("no connection");
            return;
        }
        const std::unique_ptr<QTcpSocket> control(server.nextPendingConnection());
        ScriptedSession session(*control);
        // Catching here keeps a failed step from escaping the thread, which would call
        // std::terminate.
        try {
            script(session);
        } catch (const std::exception &e) {
            FFailure = QString::fromStdString(e.what());
        }
        if (control->state() == QAbstractSocket::ConnectedState)
            control->waitForDisconnected(10000);
        // Written on the server thread and read by the test only after the join in Finish.
        FReceived = session.Received;
    }

    std::thread FThread;
    quint16 FPort = 0;
    QString FFailure;
    QStringList FReceived;
};

// The expected messages append this text to failures that end an already logged-in session;
// failures before login lack it.
const QString Reconnect = QStringLiteral("\n接続し直すには、この画面を閉じて開き直してください。");

// How often the client has said it waits for the activity a test looks for; read by scripts.
std::atomic<int> WaitsSeen = 0;

} // namespace

// Lets Script be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Script)

// Replies and failures that the real servers do not give, from a server that follows a script.
class TestFtpReplies : public QObject
{
    Q_OBJECT

private:
    // Fixed credentials; the scripts check only the USER and PASS prefixes.
    static void prepareClient(TFtpClient &client, quint16 port)
    {
        PrepareClient(client, port, QStringLiteral("user"), QStringLiteral("secret"));
    }

private slots:
    void connectFailure_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("closedPort");   // else port 21
        QTest::addColumn<QString>("message");   // %1: the port

        QTest::newRow("refused") << "127.0.0.1" << true << "FTPサーバー 127.0.0.1 (ポート %1) が接続を拒否しました。";
        QTest::newRow("host not found") << "nowhere.invalid" << false
                                        << "FTPサーバー nowhere.invalid (ポート %1) が見つかりません。";
    }

    // For the "refused" row, the port is one the system just handed out.
    void connectFailure()
    {
        QFETCH(QString, host);
        QFETCH(bool, closedPort);
        QFETCH(QString, message);
        quint16 port = 21;
        if (closedPort) {
            // The probe listens only inside this block; once it is destroyed the port is closed,
            // so a connect there is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        TFtpClient client;
        prepareClient(client, port);
        client.SetHost(host);
        QStringList status;
        connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });

        // A successful call would yield an empty string, so this checks both that Connect fails
        // and which message it gives.
        QCOMPARE(FailureOf([&] { client.Connect(); }), message.arg(port));
        QVERIFY(!client.Connected());
        // What the network said, in the system's words, goes to the log only.
        QVERIFY(status.last().startsWith(QStringLiteral("通信エラー: ")));
    }

    // In the rows below, the expected path is the text between the quotes, with doubled quotes
    // read as one.
    void currentDir_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("current");   // empty: the call fails with the reply as message

        QTest::newRow("plain") << QByteArray("257 \"/www\" is the current directory.") << QByteArray("/www");
        QTest::newRow("nothing after the path") << QByteArray("257 \"/www\"") << QByteArray("/www");
        // Quotes inside the path doubled, as the standard asks.
        QTest::newRow("doubled quotes") << QByteArray("257 \"/a \"\"b\"\" c\" is current.") << QByteArray("/a \"b\" c");
        // "/x" then "" then the closing quote gives /x followed by one quote.
        QTest::newRow("doubled quote at the end") << QByteArray("257 \"/x\"\"\" is current.") << QByteArray("/x\"");
        // Quotes sent as they are, as some servers do.
        QTest::newRow("quote inside, not doubled")
            << QByteArray("257 \"/names/quote\"dir\" is your current location") << QByteArray("/names/quote\"dir");
        QTest::newRow("quote at the end, not doubled")
            << QByteArray("257 \"/names/end\"\" is your current location") << QByteArray("/names/end\"");
        QTest::newRow("quote and blank inside, not doubled")
            << QByteArray("257 \"/x\" y\" is the current directory") << QByteArray("/x\" y");
        QTest::newRow("UTF-8") << QByteArray("257 \"/写真 フォルダ\" is current.") << QByteArray("/写真 フォルダ");
        QTest::newRow("Shift_JIS bytes") << QByteArray("257 \"/\x93\xfa\x96\x7b\" is current.")
                                         << QByteArray("/\x93\xfa\x96\x7b");
        // Without quotes, or without a closing one, no path is taken; the call fails with the
        // reply as its message.
        QTest::newRow("no quotes") << QByteArray("257 /www") << QByteArray();
        QTest::newRow("unclosed quote") << QByteArray("257 \"/www") << QByteArray();
        QTest::newRow("refused") << QByteArray("550 Not allowed.") << QByteArray();
    }

    // A PWD reply the client cannot use must fail this call only and leave the connection up.
    void currentDir()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, current);

        ScriptedFtpServer server([&](ScriptedSession &session) {
            session.Login();
            session.Expect(QStringLiteral("PWD"));
            session.Send(reply);
            session.Quit();
        });
        TFtpClient client;
        prepareClient(client, server.Port());
        QStringList status;
        connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });
        client.Connect();
        // The greeting's "220-  123" line arrives as its own status entry, so a continuation line
        // that looks like a reply code did not end the reply.
        QVERIFY(status.contains(QStringLiteral("220-  123 not the end")));

        QByteArray result;
        const QString message = FailureOf([&] { result = client.RetrieveCurrentDir(); });
        if (current.isEmpty())
            QVERIFY2(message.contains(FtpNames::Display(reply)), qPrintable(message));
        else
            QCOMPARE(result, current);
        QVERIFY(client.Connected());
        client.Disconnect();
        const QString failure = server.Finish();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Only 200 and 250 count as success for CWD; other replies become the failure message.
    void changeDirReplies_data()
    {
        QTest::addColumn<QList<QByteArray>>("reply");
        QTest::addColumn<QString>("failure");   // the message, %1 the port; empty when the change succeeds
        QTest::addColumn<bool>("connected");    // afterwards

        QTest::newRow("250") << QList<QByteArray>{"250 Okay."} << "" << true;
        QTest::newRow("200") << QList<QByteArray>{"200 Okay."} << "" << true;
        // 257 is a success code but not one CWD accepts, so the call fails with the reply text.
        QTest::newRow("other success code") << QList<QByteArray>{"257 \"/x\" created."} << "257 \"/x\" created." << true;
        // Lines of a multi-line reply are joined with a newline in the message.
        QTest::newRow("multi-line refusal") << QList<QByteArray>{"550-No such folder:", "550 /x"}
                                            << "550-No such folder:\n550 /x" << true;
        // 421 means the server is closing, so the client drops the connection and adds the
        // reconnect hint.
        QTest::newRow("server closing")
            << QList<QByteArray>{"421 Timeout."}
            << "FTPサーバー 127.0.0.1 (ポート %1) が接続を切断しました。\n421 Timeout." + Reconnect << false;
    }

    void changeDirReplies()
    {
        QFETCH(QList<QByteArray>, reply);
        QFETCH(QString, failure);
        QFETCH(bool, connected);

        ScriptedFtpServer server([&](ScriptedSession &session) {
            session.Login();
            // The folder goes out as given, after a single blank.
            session.Expect(QStringLiteral("CWD  /x "));
            for (const QByteArray &line : reply)
                session.Send(line);
            // After 421 the client sends no QUIT, so the script must not expect one.
            if (connected)
                session.Quit();
        });
        TFtpClient client;
        prepareClient(client, server.Port());
        client.Connect();
        // " /x " is sent untrimmed: "CWD " plus " /x " gives the double blank the script expects.
        QCOMPARE(FailureOf([&] { client.ChangeDir(QStringLiteral(" /x ")); }), failure.arg(server.Port()));
        QCOMPARE(client.Connected(), connected);
        client.Disconnect();
        const QString scriptFailure = server.Finish();
        QVERIFY2(scriptFailure.isEmpty(), qPrintable(scriptFailure));
    }

    // The server ends the session while the client waits for the user: an idle time-out with
    // its 421, or a restart without a word.
    void serverEndsTheSession_data()
    {
        QTest::addColumn<QByteArray>("lastWords");   // empty: none

        QTest::newRow("idle time-out") << QByteArray("421 Timeout.");
        QTest::newRow("restart") << QByteArray();
    }

    // The script sends its last words, if any, and closes while the client is idle. The client
    // learns of this only on its next call.
    void serverEndsTheSession()
    {
        QFETCH(QByteArray, lastWords);
        std::atomic<bool> ended = false;
        ScriptedFtpServer server([&](ScriptedSession &session) {
            session.Login();
            if (!lastWords.isEmpty())
                session.Send(lastWords);
            session.CloseControl();
            ended = true;
        });
        TFtpClient client;
        prepareClient(client, server.Port());
        QStringList status;
        connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });
        client.Connect();
        // QTRY_VERIFY runs the event loop while it waits, so the client may process the close
        // before ChangeDir.
        QTRY_VERIFY(ended);
        QVERIFY(server.Finish().isEmpty());

        QString expected = QStringLiteral("FTPサーバー 127.0.0.1 (ポート %1) が接続を切断しました。").arg(server.Port());
        if (!lastWords.isEmpty())
            expected += u'\n' + QString::fromUtf8(lastWords);
        expected += Reconnect;
        QCOMPARE(FailureOf([&] { client.ChangeDir(QStringLiteral("/x")); }), expected);
        // The 421 text and the disconnect notice must be the last two status lines.
        if (!lastWords.isEmpty())
            QCOMPARE(status.mid(status.size() - 2), QStringList({QString::fromUtf8(lastWords), "切断しました。"}));
        // Every later call says the same, until a new connect.
        QCOMPARE(FailureOf([&] { client.List(); }), expected);
        QVERIFY(!client.Connected());
    }

    // A server that is not ready yet says 120 once, then greets; one that says it again is refused.
    void serviceReadyLater_data()
    {
        // Count of "120" replies the server sends before greeting, or before giving up.
        QTest::addColumn<int>("delays");
        QTest::addColumn<QString>("failure");   // empty: connected

        QTest::newRow("once") << 1 << "";
        // The second "120" is refused with that reply as the message, and the script then ends
        // without a login.
        QTest::newRow("again") << 2 << "120 Ready in 1 minute.";
    }

    void serviceReadyLater()
    {
        QFETCH(int, delays);
        QFETCH(QString, failure);
        ScriptedFtpServer server([&](ScriptedSession &session) {
            for (int i = 0; i < delays; ++i)
                session.Send("120 Ready in 1 minute.");
            if (failure.isEmpty()) {
                session.Login();
                session.Quit();
            }
        });
        TFtpClient client;
        prepareClient(client, server.Port());
        QCOMPARE(FailureOf([&] { client.Connect(); }), failure);
        QCOMPARE(client.Connected(), failure.isEmpty());
        client.Disconnect();
        const QString scriptFailure = server.Finish();
        QVERIFY2(scriptFailure.isEmpty(), qPrintable(scriptFailure));
    }

    // Words between replies are logged as a reply's would be, and within a reply's limits.
    void floodBetweenCommands()
    {
        // Set on the server thread once all lines are written; the main thread polls it with
        // QTRY_VERIFY.
        std::atomic<bool> flooded = false;
        ScriptedFtpServer server([&](ScriptedSession &session) {
            session.Login();
            // Two thousand "220-" continuation lines, each with an escape sequence, arrive unasked
            // and are never closed by a final line.
            for (int i = 0; i < 2000; ++i)
                session.Send("220-\x1b[2Jflood");
            flooded = true;
        });
        TFtpClient client;
        prepareClient(client, server.Port());
        client.Connect();
        QStringList status;
        connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });
        QTRY_VERIFY(flooded);

        // Only the first line appears, its escape character written out and an ellipsis marking
        // the cut.
        QCOMPARE(FailureOf([&] { client.ChangeDir(QStringLiteral("/x")); }),
                 QStringLiteral("FTPサーバーの応答を解釈できません。\n220-\\x1B[2Jflood…") + Reconnect);
        QVERIFY(!client.Connected());
        // Logging must stay bounded: fewer than ten status lines for two thousand received.
        QVERIFY2(status.size() < 10, qPrintable(status.join(u'\n')));
        QVERIFY(server.Finish().isEmpty());
    }

    void silentServer_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("list");      // the list is the step that waits
        QTest::addColumn<QString>("failure");   // %1: the port

        // "1" matches the one-second timeout set in silentServer.
        const QString timedOut = QStringLiteral("FTPサーバー 127.0.0.1 (ポート %1) から 1 秒以内に応答がありませんでした。");
        // The connection is accepted but nothing is ever sent.
        QTest::newRow("no greeting") << Script([](ScriptedSession &) {}) << false << timedOut;
        QTest::newRow("no reply to the password") << Script([](ScriptedSession &session) {
            session.Send("220 Ready.");
            session.Expect(QStringLiteral("USER "));
            session.Send("331 Password required.");
            session.Expect(QStringLiteral("PASS "));
        }) << false << timedOut;
        // A reply begun but not ended in time cannot be understood.
        QTest::newRow("half a reply") << Script([](ScriptedSession &session) {
            // Continuation lines with no final line, so the reply never completes before the
            // timeout.
            session.Send("220-Ready,");
            session.Send("220-more to come");
        }) << false << QStringLiteral("FTPサーバーの応答を解釈できません。\n220-Ready,…");
        // Once logged in, the message also says how to go on.
        QTest::newRow("no listing data") << Script([](ScriptedSession &session) {
            session.Login();
            session.StartListing();
        }) << true << "FTPサーバー 127.0.0.1 (ポート %1) とのデータ転送が 1 秒間止まったままでした。" + Reconnect;
        // The listing data arrives and its connection closes, but no 226 follows, so the client
        // times out on the control connection.
        QTest::newRow("no reply after the listing data") << Script([](ScriptedSession &session) {
            session.Login();
            QTcpSocket &data = session.StartListing();
            data.write("-rw-r--r--   1 owner    group           3 Mar  5 12:34 a.txt\r\n");
            session.CloseData();
        }) << true << timedOut + Reconnect;
        // A close before any greeting is a disconnect, not a timeout, and there is no reconnect
        // hint before login.
        QTest::newRow("closed instead of a greeting") << Script([](ScriptedSession &session) {
            session.CloseControl();
        }) << false << QStringLiteral("FTPサーバー 127.0.0.1 (ポート %1) が接続を切断しました。");
    }

    void silentServer()
    {
        QFETCH(Script, script);
        QFETCH(bool, list);
        QFETCH(QString, failure);

        ScriptedFtpServer server(script);
        TFtpClient client;
        prepareClient(client, server.Port());
        // A one-second timeout keeps these rows short; the scripts themselves wait up to ten
        // seconds.
        client.SetTimeout(1000);
        const QString message = FailureOf([&] {
            client.Connect();
            if (list)
                client.List();
        });
        QCOMPARE(message, failure.arg(server.Port()));
        QVERIFY(!client.Connected());
        // A failed list must leave no partial listing behind.
        QVERIFY(client.DirectoryListing().empty());
        const QString scriptFailure = server.Finish();
        QVERIFY2(scriptFailure.isEmpty(), qPrintable(scriptFailure));
    }

    // While the server keeps the client waiting, the client says again and again what it waits
    // for (a window repaints on it); the script goes on only after it has said so three times.
    void waitingRepeats_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("step");   // "list", "store" or "" (connect only)
        QTest::addColumn<QString>("activity");

        // Read on the server thread while the Waiting handler increments the counter on the client
        // thread, hence the atomic.
        const auto thrice = [] { return WaitsSeen >= 3; };
        QTest::newRow("connecting") << Script([thrice](ScriptedSession &session) {
            ScriptedSession::WaitFor(thrice, "the greeting");
            session.Login();
            session.Quit();
        }) << "" << "接続中…";
        QTest::newRow("a login the server delays") << Script([thrice](ScriptedSession &session) {
            session.Send("220 Ready.");
            session.Expect(QStringLiteral("USER "));
            session.Send("331 Password required.");
            session.Expect(QStringLiteral("PASS "));
            ScriptedSession::WaitFor(thrice, "the login");
            session.Send("230 Logged in.");
            session.Quit();
        }) << "" << "PASS **** を実行中…";
        QTest::newRow("a slow listing") << Script([thrice](ScriptedSession &session) {
            session.Login();
            QTcpSocket &data = session.StartListing();
            ScriptedSession::WaitFor(thrice, "the listing");
            data.write("-rw-r--r--   1 owner    group           3 Mar  5 12:34 a.txt\r\n");
            session.CloseData();
            session.Send("226 Done.");
            session.Quit();
        }) << "list" << "LIST を実行中…";
        // The server takes nothing until the client has waited: the socket buffers fill up.
        QTest::newRow("a slow store") << Script([thrice](ScriptedSession &session) {
            session.Login();
            QTcpSocket &data = session.StartStore(QStringLiteral("big.bin"));
            ScriptedSession::WaitFor(thrice, "the store");
            // Drains the data until the client closes its side after sending the whole file.
            while (data.state() == QAbstractSocket::ConnectedState && data.waitForReadyRead(10000))
                data.readAll();
            session.Send("226 Stored.");
            session.Quit();
        }) << "store" << "STOR big.bin を実行中…";
    }

    void waitingRepeats()
    {
        QFETCH(Script, script);
        QFETCH(QString, step);
        QFETCH(QString, activity);
        QTemporaryDir local;
        const QString big = local.filePath(QStringLiteral("big.bin"));
        // 32 << 20 is 33554432 bytes, more than socket buffers hold, so the client must keep
        // waiting while the server reads nothing.
        if (step == QStringLiteral("store"))
            QVERIFY(WriteFile(big, BinaryContent(32 << 20)));

        // WaitsSeen is global and shared by all rows, so it is reset before each one.
        WaitsSeen = 0;
        ScriptedFtpServer server(script);
        TFtpClient client;
        prepareClient(client, server.Port());
        // Only Waiting signals whose text equals this row's activity are counted.
        connect(&client, &TFtpClient::Waiting, this, [&](const QString &what) {
            if (what == activity)
                ++WaitsSeen;
        });
        client.Connect();
        if (step == QStringLiteral("list")) {
            client.List();
            QCOMPARE(client.DirectoryListing().size(), size_t(1));
        } else if (step == QStringLiteral("store")) {
            // An empty remote name makes the client store under the local file's name, "big.bin",
            // which StartStore expects.
            client.Put(big, QString());
        }
        client.Disconnect();
        QVERIFY(WaitsSeen >= 3);
        const QString failure = server.Finish();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void dataClosedEarly_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("store");     // else a listing

        QTest::newRow("listing") << Script([](ScriptedSession &session) {
            session.Login();
            QTcpSocket &data = session.StartListing();
            // One complete entry and the start of a second, then the data connection is closed
            // early.
            data.write("-rw-r--r--   1 owner    group           3 Mar  5 12:34 a.txt\r\n-rw-r--r--   1 ow");
            session.CloseData();
            session.Send("426 Connection closed; transfer aborted.");
            session.Expect(QStringLiteral("PWD"));
            session.Send(R"(257 "/" is current.)");
            session.Quit();
        }) << false;
        QTest::newRow("store") << Script([](ScriptedSession &session) {
            session.Login();
            QTcpSocket &data = session.StartStore(QStringLiteral("big.bin"));
            // Waits for the first data so the abort happens mid-transfer.
            if (!data.waitForReadyRead(10000))
                throw std::runtime_error("no data");
            // Closed with data unread: the client's next writes meet a reset.
            data.abort();
            session.Send("426 Connection closed; transfer aborted.");
            session.Expect(QStringLiteral("PWD"));
            session.Send(R"(257 "/" is current.)");
            session.Quit();
        }) << true;
    }

    void dataClosedEarly()
    {
        QFETCH(Script, script);
        QFETCH(bool, store);

        const QTemporaryDir folder;
        const QString local = folder.filePath(QStringLiteral("big.bin"));
        if (store)
            QVERIFY(WriteFile(local, BinaryContent(32 << 20)));
        ScriptedFtpServer server(script);
        TFtpClient client;
        prepareClient(client, server.Port());
        client.Connect();
        const QString message = FailureOf([&] {
            if (store)
                client.Put(local, QString());
            else
                client.List();
        });
        // The message is exactly the server's 426 reply.
        QCOMPARE(message, QStringLiteral("426 Connection closed; transfer aborted."));
        // Even the complete line already received must not be kept as a listing.
        QVERIFY(client.DirectoryListing().empty());
        // The server said what happened, so the connection goes on.
        QVERIFY(client.Connected());
        // A PWD round trip proves the control connection is still in step after the failed
        // transfer.
        QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/"));
        client.Disconnect();
        const QString scriptFailure = server.Finish();
        QVERIFY2(scriptFailure.isEmpty(), qPrintable(scriptFailure));
    }


    void passiveFallback()
    {
        // The PASV replies name another loopback address where nothing listens: the data
        // connection must go to the control connection's peer instead.
        auto passive = [](ScriptedSession &session) {
            session.Expect(QStringLiteral("PASV"));
            const quint16 port = session.Listen();
            // The port is split into high and low bytes: 50000 is sent as 195,80, since 195 × 256
            // + 80 = 50000.
            session.Send("227 Entering Passive Mode (127,0,0,2," + QByteArray::number(port / 256) + ','
                         + QByteArray::number(port % 256) + ").");
        };
        ScriptedFtpServer server([&](ScriptedSession &session) {
            session.Login();
            session.Expect(QStringLiteral("EPSV"));
            // After EPSV is refused, the client must fall back to PASV.
            session.Send("500 EPSV not understood.");
            passive(session);
            // Data is written before LIST is even read, so the client must accept listing data
            // that arrives before the 150 reply.
            session.AcceptData().write("drwxr-xr-x   2 owner    group        4096 Mar  5 12:34 pages\r\n");
            session.Expect(QStringLiteral("LIST"));
            session.Send("150 Here it comes.");
            session.CloseData();
            session.Send("226 Done.");
            // Refused once, EPSV is not asked again.
            passive(session);
            session.AcceptData();
            session.Expect(QStringLiteral("LIST"));
            // 125 is accepted in place of 150, and 250 in place of 226, as transfer replies.
            session.Send("125 Already open.");
            session.CloseData();
            session.Send("250 Done.");
            session.Quit();
        });
        TFtpClient client;
        prepareClient(client, server.Port());
        client.Connect();
        client.List();
        QCOMPARE(client.DirectoryListing().size(), size_t(1));
        QCOMPARE(client.DirectoryListing().front().Name, QByteArray("pages"));
        client.List();
        // The second listing sends no data; an empty result shows each List replaces the previous
        // listing rather than adding to it.
        QVERIFY(client.DirectoryListing().empty());
        client.Disconnect();
        const QString failure = server.Finish();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Creates a QCoreApplication, giving the event loop that QTRY_VERIFY and the client's socket
// signals need.
QTEST_GUILESS_MAIN(TestFtpReplies)
#include "tst_ftpreplies.moc"

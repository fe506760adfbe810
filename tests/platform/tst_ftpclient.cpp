/*
 * Exercises TFtpClient against two servers: FtpTestServer, a real server whose root folder each
 * test rebuilds, and ScriptedFtpServer, which runs a Script of expected commands and canned
 * replies on a thread of its own. ScriptedFtpServer's constructor blocks until its listening port
 * is known; the test then drives the client on the main thread, and Finish joins the server thread
 * and returns the first broken expectation, which every scripted test requires to be empty.
 * ScriptedSession wraps the accepted control socket with blocking Send and Expect, a fixed
 * greeting and login, and one passive data listener at a time. The tests cover login, folder
 * changes, listings, uploads, timeouts, data connections closed early and the fallback from EPSV
 * to PASV, and check that the password never reaches a message or Status line.
 */
#include "platform/Exception.h"
#include "platform/FtpClient.h"
#include "support/FtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

// One control connection of the scripted server, worked on the server's own thread.
// A step that does not happen as scripted throws std::runtime_error.
class ScriptedSession
{
public:
    // The socket is held by reference and must outlive the session; run declares it first for that
    // reason.
    explicit ScriptedSession(QTcpSocket &control) : FControl(control) {}

    // One reply line; CR LF is added.
    void Send(const QByteArray &line)
    {
        // The session has no event loop, so it loops on waitForBytesWritten, each call blocking up
        // to 10 s, until the whole line has left.
        FControl.write(line + "\r\n");
        while (FControl.bytesToWrite() > 0)
            if (!FControl.waitForBytesWritten(10000))
                throw std::runtime_error("cannot send " + line.toStdString());
    }

    // The next command line, which must start with `prefix`.
    QString Expect(const QString &prefix)
    {
        // Waits until a whole line is buffered; a command split over several packets takes several
        // waits.
        while (!FControl.canReadLine())
            if (!FControl.waitForReadyRead(10000))
                throw std::runtime_error("no command, expected " + prefix.toStdString());
        QByteArray line = FControl.readLine();
        // readLine keeps the line end, so two bytes are chopped for CR LF and one for a bare LF.
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        const QString command = QString::fromUtf8(line);
        // Recorded before the prefix check, so Received also shows the command that broke the
        // script.
        Received << command;
        if (!command.startsWith(prefix))
            throw std::runtime_error("expected " + prefix.toStdString() + ", got " + command.toStdString());
        return command;
    }

    void Login()
    {
        // A multi-line greeting whose middle lines look like replies of their own.
        Send("220-Scripted server");
        // A continuation line that starts with digits and a blank, and one that starts with the
        // code but no separator, must not end the reply; only the code followed by a blank does.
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
        // Each call replaces the previous listener, so only the last announced port accepts
        // connections.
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
        // The port sits between the ||| and | delimiters; no host is given, so the client connects
        // to the control connection's peer.
        Send("229 Entering Extended Passive Mode (|||" + QByteArray::number(port) + "|)");
    }

    QTcpSocket &AcceptData()
    {
        // Blocks up to 10 s for the client's data connection; a command the client sends meanwhile
        // waits in the control socket for the next Expect.
        if (!FDataServer->waitForNewConnection(10000))
            throw std::runtime_error("no data connection");
        FData.reset(FDataServer->nextPendingConnection());
        // Detached from the listener, so that replacing FDataServer in a later Listen does not
        // delete this socket along with it.
        FData->setParent(nullptr);
        return *FData;
    }

    void CloseData()
    {
        // Waits only while the socket is not yet closed; a socket already unconnected needs no
        // wait.
        FData->disconnectFromHost();
        if (FData->state() != QAbstractSocket::UnconnectedState)
            FData->waitForDisconnected(10000);
    }

    void CloseControl() { FControl.disconnectFromHost(); }

    // Every command line read, in order, including the one that broke the script.
    QStringList Received;

private:
    // The accepted control socket, owned by run.
    QTcpSocket &FControl;
    // Null until the first Listen, so AcceptData works only after one.
    std::unique_ptr<QTcpServer> FDataServer;
    // The accepted data socket, owned here once detached from its listener.
    std::unique_ptr<QTcpSocket> FData;
};

using Script = std::function<void(ScriptedSession &)>;

// An FTP server on 127.0.0.1 that follows a script on a thread of its own, for replies and
// failures that the real server does not give. After the script it keeps the connection
// open, silent, until the client has gone.
class ScriptedFtpServer
{
public:
    // The promise carries the port from the server thread; get() blocks until run has listened or
    // failed, so Port is set, 0 after a failed listen, when the constructor returns.
    explicit ScriptedFtpServer(Script script)
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        // The script and the promise are moved into the lambda, which is mutable so that run can
        // take the promise as non-const.
        FThread = std::thread([this, script = std::move(script), port = std::move(port)]() mutable {
            run(script, port);
        });
        FPort = listening.get();
    }

    // Joins the thread, so the thread never outlives the members run writes, even when a test
    // never calls Finish.
    ~ScriptedFtpServer() { Finish(); }

    quint16 Port() const { return FPort; }

    // Waits for the server's end; what went wrong in the script, empty when it ran as written.
    QString Finish()
    {
        // The joinable check lets Finish run before the destructor's own call.
        if (FThread.joinable())
            FThread.join();
        // FFailure is written only on the server thread and read here after the join, which orders
        // the two.
        return FFailure;
    }

    // The command lines received; complete after Finish().
    const QStringList &Received() const { return FReceived; }

private:
    // Problems are stored in FFailure instead of thrown, since the test reads them only through
    // Finish.
    void run(const Script &script, std::promise<quint16> &port)
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            FFailure = QStringLiteral("cannot listen");
            // The port must be set on failure too, or the constructor would wait forever on the
            // future.
            port.set_value(0);
            return;
        }
        port.set_value(server.serverPort());
        // A client that never connects within 10 s ends the server with a failure instead of
        // blocking the test.
        if (!server.waitForNewConnection(10000)) {
            FFailure = QStringLiteral("no connection");
            return;
        }
        // Declared before the session, so it is destroyed after the session that refers to it.
        const std::unique_ptr<QTcpSocket> control(server.nextPendingConnection());
        ScriptedSession session(*control);
        // The script's runtime_error lands here and ends the script early, yet the wait below
        // still runs.
        try {
            script(session);
        } catch (const std::exception &e) {
            FFailure = QString::fromStdString(e.what());
        }
        // After the script, finished or thrown, the server stays silent until the client hangs up
        // or 10 s pass; the timeout tests rely on this silence.
        if (control->state() == QAbstractSocket::ConnectedState)
            control->waitForDisconnected(10000);
        // Copied only at the end, so Received is complete only after Finish has joined.
        FReceived = session.Received;
    }

    std::thread FThread;
    quint16 FPort = 0;
    QString FFailure;
    QStringList FReceived;
};

// The message of the Exception that `action` throws; empty when it throws none.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as a marker text, so it cannot match expected content, not even the
    // empty file of the empty-file row.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Fails on a short write as well as on an open failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Bytes that a text-mode transfer would change: line ends of both kinds, NUL and high bytes.
QByteArray binaryContent(qsizetype size)
{
    // Rounds up to whole 32-bit words and copies only size bytes out of them: size 10 takes 3
    // words, 12 bytes, of which 10 are kept.
    QList<quint32> words((size + 3) / 4);
    // The fixed seed 42 gives the same content on every run, so a failure repeats.
    QRandomGenerator(42).fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char *>(words.constData()), size);
    // The first eight bytes are set to a fixed mix so that every kind of byte named above appears;
    // the length 8 is given explicitly because the literal holds a NUL that would end it
    // otherwise. Shorter contents stay purely random.
    if (size >= 8)
        bytes.replace(0, 8, QByteArray("\r\n\n\r\0\xff\x80x", 8));
    return bytes;
}

} // namespace

// Lets Script be a column type in the QTest data tables.
Q_DECLARE_METATYPE(Script)

class TestFtpClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Against the real server.
    void loginRefused_data();
    void loginRefused();
    void loginAndDisconnect();
    void connectRefused();
    void changeDir_data();
    void changeDir();
    void changeDirUp();
    void lineBreakInNameIsNotSent();
    void list();
    void listEmptyFolder();
    void put_data();
    void put();
    void putReplacesFile();
    void putRefused();
    void putMissingLocalFile();
    void notConnected();

    // Against the scripted server.
    void currentDir_data();
    void currentDir();
    void changeDirReplies_data();
    void changeDirReplies();
    void silentServer_data();
    void silentServer();
    void dataClosedEarly_data();
    void dataClosedEarly();
    void passiveFallback();

private:
    void connectClient(TFtpClient &client);
    void prepareClient(TFtpClient &client, quint16 port);

    FtpTestServer FServer;
    QTemporaryDir FLocal;
};

void TestFtpClient::initTestCase()
{
    QString error;
    // The real server is started once for all tests; if it cannot start, the run stops with its
    // reason.
    QVERIFY2(FServer.Start(&error), qPrintable(error));
    QVERIFY(FLocal.isValid());
}

void TestFtpClient::init()
{
    // removeRecursively deletes the root itself as well; mkpath creates it again along with these
    // folders, so each test starts without the previous test's files.
    QDir root(FServer.Root());
    QVERIFY(root.removeRecursively());
    for (const QString &folder : {QStringLiteral("pages/sub"), QStringLiteral("pages/写真 フォルダ"),
                                  QStringLiteral("images/2024")})
        QVERIFY(root.mkpath(folder));
}

void TestFtpClient::prepareClient(TFtpClient &client, quint16 port)
{
    client.SetHost(QStringLiteral("127.0.0.1"));
    client.SetPort(port);
    client.SetUsername(FServer.User());
    client.SetPassword(FServer.Password());
    // 10 s; silentServer lowers it to 1 s after this call.
    client.SetTimeout(10000);
}

void TestFtpClient::connectClient(TFtpClient &client)
{
    prepareClient(client, FServer.Port());
    client.Connect();
    // A QVERIFY failure here only returns from this helper, so the calling test goes on with an
    // unconnected client.
    QVERIFY(client.Connected());
}

void TestFtpClient::loginRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // The wrong password is later checked never to appear in the message or in any Status line.
    QTest::newRow("wrong password") << FServer.User() << "not-the-Pw 9";
    QTest::newRow("unknown user") << "nobody" << FServer.Password();
}

void TestFtpClient::loginRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);

    TFtpClient client;
    prepareClient(client, FServer.Port());
    client.SetUsername(user);
    client.SetPassword(password);
    QStringList status;
    connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });

    const QString message = failureOf([&] { client.Connect(); });
    QVERIFY2(message.startsWith(QStringLiteral("530")), qPrintable(message));
    QVERIFY(!client.Connected());
    // Neither the exception message nor any Status line may repeat the password; the PASS command
    // must appear masked.
    QVERIFY(!message.contains(password));
    QVERIFY(status.contains(QStringLiteral("> PASS ****")));
    for (const QString &line : std::as_const(status))
        QVERIFY2(!line.contains(password), qPrintable(line));
}

void TestFtpClient::loginAndDisconnect()
{
    TFtpClient client;
    QStringList status;
    connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });
    connectClient(client);
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/"));
    client.Disconnect();
    QVERIFY(!client.Connected());

    QVERIFY(status.contains(QStringLiteral("> USER ") + FServer.User()));
    QVERIFY(status.contains(QStringLiteral("> PASS ****")));
    QVERIFY(status.contains(QStringLiteral("> QUIT")));
    // The disconnect notice must be the last Status line, after QUIT.
    QCOMPARE(status.last(), QStringLiteral("切断しました。"));
    for (const QString &line : std::as_const(status))
        QVERIFY2(!line.contains(FServer.Password()), qPrintable(line));
    // Once more: the client can connect again after a disconnect.
    client.Connect();
    QVERIFY(client.Connected());
}

void TestFtpClient::connectRefused()
{
    // A port is bound and released at once, so nothing listens on it when the client tries to
    // connect.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    TFtpClient client;
    prepareClient(client, port);
    const QString message = failureOf([&] { client.Connect(); });
    // The refusal message must contain the host address.
    QVERIFY2(message.contains(QStringLiteral("127.0.0.1")), qPrintable(message));
    QVERIFY(!client.Connected());
}

void TestFtpClient::changeDir_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("current");   // after the change, from /pages
    QTest::addColumn<QString>("failure");   // start of the message; empty when it succeeds

    QTest::newRow("relative") << "sub" << "/pages/sub" << "";
    QTest::newRow("relative upwards") << "../images/2024" << "/images/2024" << "";
    QTest::newRow("absolute") << "/images/2024" << "/images/2024" << "";
    QTest::newRow("blank and Japanese") << "写真 フォルダ" << "/pages/写真 フォルダ" << "";
    // Sent as "CWD " all the same; this server takes it for its root.
    QTest::newRow("empty argument") << "" << "/" << "";
    // A failed CWD leaves the client in /pages and still connected, with a message starting with
    // the server's reply code.
    QTest::newRow("missing folder") << "/nope" << "/pages" << "550 ";
    QTest::newRow("a file is no folder") << "index.html" << "/pages" << "550 ";
}

void TestFtpClient::changeDir()
{
    QFETCH(QString, folder);
    QFETCH(QString, current);
    QFETCH(QString, failure);
    // index.html gives the last row a real file to name as a folder.
    QVERIFY(writeFile(FServer.Root() + QStringLiteral("/pages/index.html"), "<html/>"));

    TFtpClient client;
    connectClient(client);
    // Every row starts from /pages, the base of the current column.
    client.ChangeDir(QStringLiteral("/pages"));
    const QString message = failureOf([&] { client.ChangeDir(folder); });
    if (failure.isEmpty()) {
        QVERIFY2(message.isEmpty(), qPrintable(message));
    } else {
        QVERIFY2(message.startsWith(failure), qPrintable(message));
        QVERIFY(client.Connected());
    }
    QCOMPARE(client.RetrieveCurrentDir(), current);
}

void TestFtpClient::changeDirUp()
{
    TFtpClient client;
    connectClient(client);
    client.ChangeDir(QStringLiteral("/pages/写真 フォルダ"));
    client.ChangeDirUp();
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/pages"));
    client.ChangeDirUp();
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/"));
}

void TestFtpClient::lineBreakInNameIsNotSent()
{
    QVERIFY(writeFile(FServer.Root() + QStringLiteral("/keep.txt"), "keep"));
    TFtpClient client;
    connectClient(client);
    // A CR LF or LF inside a name must be refused before it can carry a second command; keep.txt
    // surviving and the client staying in / show that none reached the server.
    QVERIFY(!failureOf([&] { client.ChangeDir(QStringLiteral("pages\r\nDELE keep.txt")); }).isEmpty());
    QVERIFY(!failureOf([&] { client.Put(FLocal.filePath(QStringLiteral("x")), QStringLiteral("a\nDELE keep.txt")); })
                 .isEmpty());
    QVERIFY(client.Connected());
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/"));
    QVERIFY(QFile::exists(FServer.Root() + QStringLiteral("/keep.txt")));
}

void TestFtpClient::list()
{
    const QString root = FServer.Root();
    // Two days back counts as recent in a Unix-style listing, which then shows the time; the 2019
    // file is old, so its line shows only the year.
    const QDateTime recent = QDateTime(QDate::currentDate().addDays(-2), QTime(9, 41));
    const QDateTime old(QDate(2019, 7, 1), QTime(15, 30));
    QVERIFY(writeFile(root + QStringLiteral("/recent file.html"), QByteArray(1234, 'x')));
    QVERIFY(writeFile(root + QStringLiteral("/古い.txt"), "old"));
    QFile recentFile(root + QStringLiteral("/recent file.html"));
    QVERIFY(recentFile.open(QIODevice::ReadWrite));
    QVERIFY(recentFile.setFileTime(recent, QFileDevice::FileModificationTime));
    recentFile.close();
    QFile oldFile(root + QStringLiteral("/古い.txt"));
    QVERIFY(oldFile.open(QIODevice::ReadWrite));
    QVERIFY(oldFile.setFileTime(old, QFileDevice::FileModificationTime));
    oldFile.close();
    // A relative symlink that must come out as a link entry, not as a folder.
    QVERIFY(QFile::link(QStringLiteral("pages"), root + QStringLiteral("/to pages")));

    TFtpClient client;
    connectClient(client);
    client.List();

    std::map<QString, TFtpListEntry> byName;
    for (const TFtpListEntry &entry : client.DirectoryListing())
        byName[entry.Name] = entry;
    // Five entries: pages, images, the two files and the link.
    QCOMPARE(byName.size(), size_t(5));

    const TFtpListEntry &file = byName.at(QStringLiteral("recent file.html"));
    QCOMPARE(file.Size, 1234);
    QCOMPARE(file.Date, recent);
    QCOMPARE(file.Attribute.size(), 10);
    QVERIFY(file.Attribute.startsWith(u'-'));
    QVERIFY(!file.IsDir);

    const TFtpListEntry &oldEntry = byName.at(QStringLiteral("古い.txt"));
    // The old file's listing line carries no time, so its time reads as midnight.
    QCOMPARE(oldEntry.Date, QDateTime(old.date(), QTime(0, 0)));
    QCOMPARE(oldEntry.Size, 3);

    QVERIFY(byName.at(QStringLiteral("pages")).IsDir);
    QVERIFY(byName.at(QStringLiteral("pages")).Attribute.startsWith(u'd'));
    QVERIFY(byName.at(QStringLiteral("images")).IsDir);

    const TFtpListEntry &link = byName.at(QStringLiteral("to pages"));
    // A link to a folder is not marked as a folder; only its attribute starting with l tells it
    // apart.
    QVERIFY(!link.IsDir);
    QVERIFY(link.Attribute.startsWith(u'l'));

    // The listing is of the current folder, and a new one replaces the last.
    client.ChangeDir(QStringLiteral("pages"));
    client.List();
    // /pages holds sub and the folder with a blank in its name, two entries.
    QCOMPARE(client.DirectoryListing().size(), size_t(2));
}

void TestFtpClient::listEmptyFolder()
{
    TFtpClient client;
    connectClient(client);
    client.ChangeDir(QStringLiteral("/images/2024"));
    client.List();
    QVERIFY(client.DirectoryListing().empty());
    // The connection goes on after an empty transfer.
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/images/2024"));
}

void TestFtpClient::put_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("remoteName");
    QTest::addColumn<QString>("localName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("stored");    // path under the server's root

    // Larger than one transfer block, so that the file goes over in several.
    const QByteArray large = binaryContent(2'500'000);
    QTest::newRow("relative folder") << "pages" << "index.html" << "page.tmp" << large << "pages/index.html";
    QTest::newRow("absolute folder") << "/images/2024" << "photo.jpg" << "photo.jpg" << binaryContent(4096)
                                     << "images/2024/photo.jpg";
    QTest::newRow("Japanese name") << "/pages/写真 フォルダ" << "写真 テスト.jpg" << "local.jpg" << binaryContent(100)
                                   << "pages/写真 フォルダ/写真 テスト.jpg";
    // With an empty remote name the local file name is used, here one with a blank and non-ASCII
    // characters.
    QTest::newRow("empty remote name takes the local name") << "pages" << "" << "ローカル 1.html"
                                                            << binaryContent(10) << "pages/ローカル 1.html";
    QTest::newRow("empty file") << "/" << "empty.txt" << "empty.txt" << QByteArray() << "empty.txt";
}

void TestFtpClient::put()
{
    QFETCH(QString, folder);
    QFETCH(QString, remoteName);
    QFETCH(QString, localName);
    QFETCH(QByteArray, content);
    QFETCH(QString, stored);
    const QString local = FLocal.filePath(localName);
    QVERIFY(writeFile(local, content));

    TFtpClient client;
    connectClient(client);
    client.ChangeDir(folder);
    client.Put(local, remoteName);
    // readFile's marker makes a missing upload fail this check, also for the empty file row.
    QVERIFY(readFile(FServer.Root() + u'/' + stored) == content);
    // The connection goes on after a transfer.
    client.List();
    QVERIFY(client.Connected());
}

void TestFtpClient::putReplacesFile()
{
    const QString local = FLocal.filePath(QStringLiteral("replace.txt"));
    TFtpClient client;
    connectClient(client);
    QVERIFY(writeFile(local, QByteArray(5000, 'a')));
    // The second, shorter upload must cut the file down to five bytes, not overwrite only the
    // start of the 5000.
    client.Put(local, QStringLiteral("same.txt"));
    QVERIFY(writeFile(local, "short"));
    client.Put(local, QStringLiteral("same.txt"));
    QCOMPARE(readFile(FServer.Root() + QStringLiteral("/same.txt")), QByteArray("short"));
}

void TestFtpClient::putRefused()
{
    const QString local = FLocal.filePath(QStringLiteral("refused.txt"));
    QVERIFY(writeFile(local, "x"));
    TFtpClient client;
    connectClient(client);
    // A folder of that name is there: the server refuses the store.
    const QString message = failureOf([&] { client.Put(local, QStringLiteral("pages")); });
    QVERIFY2(message.startsWith(QStringLiteral("550 ")), qPrintable(message));
    QVERIFY(client.Connected());
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/"));
}

void TestFtpClient::putMissingLocalFile()
{
    TFtpClient client;
    connectClient(client);
    const QString missing = FLocal.filePath(QStringLiteral("missing.txt"));
    // A missing local file throws EFOpenError and leaves no file on the server and the connection
    // usable.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, client.Put(missing, QStringLiteral("missing.txt")));
    QVERIFY(client.Connected());
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/"));
    QVERIFY(!QFile::exists(FServer.Root() + QStringLiteral("/missing.txt")));
}

void TestFtpClient::notConnected()
{
    TFtpClient client;
    // Every operation on a client that never connected fails with this same message, and
    // Disconnect then must not throw.
    const QString expected = QStringLiteral("FTPサーバーに接続していません。");
    QCOMPARE(failureOf([&] { client.RetrieveCurrentDir(); }), expected);
    QCOMPARE(failureOf([&] { client.ChangeDir(QStringLiteral("/")); }), expected);
    QCOMPARE(failureOf([&] { client.ChangeDirUp(); }), expected);
    QCOMPARE(failureOf([&] { client.List(); }), expected);
    QCOMPARE(failureOf([&] { client.Put(QStringLiteral("x"), QStringLiteral("x")); }), expected);
    client.Disconnect();
}

void TestFtpClient::currentDir_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("current");   // empty: the call fails with the reply as message

    // Each reply is what the scripted server sends to PWD.
    QTest::newRow("plain") << QByteArray(R"(257 "/www" is the current directory.)") << "/www";
    // Inside the quotes a doubled quote stands for one quote character, and a single quote ends
    // the name.
    QTest::newRow("doubled quotes") << QByteArray(R"(257 "/a ""b"" c" is current.)") << R"(/a "b" c)";
    // The pair gives one quote and the third one closes the name, which yields /x".
    QTest::newRow("quote at the end") << QByteArray(R"(257 "/x""" is current.)") << R"(/x")";
    QTest::newRow("UTF-8") << QByteArray(R"(257 "/写真 フォルダ" is current.)") << "/写真 フォルダ";
    // Without a properly quoted name the call fails with a message holding the whole reply.
    QTest::newRow("no quotes") << QByteArray("257 /www") << "";
    QTest::newRow("unclosed quote") << QByteArray(R"(257 "/www)") << "";
    QTest::newRow("refused") << QByteArray("550 Not allowed.") << "";
}

void TestFtpClient::currentDir()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, current);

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
    // Status carries the greeting's continuation lines as received, blanks included.
    QVERIFY(status.contains(QStringLiteral("220-  123 not the end")));

    QString result;
    const QString message = failureOf([&] { result = client.RetrieveCurrentDir(); });
    if (current.isEmpty())
        QVERIFY2(message.contains(QString::fromUtf8(reply)), qPrintable(message));
    else
        QCOMPARE(result, current);
    // A malformed or refused PWD reply does not end the connection.
    QVERIFY(client.Connected());
    client.Disconnect();
    const QString failure = server.Finish();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestFtpClient::changeDirReplies_data()
{
    QTest::addColumn<QList<QByteArray>>("reply");
    QTest::addColumn<QString>("failure");   // the message; empty when the change succeeds
    QTest::addColumn<bool>("connected");    // afterwards

    QTest::newRow("250") << QList<QByteArray>{"250 Okay."} << "" << true;
    QTest::newRow("200") << QList<QByteArray>{"200 Okay."} << "" << true;
    // Only 250 and 200 count as success for CWD; any other code, even a 2xx one, is a failure with
    // the reply as message.
    QTest::newRow("other success code") << QList<QByteArray>{"257 \"/x\" created."} << "257 \"/x\" created." << true;
    // The lines of a multi-line reply are joined with a line feed in the message.
    QTest::newRow("multi-line refusal") << QList<QByteArray>{"550-No such folder:", "550 /x"}
                                        << "550-No such folder:\n550 /x" << true;
    // 421 makes the client drop the connection, so the script expects no QUIT.
    QTest::newRow("server closing") << QList<QByteArray>{"421 Timeout."} << "421 Timeout." << false;
}

void TestFtpClient::changeDirReplies()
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
        if (connected)
            session.Quit();
    });
    TFtpClient client;
    prepareClient(client, server.Port());
    client.Connect();
    QCOMPARE(failureOf([&] { client.ChangeDir(QStringLiteral(" /x ")); }), failure);
    QCOMPARE(client.Connected(), connected);
    client.Disconnect();
    const QString scriptFailure = server.Finish();
    QVERIFY2(scriptFailure.isEmpty(), qPrintable(scriptFailure));
}

void TestFtpClient::silentServer_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("list");      // the list is the step that waits
    QTest::addColumn<QString>("failure");

    const QString timedOut = QStringLiteral("FTPサーバーの応答がタイムアウトしました。");
    // The script ends at once and run keeps the connection open and silent, so the client waits
    // for a greeting until its timeout.
    QTest::newRow("no greeting") << Script([](ScriptedSession &) {}) << false << timedOut;
    QTest::newRow("no reply to the password") << Script([](ScriptedSession &session) {
        session.Send("220 Ready.");
        session.Expect(QStringLiteral("USER "));
        session.Send("331 Password required.");
        session.Expect(QStringLiteral("PASS "));
    }) << false << timedOut;
    // Continuation lines without a final line never complete the reply.
    QTest::newRow("half a reply") << Script([](ScriptedSession &session) {
        session.Send("220-Ready,");
        session.Send("220-more to come");
    }) << false << timedOut;
    // The data connection is accepted but nothing is sent on it and it is never closed, which
    // gives the data transfer timeout message instead of the reply timeout.
    QTest::newRow("no listing data") << Script([](ScriptedSession &session) {
        session.Login();
        session.ExtendedPassive();
        session.AcceptData();
        session.Expect(QStringLiteral("LIST"));
        session.Send("150 Here it comes.");
    }) << true << QStringLiteral("FTPサーバーとのデータ転送がタイムアウトしました。");
    // The data arrives and its connection closes, but no closing reply follows, so the reply wait
    // times out.
    QTest::newRow("no reply after the listing data") << Script([](ScriptedSession &session) {
        session.Login();
        session.ExtendedPassive();
        QTcpSocket &data = session.AcceptData();
        session.Expect(QStringLiteral("LIST"));
        session.Send("150 Here it comes.");
        data.write("-rw-r--r--   1 owner    group           3 Mar  5 12:34 a.txt\r\n");
        session.CloseData();
    }) << true << timedOut;
    // A closed control connection gives its own message, not a timeout.
    QTest::newRow("closed instead of a greeting") << Script([](ScriptedSession &session) {
        session.CloseControl();
    }) << false << QStringLiteral("FTPサーバーが接続を切断しました。");
}

void TestFtpClient::silentServer()
{
    QFETCH(Script, script);
    QFETCH(bool, list);
    QFETCH(QString, failure);

    ScriptedFtpServer server(script);
    TFtpClient client;
    prepareClient(client, server.Port());
    // 1 s against the server's 10 s of silence, so the client gives up first.
    client.SetTimeout(1000);
    const QString message = failureOf([&] {
        client.Connect();
        if (list)
            client.List();
    });
    QCOMPARE(message, failure);
    // Every timeout or close leaves the client disconnected and without a listing.
    QVERIFY(!client.Connected());
    QVERIFY(client.DirectoryListing().empty());
    const QString scriptFailure = server.Finish();
    QVERIFY2(scriptFailure.isEmpty(), qPrintable(scriptFailure));
}

void TestFtpClient::dataClosedEarly_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("store");     // else a listing

    QTest::newRow("listing") << Script([](ScriptedSession &session) {
        session.Login();
        session.ExtendedPassive();
        QTcpSocket &data = session.AcceptData();
        session.Expect(QStringLiteral("LIST"));
        session.Send("150 Here it comes.");
        // The listing breaks off mid-line; after the 426 reply not even the complete first entry
        // may remain.
        data.write("-rw-r--r--   1 owner    group           3 Mar  5 12:34 a.txt\r\n-rw-r--r--   1 ow");
        session.CloseData();
        session.Send("426 Connection closed; transfer aborted.");
        session.Expect(QStringLiteral("PWD"));
        session.Send(R"(257 "/" is current.)");
        session.Quit();
    }) << false;
    QTest::newRow("store") << Script([](ScriptedSession &session) {
        session.Login();
        // A store first switches to binary type; the listing script has no TYPE step.
        session.Expect(QStringLiteral("TYPE I"));
        session.Send("200 Binary.");
        session.ExtendedPassive();
        QTcpSocket &data = session.AcceptData();
        session.Expect(QStringLiteral("STOR big.bin"));
        session.Send("150 Send it.");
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

void TestFtpClient::dataClosedEarly()
{
    QFETCH(Script, script);
    QFETCH(bool, store);

    const QString local = FLocal.filePath(QStringLiteral("big.bin"));
    // 32 << 20 bytes is far more than socket buffers hold, so the client is still writing when the
    // server aborts.
    if (store)
        QVERIFY(writeFile(local, binaryContent(32 << 20)));
    ScriptedFtpServer server(script);
    TFtpClient client;
    prepareClient(client, server.Port());
    client.Connect();
    const QString message = failureOf([&] {
        // Put gets an empty remote name, so the local name big.bin is what the STOR step expects.
        if (store)
            client.Put(local, QString());
        else
            client.List();
    });
    QCOMPARE(message, QStringLiteral("426 Connection closed; transfer aborted."));
    QVERIFY(client.DirectoryListing().empty());
    // The server said what happened, so the connection goes on.
    QVERIFY(client.Connected());
    QCOMPARE(client.RetrieveCurrentDir(), QStringLiteral("/"));
    client.Disconnect();
    const QString scriptFailure = server.Finish();
    QVERIFY2(scriptFailure.isEmpty(), qPrintable(scriptFailure));
}

void TestFtpClient::passiveFallback()
{
    // The PASV replies name another loopback address where nothing listens: the data
    // connection must go to the control connection's peer instead.
    auto passive = [](ScriptedSession &session) {
        session.Expect(QStringLiteral("PASV"));
        const quint16 port = session.Listen();
        // PASV gives the port as two bytes, high then low: port 50001 goes out as 195,81, since
        // 195 * 256 + 81 = 50001.
        session.Send("227 Entering Passive Mode (127,0,0,2," + QByteArray::number(port / 256) + ','
                     + QByteArray::number(port % 256) + ").");
    };
    ScriptedFtpServer server([&](ScriptedSession &session) {
        session.Login();
        // EPSV is refused with 500, so the client must fall back to PASV within the same listing.
        session.Expect(QStringLiteral("EPSV"));
        session.Send("500 EPSV not understood.");
        passive(session);
        // The listing data is written as soon as the data connection is up, before LIST is even
        // read.
        session.AcceptData().write("drwxr-xr-x   2 owner    group        4096 Mar  5 12:34 pages\r\n");
        session.Expect(QStringLiteral("LIST"));
        session.Send("150 Here it comes.");
        session.CloseData();
        session.Send("226 Done.");
        // Refused once, EPSV is not asked again.
        passive(session);
        session.AcceptData();
        session.Expect(QStringLiteral("LIST"));
        // 125 in place of 150 and 250 in place of 226 must be accepted too; this transfer sends no
        // data, so the listing comes out empty.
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
    QCOMPARE(client.DirectoryListing().front().Name, QStringLiteral("pages"));
    client.List();
    // The empty second listing replaces the first one.
    QVERIFY(client.DirectoryListing().empty());
    client.Disconnect();
    const QString failure = server.Finish();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"

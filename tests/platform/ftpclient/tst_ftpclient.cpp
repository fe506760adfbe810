/*
 * Runs the FTP client against local test servers, with one global row per server kind, so Qt Test
 * runs every test once for each kind. init starts each kind's server on first use and keeps it in
 * FServers for later tests. Before each test it wipes that server's root and rebuilds pages/sub,
 * pages/写真 フォルダ and images/2024, so no test sees another test's files. Tests connect through
 * connectClient and call the client's public methods. They then check the files under root(), the
 * lines sent through Status, and the messages that FailureOf catches.
 */
#include "FtpClientTesting.h"
#include "support/FileBytes.h"
#include "support/FtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <unistd.h>

using namespace FtpClientTesting;

namespace {

// "日本語" in Shift_JIS, as an old Japanese site names its folders.
const QByteArray ShiftJisName("\x93\xfa\x96\x7b\x8c\xea");

} // namespace

// The client against real servers, each test on every kind.
class TestFtpClient : public QObject
{
    Q_OBJECT

private slots:
    // Adds the global rows whose server column init and serverEndsTheSession read with
    // QFETCH_GLOBAL.
    void initTestCase_data();
    void initTestCase();
    void init();

    void loginRefused_data();
    void loginRefused();
    void loginAndDisconnect();
    void changeDir_data();
    void changeDir();
    void changeDirUp();
    void lineBreakInNameIsNotSent();
    void list();
    void listEmptyFolder();
    void rawNames();
    void put_data();
    void put();
    void putReplacesFile();
    void putRefused();
    void putMissingLocalFile();
    void notConnected();
    void serverEndsTheSession_data();
    void serverEndsTheSession();

private:
    void connectClient(TFtpClient &client);
    // With no path this gives the root plus a trailing slash, so rawNames can append raw name
    // bytes straight to it.
    QString root(const QString &path = QString()) const { return FServer->Root() + u'/' + path; }

    // One server of each kind, started when first needed.
    std::map<FtpTestServer::Kind, std::unique_ptr<FtpTestServer>> FServers;
    // Points into FServers at the server for the current global row, and is set anew by every
    // init; the tests use it only after init.
    FtpTestServer *FServer = nullptr;
    // Holds the local files to upload. It is made once and never cleared between tests, so a test
    // that reuses a name overwrites the earlier file.
    QTemporaryDir FLocal;
};

void TestFtpClient::initTestCase_data()
{
    FtpTestServer::AddKindRows();
}

void TestFtpClient::initTestCase()
{
    // The folder is created at construction; if that failed, stop here rather than fail each
    // upload later.
    QVERIFY(FLocal.isValid());
}

void TestFtpClient::init()
{
    QFETCH_GLOBAL(FtpTestServer::Kind, server);
    // operator[] inserts an empty pointer for a kind not seen yet, which marks the server as still
    // to start.
    std::unique_ptr<FtpTestServer> &started = FServers[server];
    if (!started) {
        started = std::make_unique<FtpTestServer>(server);
        QString error;
        // A server that cannot start fails init with its own error text, and FServer is not set
        // for this row.
        QVERIFY2(started->Start(&error), qPrintable(error));
    }
    FServer = started.get();

    QDir rootFolder(FServer->Root());
    // removeRecursively deletes the root folder itself; the mkpath calls below recreate it
    // together with the subfolders.
    QVERIFY(rootFolder.removeRecursively());
    for (const QString &folder : {QStringLiteral("pages/sub"), QStringLiteral("pages/写真 フォルダ"),
                                  QStringLiteral("images/2024")})
        QVERIFY(rootFolder.mkpath(folder));
}

void TestFtpClient::connectClient(TFtpClient &client)
{
    PrepareClient(client, FServer->Port(), FServer->User(), FServer->Password());
    // A refused login throws out of Connect (see loginRefused), so the check below covers a
    // Connect that returns without connecting.
    client.Connect();
    QVERIFY(client.Connected());
}

void TestFtpClient::loginRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // Both passwords contain blanks and punctuation, so the checks that they never appear in the
    // message or the log test a distinctive string.
    QTest::newRow("wrong password") << "sitewick" << "not-the-Pw 9";
    QTest::newRow("unknown user") << "nobody" << "Pw-7b!x q";
}

void TestFtpClient::loginRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);

    TFtpClient client;
    PrepareClient(client, FServer->Port(), user, password);
    QStringList status;
    connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });

    const QString message = FailureOf([&] { client.Connect(); });
    // 530 is the FTP reply code for a failed login; the message starts with the server's reply.
    QVERIFY2(message.startsWith(QStringLiteral("530")), qPrintable(message));
    QVERIFY(!client.Connected());
    QVERIFY(!message.contains(password));
    // Status logs each sent command after "> ", with the password replaced by ****.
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
    // The session starts at the server's root, which it reports as "/"; the client returns the
    // path as raw bytes.
    QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/"));
    client.Disconnect();
    QVERIFY(!client.Connected());

    // The first line is the connect notice with host and port, and the last is the disconnect
    // notice.
    QCOMPARE(status.first(), QStringLiteral("127.0.0.1 (ポート %1) に接続しています。").arg(FServer->Port()));
    QVERIFY(status.contains(QStringLiteral("> USER ") + FServer->User()));
    QVERIFY(status.contains(QStringLiteral("> PASS ****")));
    QVERIFY(status.contains(QStringLiteral("> QUIT")));
    QCOMPARE(status.last(), QStringLiteral("切断しました。"));
    for (const QString &line : std::as_const(status))
        QVERIFY2(!line.contains(FServer->Password()), qPrintable(line));
    // Once more: the client can connect again after a disconnect.
    client.Connect();
    QVERIFY(client.Connected());
}

void TestFtpClient::changeDir_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("current");   // after the change, from /pages
    QTest::addColumn<QString>("failure");      // start of the message; empty when it succeeds

    // Every row starts from /pages, so "sub" resolves to /pages/sub. Failing rows expect the
    // folder to stay /pages.
    QTest::newRow("relative") << "sub" << QByteArray("/pages/sub") << "";
    QTest::newRow("relative upwards") << "../images/2024" << QByteArray("/images/2024") << "";
    QTest::newRow("absolute") << "/images/2024" << QByteArray("/images/2024") << "";
    QTest::newRow("blank and Japanese") << "写真 フォルダ" << QByteArray("/pages/写真 フォルダ") << "";
    QTest::newRow("missing folder") << "/nope" << QByteArray("/pages") << "550 ";
    // index.html exists only because changeDir writes it on every run.
    QTest::newRow("a file is no folder") << "index.html" << QByteArray("/pages") << "550 ";
}

void TestFtpClient::changeDir()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, current);
    QFETCH(QString, failure);
    // Written on every row, because init has wiped the root.
    QVERIFY(WriteFile(root(QStringLiteral("pages/index.html")), "<html/>"));

    TFtpClient client;
    connectClient(client);
    client.ChangeDir(QStringLiteral("/pages"));
    const QString message = FailureOf([&] { client.ChangeDir(folder); });
    if (failure.isEmpty()) {
        // FailureOf returns an empty message only when nothing was thrown, so a successful row
        // must throw nothing.
        QVERIFY2(message.isEmpty(), qPrintable(message));
    } else {
        QVERIFY2(message.startsWith(failure), qPrintable(message));
        // A 550 refusal leaves the session open, and the folder must be unchanged.
        QVERIFY(client.Connected());
    }
    QCOMPARE(client.RetrieveCurrentDir(), current);
}

void TestFtpClient::changeDirUp()
{
    TFtpClient client;
    connectClient(client);
    client.ChangeDir(QStringLiteral("/pages/写真 フォルダ"));
    // From /pages/写真 フォルダ, one step up gives /pages and a second gives /.
    client.ChangeDirUp();
    QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/pages"));
    client.ChangeDirUp();
    QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/"));
}

void TestFtpClient::lineBreakInNameIsNotSent()
{
    QVERIFY(WriteFile(root(QStringLiteral("keep.txt")), "keep"));
    TFtpClient client;
    connectClient(client);
    // If the CR LF were sent as is, the server would read a second command, DELE keep.txt. Both
    // calls must throw, and keep.txt must survive.
    QVERIFY(!FailureOf([&] { client.ChangeDir(QStringLiteral("pages\r\nDELE keep.txt")); }).isEmpty());
    QVERIFY(!FailureOf([&] { client.Put(FLocal.filePath(QStringLiteral("x")), QStringLiteral("a\nDELE keep.txt")); })
                 .isEmpty());
    QVERIFY(client.Connected());
    QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/"));
    QVERIFY(QFile::exists(root(QStringLiteral("keep.txt"))));
}

void TestFtpClient::list()
{
    const QDateTime recent = QDateTime(QDate::currentDate().addDays(-2), QTime(9, 41));
    const QDateTime old(QDate(2019, 7, 1), QTime(15, 30));
    QVERIFY(WriteFile(root(QStringLiteral("recent file.html")), QByteArray(1234, 'x')));
    QVERIFY(WriteFile(root(QStringLiteral("古い.txt")), "old"));
    QFile recentFile(root(QStringLiteral("recent file.html")));
    QVERIFY(recentFile.open(QIODevice::ReadWrite));
    QVERIFY(recentFile.setFileTime(recent, QFileDevice::FileModificationTime));
    recentFile.close();
    QFile oldFile(root(QStringLiteral("古い.txt")));
    QVERIFY(oldFile.open(QIODevice::ReadWrite));
    QVERIFY(oldFile.setFileTime(old, QFileDevice::FileModificationTime));
    oldFile.close();
    // Only kinds whose listing includes symbolic links get the link, which raises the count below
    // from 4 (pages, images and the two files) to 5.
    if (FServer->ListsLinks())
        QVERIFY(QFile::link(QStringLiteral("pages"), root(QStringLiteral("to pages"))));

    TFtpClient client;
    connectClient(client);
    client.List();

    std::map<QByteArray, TFtpListEntry> byName;
    for (const TFtpListEntry &entry : client.DirectoryListing())
        byName[entry.Name] = entry;
    QCOMPARE(byName.size(), size_t(FServer->ListsLinks() ? 5 : 4));

    const TFtpListEntry &file = byName.at("recent file.html");
    QCOMPARE(file.Size, 1234);
    QCOMPARE(file.Date, recent);
    // The mode string, such as -rw-r--r--, is always 10 characters; its first character gives the
    // kind of entry.
    QCOMPARE(file.Attribute.size(), 10);
    QVERIFY(file.Attribute.startsWith(u'-'));
    QVERIFY(!file.IsDir);

    const TFtpListEntry &oldEntry = byName.at("古い.txt");
    QCOMPARE(oldEntry.Date, QDateTime(old.date(), QTime(0, 0)));
    QCOMPARE(oldEntry.Size, 3);

    QVERIFY(byName.at("pages").IsDir);
    QVERIFY(byName.at("pages").Attribute.startsWith(u'd'));
    QVERIFY(byName.at("images").IsDir);

    if (FServer->ListsLinks()) {
        const TFtpListEntry &link = byName.at("to pages");
        // An entry for a link to a folder is not itself counted as a folder.
        QVERIFY(!link.IsDir);
        QVERIFY(link.Attribute.startsWith(u'l'));
    }

    // The listing is of the current folder, and a new one replaces the last.
    client.ChangeDir(QStringLiteral("pages"));
    client.List();
    // /pages holds only sub and 写真 フォルダ. A count of 2 shows that the new listing replaced the
    // root's 4 or 5 entries rather than adding to them.
    QCOMPARE(client.DirectoryListing().size(), size_t(2));
}

void TestFtpClient::listEmptyFolder()
{
    TFtpClient client;
    connectClient(client);
    client.ChangeDir(QStringLiteral("/images/2024"));
    client.List();
    // /images/2024 is created empty by init.
    QVERIFY(client.DirectoryListing().empty());
    // The connection goes on after an empty transfer.
    QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/images/2024"));
}

void TestFtpClient::rawNames()
{
    // A folder named in Shift_JIS, made with its raw bytes: the server lists those bytes, and
    // takes back exactly them.
    const QByteArray folder = QFile::encodeName(root()) + ShiftJisName;
    // The path on disk of the file that Put should create, in raw bytes, because Qt cannot encode
    // this name.
    const QByteArray stored = folder + '/' + ShiftJisName + ".txt";
    // Qt cannot name them to remove them.
    const auto removeRaw = qScopeGuard([&] {
        ::unlink(stored.constData());
        ::rmdir(folder.constData());
    });
    // Qt cannot encode this name, so the folder is made from the raw bytes.
    QVERIFY(MakeRawDir(folder));
    const QString local = FLocal.filePath(QStringLiteral("raw.txt"));
    QVERIFY(WriteFile(local, "raw"));

    TFtpClient client;
    connectClient(client);
    client.List();
    QList<QByteArray> names;
    for (const TFtpListEntry &entry : client.DirectoryListing())
        names << entry.Name;
    // On failure, print the names in hex, since the raw bytes are not readable text.
    QVERIFY2(names.contains(ShiftJisName), names.join(' ').toHex(' ').constData());

    client.ChangeDir(ShiftJisName);
    // The client must keep the server's bytes unchanged, in both what it sends and what it
    // returns.
    QCOMPARE(client.RetrieveCurrentDir(), "/" + ShiftJisName);
    client.Put(local, ShiftJisName + ".txt");
    QCOMPARE(ReadRawFile(stored), QByteArray("raw"));
    client.ChangeDirUp();
    // Going up and back by an absolute path checks a raw name at the start of a path as well.
    client.ChangeDir("/" + ShiftJisName);
    client.List();
    QCOMPARE(client.DirectoryListing().size(), size_t(1));
    QCOMPARE(client.DirectoryListing().front().Name, ShiftJisName + ".txt");
}

void TestFtpClient::put_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("remoteName");
    QTest::addColumn<QString>("localName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("stored");    // path under the server's root

    // Larger than one transfer block, so that the file goes over in several.
    const QByteArray large = BinaryContent(2'500'000);
    QTest::newRow("relative folder") << "pages" << "index.html" << "page.tmp" << large << "pages/index.html";
    QTest::newRow("absolute folder") << "/images/2024" << "photo.jpg" << "photo.jpg" << BinaryContent(4096)
                                     << "images/2024/photo.jpg";
    QTest::newRow("Japanese name") << "/pages/写真 フォルダ" << "写真 テスト.jpg" << "local.jpg" << BinaryContent(100)
                                   << "pages/写真 フォルダ/写真 テスト.jpg";
    // An empty remote name stores the file under its local name, here a Japanese name with a
    // blank.
    QTest::newRow("empty remote name takes the local name") << "pages" << "" << "ローカル 1.html"
                                                            << BinaryContent(10) << "pages/ローカル 1.html";
    // Zero bytes go over the data connection; the stored file must equal an empty array.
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
    QVERIFY(WriteFile(local, content));

    TFtpClient client;
    connectClient(client);
    client.ChangeDir(folder);
    client.Put(local, remoteName);
    QVERIFY(ReadFile(root(stored)) == content);
    // The connection goes on after a transfer.
    client.List();
    QVERIFY(client.Connected());
}

void TestFtpClient::putReplacesFile()
{
    const QString local = FLocal.filePath(QStringLiteral("replace.txt"));
    TFtpClient client;
    connectClient(client);
    QVERIFY(WriteFile(local, QByteArray(5000, 'a')));
    client.Put(local, QStringLiteral("same.txt"));
    QVERIFY(WriteFile(local, "short"));
    // The second upload is shorter. Unless the store truncates the file, the result would be
    // "short" followed by the rest of the 5000 a's.
    client.Put(local, QStringLiteral("same.txt"));
    QCOMPARE(ReadFile(root(QStringLiteral("same.txt"))), QByteArray("short"));
}

void TestFtpClient::putRefused()
{
    const QString local = FLocal.filePath(QStringLiteral("refused.txt"));
    QVERIFY(WriteFile(local, "x"));
    TFtpClient client;
    connectClient(client);
    // A folder of that name is there: the server refuses the store.
    const QString message = FailureOf([&] { client.Put(local, QStringLiteral("pages")); });
    QVERIFY2(message.startsWith(QStringLiteral("550 ")), qPrintable(message));
    QVERIFY(client.Connected());
    // The refused store leaves the session open in /.
    QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/"));
}

void TestFtpClient::putMissingLocalFile()
{
    TFtpClient client;
    connectClient(client);
    const QString missing = FLocal.filePath(QStringLiteral("missing.txt"));
    // A local file that cannot be opened fails with EFOpenError. The session stays open, and no
    // remote file of that name is left behind.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, client.Put(missing, QStringLiteral("missing.txt")));
    QVERIFY(client.Connected());
    QCOMPARE(client.RetrieveCurrentDir(), QByteArray("/"));
    QVERIFY(!QFile::exists(root(QStringLiteral("missing.txt"))));
}

void TestFtpClient::notConnected()
{
    TFtpClient client;
    // Every call on a client that never connected throws this same "not connected" message.
    const QString expected = QStringLiteral("FTPサーバーに接続していません。");
    QCOMPARE(FailureOf([&] { client.RetrieveCurrentDir(); }), expected);
    QCOMPARE(FailureOf([&] { client.ChangeDir(QStringLiteral("/")); }), expected);
    QCOMPARE(FailureOf([&] { client.ChangeDirUp(); }), expected);
    QCOMPARE(FailureOf([&] { client.List(); }), expected);
    QCOMPARE(FailureOf([&] { client.Put(QStringLiteral("x"), QStringLiteral("x")); }), expected);
    // Disconnect on an unconnected client has to return without throwing.
    client.Disconnect();
}

void TestFtpClient::serverEndsTheSession_data()
{
    QTest::addColumn<bool>("idle");   // else the server stops

    QTest::newRow("idle time-out") << true;
    QTest::newRow("server stopped") << false;
}

void TestFtpClient::serverEndsTheSession()
{
    QFETCH_GLOBAL(FtpTestServer::Kind, server);
    QFETCH(bool, idle);
    // A server of its own, separate from the shared one, since this test idles it out or stops it.
    FtpTestServer own(server);
    if (idle)
        // Long enough that a login on a loaded machine is not cut short, short enough to wait for.
        own.SetIdleTimeout(3);
    QString error;
    QVERIFY2(own.Start(&error), qPrintable(error));
    const quint16 port = own.Port();

    TFtpClient client;
    QStringList status;
    connect(&client, &TFtpClient::Status, this, [&](const QString &text) { status << text; });
    PrepareClient(client, port, own.User(), own.Password());
    client.Connect();
    if (idle)
        QTRY_VERIFY_WITH_TIMEOUT(own.OpenSessions() == 0, 20000);
    else
        own.Stop();
    // Marks where the log stands, so the check below only looks at the lines logged after the
    // drop.
    const qsizetype before = status.size();

    // The next command finds the connection closed. The message opens with the closed notice, ends
    // with the advice to reopen the screen, and carries the server's last lines in between.
    const QString message = FailureOf([&] { client.ChangeDir(QStringLiteral("/")); });
    const QString closed = QStringLiteral("FTPサーバー 127.0.0.1 (ポート %1) が接続を切断しました。").arg(port);
    const QString reconnect = QStringLiteral("接続し直すには、この画面を閉じて開き直してください。");
    QStringList lines = message.split(u'\n');
    QCOMPARE(lines.takeFirst(), closed);
    QCOMPARE(lines.takeLast(), reconnect);
    // The server's last words, as it sent them, reach the message and the log.
    if (idle) {
        QCOMPARE(lines.size(), 1);
        // 421 is the FTP code for a server closing the control connection; after an idle time-out
        // it is the only line between.
        QVERIFY2(lines.first().startsWith(QStringLiteral("421 ")), qPrintable(lines.first()));
        QVERIFY(status.mid(before).contains(lines.first()));
    }
    // Once dropped, the client repeats the same message for later calls and reports itself not
    // connected.
    QCOMPARE(FailureOf([&] { client.RetrieveCurrentDir(); }), message);
    QVERIFY(!client.Connected());
}

// Builds a main on QCoreApplication, with no GUI, that runs the suite.
QTEST_GUILESS_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"

// Uploads one large file over the loopback to a local pyftpdlib server, alternately with the
// system's FTP client (TFtpClient, as the upload dialog uses it) and with `curl -T`, and checks
// that the server stored the file's very bytes each time. Our side is timed from connecting to
// the end of the connection, curl from its launch to its exit; each reports its median and best.
// Target: our upload takes at most 1.25 times curl's (at least 80% of its throughput), the
// figure this benchmark has always held the client to.
//
// Usage: ftp_upload [size in MB, default 200] [runs, default 5]

#include "BenchSupport.h"

#include "platform/runtime/Exception.h"
#include "platform/ftpclient/FtpClient.h"
#include "support/FtpTestServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr double Target = 1.25;

bool makeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    for (qint64 written = 0; written < size; written += block.size()) {
        const qint64 n = std::min<qint64>(block.size(), size - written);
        if (file.write(block.constData(), n) != n)
            return false;
        block[0] = char(block[0] + 1);   // no two blocks alike
    }
    return true;
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

// Seconds for one upload with our client.
double uploadOurs(const FtpTestServer &server, const QString &local, const QString &remote)
{
    QElapsedTimer timer;
    timer.start();
    try {
        TFtpClient client;
        client.SetHost(QStringLiteral("127.0.0.1"));
        client.SetPort(server.Port());
        client.SetUsername(server.User());
        client.SetPassword(server.Password());
        client.Connect();
        client.Put(local, remote);
        client.Disconnect();
    } catch (const Exception &e) {
        throw std::runtime_error("our client failed: " + e.Message().toStdString());
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// Seconds for one upload with curl.
double uploadCurl(const QString &curl, const FtpTestServer &server, const QString &local, const QString &remote)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/%2").arg(server.Port()).arg(remote);
    QElapsedTimer timer;
    timer.start();
    process.start(curl, {QStringLiteral("-sS"), QStringLiteral("-T"), local, QStringLiteral("--user"),
                         server.User() + u':' + server.Password(), url});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error("curl failed with exit code " + std::to_string(process.exitCode()));
    return double(timer.nsecsElapsed()) / 1e9;
}

// Checks that the server holds exactly the local file's bytes under `remote`, then removes it.
void checkStored(const FtpTestServer &server, const QString &remote, const QByteArray &digest, const char *who)
{
    const QString path = server.Root() + u'/' + remote;
    const bool same = digestOf(path) == digest;
    QFile::remove(path);
    if (!same)
        throw std::runtime_error(std::string(who) + "'s upload did not store the file's bytes");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 megabytes = args.size() > 1 ? args[1].toLongLong() : 200;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    if (megabytes <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: ftp_upload [size in MB] [runs]\n");
        return 2;
    }
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "curl not found\n");
        return 2;
    }
    QTemporaryDir local;
    const QString file = local.filePath(QStringLiteral("upload.bin"));
    if (!local.isValid() || !makeFile(file, megabytes << 20)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 2;
    }
    const QByteArray digest = digestOf(file);
    FtpTestServer server;
    QString error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "cannot start the FTP server: %s\n", qPrintable(error));
        return 2;
    }

    try {
        const auto [ours, peer] = bench::alternateMeasured(
            runs,
            [&] {
                const double seconds = uploadOurs(server, file, QStringLiteral("ours.bin"));
                checkStored(server, QStringLiteral("ours.bin"), digest, "our client");
                return seconds;
            },
            [&] {
                const double seconds = uploadCurl(curl, server, file, QStringLiteral("curl.bin"));
                checkStored(server, QStringLiteral("curl.bin"), digest, "curl");
                return seconds;
            });
        std::printf("ftp_upload: %lld MB to a local pyftpdlib server, %d runs, bytes checked on the server\n",
                    megabytes, runs);
        bench::printFigures("our client", ours);
        bench::printFigures("curl -T", peer);
        std::printf("  throughput (medians): ours %.1f MB/s, curl %.1f MB/s\n", double(megabytes) / ours.median,
                    double(megabytes) / peer.median);
        return bench::checkRatio("our client / curl -T", ours.median / peer.median, Target) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// Uploads one large file over the loopback to a local pyftpdlib server, alternately with the
// system's FTP client (TFtpClient) and with `curl -T`, and prints the throughput of each and
// their ratio. Each side is timed from connecting to the end of the connection, best of the runs.
//
// Usage: ftp_upload [size in MB, default 200] [runs, default 5]

#include "platform/Exception.h"
#include "platform/FtpClient.h"
#include "support/FtpTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr double TargetRatio = 0.8;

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

// Seconds for one upload with our client; negative on failure.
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
        std::fprintf(stderr, "our client failed: %s\n", qPrintable(e.Message()));
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

// Seconds for one upload with curl; negative on failure.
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
        || process.exitCode() != 0) {
        std::fprintf(stderr, "curl failed (exit code %d)\n", process.exitCode());
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

bool storedWhole(const FtpTestServer &server, const QString &remote, qint64 size)
{
    const QString path = server.Root() + u'/' + remote;
    const bool whole = QFileInfo(path).size() == size;
    QFile::remove(path);
    return whole;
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
    const qint64 size = megabytes << 20;

    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "curl not found\n");
        return 2;
    }
    QTemporaryDir local;
    const QString file = local.filePath(QStringLiteral("upload.bin"));
    if (!local.isValid() || !makeFile(file, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 2;
    }
    FtpTestServer server;
    QString error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "cannot start the FTP server: %s\n", qPrintable(error));
        return 2;
    }

    double bestOurs = std::numeric_limits<double>::max();
    double bestCurl = std::numeric_limits<double>::max();
    for (int run = 1; run <= runs; ++run) {
        const double ours = uploadOurs(server, file, QStringLiteral("ours.bin"));
        if (ours < 0 || !storedWhole(server, QStringLiteral("ours.bin"), size))
            return 1;
        const double viaCurl = uploadCurl(curl, server, file, QStringLiteral("curl.bin"));
        if (viaCurl < 0 || !storedWhole(server, QStringLiteral("curl.bin"), size))
            return 1;
        std::printf("run %d: ours %.3f s, curl %.3f s\n", run, ours, viaCurl);
        bestOurs = std::min(bestOurs, ours);
        bestCurl = std::min(bestCurl, viaCurl);
    }

    const double mb = double(megabytes);
    const double ratio = bestCurl / bestOurs;
    std::printf("ftp_upload %lld MB, best of %d: ours %.1f MB/s, curl %.1f MB/s\n", megabytes, runs,
                mb / bestOurs, mb / bestCurl);
    std::printf("ftp_upload throughput ratio (ours / curl): %.2f (target >= %.1f) %s\n", ratio, TargetRatio,
                ratio >= TargetRatio ? "ok" : "BELOW TARGET");
    return 0;
}

/*
 * Qt Test cases for the special-folder lookup, the file-utility helpers, the temporary file and
 * folder objects and the hourglass cursor guard. All file work happens inside one QTemporaryDir
 * sandbox, created with the test object and checked before the first test. Most tests use their
 * own subfolder, so tests and data rows do not see each other's files. Tests that need a temporary
 * folder set TMPDIR through a ScopedEnv to a folder in the sandbox, so the objects under test
 * create their files there and leftovers can be counted with entries. Each data-driven test has a
 * _data slot that adds named columns and rows, and the matching slot fetches them by those names.
 */
#include "ScopedEnv.h"

#include "common/Tcursorhourglass.h"
#include "common/Tfileutility.h"
#include "common/Tspecialfolder.h"
#include "common/Ttempdir.h"
#include "common/Ttempfile.h"
#include "platform/runtime/Exception.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Exact messages compared with Exception::Message in tempCreationFailures: NoTempFolder when the
// temporary folder is missing, NoTempFile when it exists but nothing can be created in it.
const QString NoTempFolder = QStringLiteral("Cannot get temporary direcotry.");
const QString NoTempFile = QStringLiteral("一時ファイルの作成に失敗しました。");

// A failing QVERIFY or QCOMPARE here returns only from this helper and marks the test failed,
// while the caller goes on with its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the count written with the size catches short writes; the file is closed when the
    // QFile leaves scope.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A marker instead of an empty array keeps a missing file from matching an expected empty
    // content, as in the "empty text" row.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a leftover dot-file still counts; only "." and
    // ".." are left out, so an empty list means an empty folder.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The names temporary files and folders get in the temporary folder.
const QRegularExpression TempName(QStringLiteral("^[A-Za-z0-9]{6}$"));

} // namespace

// Runs as one test object; every private slot is a test, run in declaration order.
class TestFiles : public QObject
{
    Q_OBJECT

private:
    // The sandbox and everything in it is removed when the test object is destroyed.
    QTemporaryDir FSandbox;

    QString sandboxPath(const QString &name) const { return FSandbox.filePath(name); }

    // Points the system's temporary folder at a new, empty folder of the sandbox.
    QString useFreshTempFolder(ScopedEnv &env, const QString &name)
    {
        const QString folder = sandboxPath(name);
        // Each caller passes a distinct name, which is what keeps the folder new and empty.
        QDir().mkpath(folder);
        // The path is converted to the local 8-bit encoding that environment values use.
        env.Set("TMPDIR", QFile::encodeName(folder));
        return folder;
    }

private slots:
    // Runs before any test; every sandboxPath result depends on this folder existing.
    void initTestCase()
    {
        QVERIFY(FSandbox.isValid());
    }

    void toCsidl_data()
    {
        QTest::addColumn<uint>("kind");
        QTest::addColumn<int>("csidl");
        // The row names mark the kinds at both ends of the table and one that maps to zero, so an
        // off-by-one in the lookup fails a row.
        QTest::newRow("first, alternate start-up") << uint(sfAltStartup) << 0x1D;
        QTest::newRow("application data") << uint(sfAppData) << 0x1A;
        QTest::newRow("desktop is zero") << uint(sfDesktop) << 0x00;
        QTest::newRow("personal") << uint(sfPersonal) << 0x05;
        QTest::newRow("last, templates") << uint(sfTemplates) << 0x15;
    }

    void toCsidl()
    {
        QFETCH(uint, kind);
        QFETCH(int, csidl);
        QCOMPARE(TSpecialFolder::ToCsidl(kind), csidl);
    }

    void toCsidlOutsideTable_data()
    {
        QTest::addColumn<uint>("kind");
        // uint(-1) wraps to 0xFFFFFFFF, and 0x80000000 has only the high bit set, which would read
        // as negative if taken as a signed int.
        QTest::newRow("one past the last") << 30u;
        QTest::newRow("negative") << uint(-1);
        QTest::newRow("largest") << 0x80000000u;
    }

    void toCsidlOutsideTable()
    {
        QFETCH(uint, kind);
        // Both entry points must reject the kind with the same message; GetPath gets it cast to
        // TSpecialFolderKind.
        for (const bool viaGetPath : {false, true}) {
            try {
                if (viaGetPath)
                    TSpecialFolder::GetPath(TSpecialFolderKind(kind));
                else
                    TSpecialFolder::ToCsidl(kind);
                // Reached only when the call returned instead of throwing.
                QFAIL("no exception");
            } catch (const Exception &e) {
                QCOMPARE(e.Message(), QStringLiteral("指定されたコードが見つかりません。"));
            }
        }
    }

    void appDataFolder_data()
    {
        QTest::addColumn<QByteArray>("xdgConfigHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("expected");   // relative to the sandbox; "" = no folder

        const QByteArray none;
        QTest::newRow("XDG configuration folder") << QByteArray("/cfg") << QByteArray("/home") << "/cfg";
        QTest::newRow("trailing delimiter dropped") << QByteArray("/cfg/") << QByteArray("/home") << "/cfg";
        QTest::newRow("home's .config without XDG") << none << QByteArray("/home") << "/home/.config";
        QTest::newRow("neither: none, not the root") << none << none << "";
        QTest::newRow("relative XDG: none") << QByteArray("relative/cfg") << QByteArray("/home") << "";
    }

    void appDataFolder()
    {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        // Absolute values are moved under the sandbox root, e.g. "/cfg" becomes "<sandbox>/cfg",
        // so no lookup reaches the real home folder.
        const QByteArray root = QFile::encodeName(FSandbox.path());
        ScopedEnv env;
        // A relative or null value is passed on unchanged, so GetPath sees it exactly as the row
        // gives it.
        env.Set("XDG_CONFIG_HOME", xdgConfigHome.startsWith('/') ? root + xdgConfigHome : xdgConfigHome);
        env.Set("HOME", home.isNull() ? home : root + home);
        // The expected path is rebased the same way; an empty expectation stays empty, meaning
        // GetPath must return an empty string.
        QCOMPARE(TSpecialFolder::GetPath(sfAppData), expected.isEmpty() ? expected : FSandbox.path() + expected);
    }

    void makeDoubleNulList_data()
    {
        QTest::addColumn<QStringList>("paths");       // relative to the sandbox folder "del"
        QTest::addColumn<QStringList>("taken");

        QTest::newRow("nothing exists") << QStringList{"missing", "missing2"} << QStringList{};
        QTest::newRow("folder loses its trailing delimiter") << QStringList{"folder/"} << QStringList{"folder"};
        QTest::newRow("missing paths left out, order kept")
            << QStringList{"file", "missing", "folder//", "missing2", "other"}
            << QStringList{"file", "folder", "other"};
        QTest::newRow("empty path left out") << QStringList{"", "file"} << QStringList{"file"};
    }

    void makeDoubleNulList()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, taken);
        // The base ends with a delimiter so names append directly; the folder and files are made
        // again for every row, and mkpath and writeFile allow that.
        const QString base = sandboxPath("del/");
        QDir().mkpath(base + "folder");
        writeFile(base + "file", "x");
        writeFile(base + "other", "y");

        QStringList absolute;
        for (const QString &path : paths)
            absolute << (path.isEmpty() ? path : base + path);
        QString expected;
        for (const QString &path : taken)
            expected += base + path + QChar(u'\0');

        // Starting at -1 shows that MakeDoubleNulList really writes the length.
        int32_t length = -1;
        QCOMPARE(TFileUtility::MakeDoubleNulList(absolute, length), expected);
        QCOMPARE(length, int32_t(expected.size()));
    }

    void deleteFiles()
    {
        const QString base = sandboxPath("delete/");
        QDir().mkpath(base + "folder/inner");
        writeFile(base + "folder/inner/deep", "d");
        writeFile(base + "file", "f");
        writeFile(base + "keep", "k");

        // The call must still report success when one path is missing, and the folder given with a
        // trailing delimiter goes with its nested content.
        QVERIFY(TFileUtility::DeleteFiles({base + "file", base + "missing", base + "folder/"}, false));
        QCOMPARE(entries(base), QStringList{"keep"});

        QVERIFY(TFileUtility::DeleteFileOrFolder(base + "keep", false));
        QVERIFY(entries(base).isEmpty());
    }

    // A link is removed itself: what it points to belongs to someone else.
    void deleteLinkLeavesTarget_data()
    {
        QTest::addColumn<bool>("toFolder");
        QTest::newRow("link to a folder") << true;
        QTest::newRow("link to a file") << false;
    }

    void deleteLinkLeavesTarget()
    {
        QFETCH(bool, toFolder);
        const QString base = sandboxPath(toFolder ? "links-folder/" : "links-file/");
        QDir().mkpath(base + "target");
        writeFile(base + "target/precious", "p");
        const QString target = toFolder ? base + "target" : base + "target/precious";
        // On Unix this makes a symbolic link to the absolute target path.
        QVERIFY(QFile::link(target, base + "link"));

        QVERIFY(TFileUtility::DeleteFileOrFolder(base + "link", false));
        // isSymLink looks at the link itself, so a link left behind would be caught even when its
        // target is gone.
        QVERIFY(!QFileInfo(base + "link").isSymLink());
        QCOMPARE(readFile(base + "target/precious"), QByteArray("p"));
    }

    void getFileSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::newRow("missing") << "missing" << qint64(0);
        QTest::newRow("empty file") << "empty" << qint64(0);
        QTest::newRow("small file") << "small" << qint64(3);
        QTest::newRow("folder") << "folder" << qint64(0);
        // 0x140000001 is 5368709121 bytes, past 4 GiB; a size kept in 32 bits would come out as
        // 0x40000001.
        QTest::newRow("beyond 4 GB") << "large" << qint64(0x140000001);
    }

    void getFileSize()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        const QString base = sandboxPath("sizes/");
        // The files are made only for the first row; later rows reuse them.
        if (!QFileInfo::exists(base)) {
            QDir().mkpath(base + "folder");
            writeFile(base + "empty", "");
            writeFile(base + "small", "abc");
            QFile large(base + "large");   // sparse: takes no room on disk
            QVERIFY(large.open(QIODevice::WriteOnly));
            // resize extends the file to the full length without writing any data.
            QVERIFY(large.resize(0x140000001));
        }
        QCOMPARE(TFileUtility::GetFileSize(base + name), int64_t(size));
    }

    void saveStringToFile_data()
    {
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        // The expected bytes are compared with the whole file, so anything written before the text
        // fails the row.
        QTest::newRow("UTF-8 without signature") << 65001u << QString::fromUtf8("a\u00e9日本") << QByteArray("a\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC");
        QTest::newRow("Shift_JIS") << 932u << QString::fromUtf8("日本語ｶﾅ") << QByteArray("\x93\xFA\x96\x7B\x8C\xEA\xB6\xC5");
        QTest::newRow("EUC-JP") << 20932u << QString::fromUtf8("日本語") << QByteArray("\xC6\xFC\xCB\xDC\xB8\xEC");
        // A character the code page cannot hold is written as a single "?".
        QTest::newRow("unmappable becomes ?") << 932u << QString::fromUtf8("a한b") << QByteArray("a?b");
        // Line endings pass through unchanged.
        QTest::newRow("CR LF kept") << 65001u << QString("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("empty text") << 65001u << QString() << QByteArray();
    }

    void saveStringToFile()
    {
        QFETCH(uint, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Every row writes to the same path, so each row first puts 100 bytes of "z" there.
        const QString path = sandboxPath("saved.html");
        // A longer file of the same name is replaced whole, not partly overwritten.
        writeFile(path, QByteArray(100, 'z'));
        TFileUtility::SaveStringToFile(path, text, codePage);
        QCOMPARE(readFile(path), bytes);
    }

    void saveStringToFileFailures()
    {
        const QString inMissingFolder = sandboxPath("no-such-folder/page.html");
        // A failed create must leave no file behind.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, TFileUtility::SaveStringToFile(inMissingFolder, "x", 65001));
        QVERIFY(!QFileInfo::exists(inMissingFolder));

        const QString unknownPage = sandboxPath("unknown-code-page.html");
        writeFile(unknownPage, "old");
        // The old content must survive, so an unknown code page has to be refused before the file
        // is opened for writing.
        QVERIFY_THROWS_EXCEPTION(Exception, TFileUtility::SaveStringToFile(unknownPage, "x", 1252));
        QCOMPARE(readFile(unknownPage), QByteArray("old"));
    }

    void createTempFileName()
    {
        const QString folder = sandboxPath("named");
        QDir().mkpath(folder);
        // Only the first three characters of the prefix appear in the name, followed by six
        // letters or digits.
        const QString first = TFileUtility::CreateTempFileName(folder, "pageprefix");
        // The second call must pick another name, because the first file already exists.
        const QString second = TFileUtility::CreateTempFileName(folder, "pageprefix");
        QVERIFY(first != second);
        for (const QString &path : {first, second}) {
            const QFileInfo info(path);
            QCOMPARE(info.absolutePath(), folder);
            QVERIFY(info.fileName().startsWith("pag"));
            QVERIFY(TempName.match(info.fileName().mid(3)).hasMatch());
            QVERIFY(info.isFile());
            QCOMPARE(info.size(), 0);
            // Masking the group and other read bits must leave nothing set.
            QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
    }

    void tempFileLifetime_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("no extension") << QString();
        QTest::newRow("extension") << QString(".html");
    }

    void tempFileLifetime()
    {
        QFETCH(QString, extension);
        ScopedEnv env;
        // The extension is part of the folder name, so the two rows get separate folders.
        const QString temp = useFreshTempFolder(env, "tempfile" + extension);
        QString name;
        {
            TTempFile file(extension);
            name = file.GetFileName();
            const QFileInfo info(name);
            QCOMPARE(info.absolutePath(), temp);
            QVERIFY(info.isFile());
            QCOMPARE(info.size(), 0);
            // chopped strips the extension before the pattern check, e.g. "Ab3xYz.html" becomes
            // "Ab3xYz"; with no extension nothing is chopped.
            QVERIFY(TempName.match(info.fileName().chopped(extension.size())).hasMatch());
            QVERIFY(info.fileName().endsWith(extension));
            // The preview writes its page over the file; the new file is still the object's.
            TFileUtility::SaveStringToFile(name, "<html>", 65001);
        }
        // The destructor still removes the file even though SaveStringToFile replaced it.
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(entries(temp).isEmpty());
    }

    void tempDirLifetime()
    {
        ScopedEnv env;
        const QString temp = useFreshTempFolder(env, "tempdirs");
        // Held in unique_ptr so each object can be destroyed at a chosen point with reset.
        auto first = std::make_unique<TTempDir>();
        auto second = std::make_unique<TTempDir>();
        QVERIFY(first->GetPath() != second->GetPath());
        for (const TTempDir *dir : {first.get(), second.get()}) {
            const QString path = dir->GetPath();
            QVERIFY(path.endsWith(u'/'));
            // The trailing delimiter is chopped, because QFileInfo of a path ending in "/" has an
            // empty file name.
            QCOMPARE(QFileInfo(path.chopped(1)).absolutePath(), temp);
            QVERIFY(TempName.match(QFileInfo(path.chopped(1)).fileName()).hasMatch());
            QVERIFY(entries(path).isEmpty());
            QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }

        const QString firstPath = first->GetPath();
        QDir().mkpath(firstPath + "sub");
        writeFile(firstPath + "sub/picture.png", "png");
        writeFile(firstPath + "page.html", "html");
        // Destroying the first object removes its folder with nested content, while the second
        // folder must stay.
        first.reset();
        QVERIFY(!QFileInfo::exists(firstPath));
        QVERIFY(QFileInfo(second->GetPath()).isDir());
        second.reset();
        QVERIFY(entries(temp).isEmpty());
    }

    // A folder that was swapped for a link is not followed when the object cleans up.
    void tempDirLeavesWhatItDidNotMake()
    {
        ScopedEnv env;
        useFreshTempFolder(env, "tempdir-swapped");
        const QString outside = sandboxPath("outside");
        QDir().mkpath(outside);
        writeFile(outside + "/precious", "p");
        {
            TTempDir dir;
            const QString path = dir.GetPath().chopped(1);
            // The folder is replaced by a link of the same name pointing outside.
            QVERIFY(QDir(path).removeRecursively());
            QVERIFY(QFile::link(outside, path));
        }
        QCOMPARE(readFile(outside + "/precious"), QByteArray("p"));
    }

    void tempCreationFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("temporary folder missing") << "missing" << NoTempFolder;
        QTest::newRow("temporary folder is a file") << "file" << NoTempFile;
        QTest::newRow("temporary folder read-only") << "read-only" << NoTempFile;
    }

    void tempCreationFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        // The superuser ignores permission bits, so the read-only row could never fail.
        if (setup == "read-only" && geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");

        const QString base = sandboxPath("failing-" + setup);
        QDir().mkpath(base);
        // The temporary folder sits under its own base, so anything created beside it shows up in
        // entries(base).
        const QString temp = base + "/tmp";
        if (setup == "file")
            writeFile(temp, "not a folder");
        if (setup == "read-only") {
            QDir().mkpath(temp);
            // Owner read and execute only, no write permission.
            QFile::setPermissions(temp, QFile::ReadOwner | QFile::ExeOwner);
        }
        const QStringList before = entries(base);
        ScopedEnv env;
        env.Set("TMPDIR", QFile::encodeName(temp));

        // Every way of making a temporary object must throw with the same message for a given
        // setup.
        const std::function<void()> makers[] = {
            [] { TTempFile file; },
            [] { TTempFile file(".html"); },
            [] { TTempDir dir; },
            [] { TFileUtility::CreateTempFile(); },
        };
        for (const auto &make : makers) {
            try {
                make();
                QFAIL("no exception");
            } catch (const Exception &e) {
                QCOMPARE(e.Message(), message);
            }
        }
        // No stray file or folder may appear beside the temporary folder.
        QCOMPARE(entries(base), before);
        if (setup == "read-only") {
            QVERIFY(entries(temp).isEmpty());
            // Write permission is given back so the sandbox can be removed later.
            QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    void cursorNesting()
    {
        // A cross cursor is pushed first, so the test can tell "back to the previous cursor" from
        // "all override cursors cleared".
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        {
            TCursorHourGlass outer;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                TCursorHourGlass inner;
                QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            }
            // The inner guard undid only its own push; the outer wait cursor is still in effect.
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        // Popping our own push empties the stack, which shows each guard popped exactly what it
        // pushed.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void cursorRestoredWhenHandlerThrows()
    {
        try {
            TCursorHourGlass busy;
            // The guard's destructor runs while the exception unwinds the stack, so the cursor
            // must be restored.
            throw Exception("failed");
        } catch (const Exception &) {
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

// Creates the application object that the override-cursor tests need and runs every test slot.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"

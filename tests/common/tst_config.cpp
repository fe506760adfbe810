/*
 * Tests the settings classes: history order, trimming and case rules, INI parsing of damaged
 * values, merging saves, file and folder failures, the file name under the configuration home, and
 * both settings dialogs. XDG_CONFIG_HOME points into a temporary folder for the whole run, and
 * cleanup removes that configuration folder after each test, so each test starts without a
 * settings file. Each data-driven test pairs a _data function of rows with a test that fetches the
 * columns by name.
 */
#include "ScopedEnv.h"

#include "common/Tconfig.h"
#include "common/UnitFormConfigGenera.h"
#include "common/UnitFormWriterConfigGenera.h"
#include "platform/runtime/Exception.h"
#include "platform/text/MemIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// stem + from, ... stem + to, counting up or down.
QStringList numbered(const QString &stem, int from, int to)
{
    QStringList list;
    const int step = from <= to ? 1 : -1;
    // Stopping at to + step includes `to` in either direction: numbered("/p/", 3, 1) gives /p/3,
    // /p/2, /p/1.
    for (int i = from; i != to + step; i += step)
        list << stem + QString::number(i);
    return list;
}

QStringList entriesOf(const TConfig::THistoryList &history)
{
    QStringList list;
    // Collects entries through Get rather than GetStrings, so both accessors are exercised.
    for (int32_t i = 0; i < history.Count(); ++i)
        list << history.Get(i);
    return list;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failure here returns from the helper only; Qt Test still marks the calling test as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker that no content written in these tests equals.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Passed as the ReadString default, so an absent key can be told apart from an empty value.
const QString Missing = QStringLiteral("<missing>");

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every file the tests make is removed when the run ends.
    QTemporaryDir FSandbox;
    ScopedEnv FEnv;
    QString FIniFileName;   // where the settings of this program must live

private slots:
    void initTestCase()
    {
        QVERIFY(FSandbox.isValid());
        // The settings location is redirected before any settings object is made; the expected
        // file name below follows from it.
        FEnv.Set("XDG_CONFIG_HOME", QFile::encodeName(FSandbox.filePath("config")));
        FIniFileName = FSandbox.filePath("config/Quillbay/common_tst_config.INI");
    }

    void cleanup()
    {
        // Only the configuration folder goes, so files made in the sandbox root by lastFile stay
        // between rows.
        QDir(FSandbox.filePath("config")).removeRecursively();
    }

    void iniFileName()
    {
        // Both settings classes name the same file.
        QCOMPARE(TProducerConfig().GetIniFileName(), FIniFileName);
        QCOMPARE(TWriterConfig().GetIniFileName(), FIniFileName);
    }

    void historyAdd_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("new path on top") << QStringList{"/p/a", "/p/b"} << "/p/c" << QStringList{"/p/c", "/p/a", "/p/b"};
        // Ten entries are the limit: the eleventh pushes out the oldest, /p/0.
        QTest::newRow("eleventh drops the oldest") << numbered("/p/", 9, 0) << "/p/10" << numbered("/p/", 10, 1);
        // Paths match ignoring case, and the entry moved to the top takes the spelling just added.
        QTest::newRow("other case moves to top, new spelling")
            << QStringList{"/p/One", "/p/Two", "/p/Three"} << "/P/TWO" << QStringList{"/P/TWO", "/p/One", "/p/Three"};
        // A path already present moves up and no entry is lost, even at the limit.
        QTest::newRow("re-adding at ten does not drop") << numbered("/p/", 10, 1) << "/p/5"
            << (QStringList{"/p/5"} + numbered("/p/", 10, 6) + numbered("/p/", 4, 1));
        // AddStrings keeps all fifteen; the next Add trims to ten, dropping /p/6 down to /p/1.
        QTest::newRow("fifteen loaded trimmed to ten") << numbered("/p/", 15, 1) << "/new"
            << (QStringList{"/new"} + numbered("/p/", 15, 7));
        QTest::newRow("non-ASCII letters ignore case") << QStringList{"/p/Émile", "/p/x"} << "/p/émile"
            << QStringList{"/p/émile", "/p/x"};
    }

    void historyAdd()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, added);
        QFETCH(QStringList, after);
        TConfig::THistoryList history;
        history.AddStrings(before);
        // The list must hold the row's starting entries unchanged before the Add under test.
        QCOMPARE(entriesOf(history), before);
        history.Add(added);
        QCOMPARE(entriesOf(history), after);
    }

    void historyRemove_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("after");
        // Remove matches ignoring case too; a path not present leaves the list as it was.
        QTest::newRow("other case") << "/P/ONE" << QStringList{"/p/Two", "/p/three"};
        QTest::newRow("not present") << "/p/four" << QStringList{"/p/One", "/p/Two", "/p/three"};
    }

    void historyRemove()
    {
        QFETCH(QString, removed);
        QFETCH(QStringList, after);
        TConfig::THistoryList history;
        history.AddStrings({"/p/One", "/p/Two", "/p/three"});
        history.Remove(removed);
        QCOMPARE(history.GetStrings(), after);
    }

    void historyIndexOutsideList()
    {
        TConfig::THistoryList history;
        history.Add("/p/a");
        // Get and Delete both throw Exception for an index outside 0 .. Count - 1, while index 0
        // still deletes.
        QVERIFY_THROWS_EXCEPTION(Exception, history.Get(1));
        QVERIFY_THROWS_EXCEPTION(Exception, history.Get(-1));
        QVERIFY_THROWS_EXCEPTION(Exception, history.Delete(1));
        history.Delete(0);
        QCOMPARE(history.Count(), 0);
    }

    void lastFile_data()
    {
        QTest::addColumn<QString>("latest");   // "" = empty history
        QTest::addColumn<bool>("found");
        QTest::newRow("existing file") << "project.swp" << true;
        QTest::newRow("deleted file") << "gone.swp" << false;
        QTest::newRow("a folder is no project") << "folder" << false;
        QTest::newRow("empty history") << "" << false;
    }

    void lastFile()
    {
        QFETCH(QString, latest);
        QFETCH(bool, found);
        writeFile(FSandbox.filePath("project.swp"), "[PROJECT]");
        QDir().mkpath(FSandbox.filePath("folder"));
        TConfig::THistoryList history;
        // older.swp is added before it exists and created afterwards, so Add accepts missing
        // paths.
        history.Add(FSandbox.filePath("older.swp"));
        writeFile(FSandbox.filePath("older.swp"), "[PROJECT]");
        const QString path = FSandbox.filePath(latest);
        if (!latest.isEmpty())
            history.Add(path);
        else
            history.Clear();

        // Only the most recent entry is tried: a missing or folder entry gives an empty path
        // although older.swp exists, and the count check shows no entry was removed.
        QCOMPARE(history.GetLastFile(), found ? path : QString());
        QCOMPARE(history.Count(), latest.isEmpty() ? 0 : 2);
    }

    void loadHistory_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("loaded");

        // Keys 0 .. 14 hold /p/15 down to /p/1, so the expected list follows key order.
        QString fifteen = "[HISTORY]\nCount=15\n";
        for (int i = 0; i < 15; ++i)
            fifteen += QString("%1=/p/%2\n").arg(i).arg(15 - i);
        // All fifteen load; the limit of ten applies only when adding.
        QTest::newRow("fifteen entries all load") << fifteen << numbered("/p/", 15, 1);
        QTest::newRow("duplicate ignoring case loads once, first place")
            << "[HISTORY]\nCount=4\n0=/p/A\n1=/p/b\n2=/P/a\n3=/p/c" << QStringList{"/p/A", "/p/b", "/p/c"};
        // A value of spaces counts as empty, so key 2 is skipped like key 1.
        QTest::newRow("empty values skipped, later ones close up")
            << "[HISTORY]\nCount=4\n0=/p/a\n1=\n2=   \n3=/p/d" << QStringList{"/p/a", "/p/d"};
        QTest::newRow("count beyond the keys") << "[HISTORY]\nCount=5\n0=/p/a\n3=/p/d" << QStringList{"/p/a", "/p/d"};
        QTest::newRow("keys beyond count ignored") << "[HISTORY]\nCount=1\n0=/p/a\n1=/p/b" << QStringList{"/p/a"};
        // With Count at the largest int32 the last index is 2147483646, so that key loads and
        // 2147483647 does not; entries come in index order, /p/a before /p/z.
        QTest::newRow("largest count loads at once")
            << "[HISTORY]\nCount=2147483647\n2147483646=/p/z\n0=/p/a\n2147483647=/p/out" << QStringList{"/p/a", "/p/z"};
        // One past the int32 range counts as no count at all rather than being clamped.
        QTest::newRow("count out of range reads nothing") << "[HISTORY]\nCount=2147483648\n0=/p/a" << QStringList{};
        QTest::newRow("negative count") << "[HISTORY]\nCount=-3\n0=/p/a" << QStringList{};
        QTest::newRow("count not a number") << "[HISTORY]\nCount=ten\n0=/p/a" << QStringList{};
        QTest::newRow("no count") << "[HISTORY]\n0=/p/a" << QStringList{};
        // Only the plain decimal spelling names an entry: "07" and "+8" are other keys, while "7"
        // is entry 7.
        QTest::newRow("leading zero is another key")
            << "[HISTORY]\nCount=10\n07=/p/x\n7=/p/y\n+8=/p/z" << QStringList{"/p/y"};
        // Section and key names match ignoring case, and spaces around keys and values are
        // dropped.
        QTest::newRow("names ignore case, values trimmed") << "[history]\ncount=2\n 0 =  /p/a  \n1=/p/b" << QStringList{"/p/a", "/p/b"};
        // With a section repeated, only the last one's Count and keys apply; key 5 of the first is
        // lost.
        QTest::newRow("last of repeated sections counts")
            << "[HISTORY]\nCount=9\n5=/p/early\n[OTHER]\n1=/p/other\n[HISTORY]\nCount=6\n0=/p/a" << QStringList{"/p/a"};
        // A section header without its closing bracket does not open HISTORY, so nothing loads.
        QTest::newRow("garbage") << QString::fromLatin1("\x01\x02garbage\n==\n[[\n[HISTORY\nCount=1\n0=/p/a") << QStringList{};
    }

    void loadHistory()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, loaded);
        TMemIniFile ini;
        ini.SetText(text);
        TConfig config;
        // An entry made before loading shows that LoadFromIni replaces the history rather than
        // adding to it.
        config.History.Add("/p/before-loading");
        config.LoadFromIni(ini);
        QCOMPARE(config.History.GetStrings(), loaded);
    }

    void loadOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("saveWindowState");
        QTest::addColumn<QList<int>>("bounds");
        QTest::addColumn<bool>("openLastProject");

        // Bounds keep these values whenever they are not read, which shows the load leaves them
        // alone.
        const QList<int> kept{-1, -2, -3, -4};   // what the object held before loading
        QTest::newRow("bounds read with the flag")
            << "[WINDOW]\nIsSaveWindowState=1\nX=10\nY=-20\nWidth=800\nHeight=600\n[OPENPROJECT]\nIsOpenLastProject=1"
            << true << QList<int>{10, -20, 800, 600} << true;
        // Any non-zero integer is true; bounds keys left out of a section that is read come back
        // as 0.
        QTest::newRow("any non-zero is true") << "[WINDOW]\nIsSaveWindowState=2\nX=1\n[OPENPROJECT]\nIsOpenLastProject=-1"
            << true << QList<int>{1, 0, 0, 0} << true;
        QTest::newRow("bounds not read without the flag")
            << "[WINDOW]\nIsSaveWindowState=0\nX=10\nY=20\nWidth=800\nHeight=600" << false << kept << false;
        // With no keys at all both flags become false while the bounds are untouched.
        QTest::newRow("empty file: defaults") << "" << false << kept << false;
        // Text such as "yes" or "true" is no number, so both flags read as false.
        QTest::newRow("malformed values: defaults")
            << "[WINDOW]\nIsSaveWindowState=yes\nX=10\n[OPENPROJECT]\nIsOpenLastProject=true" << false << kept << false;
        // Each bound that is no int32 (a word, a value past the range, a fraction) reads as 0,
        // while the good one beside them still loads.
        QTest::newRow("malformed bounds: 0") << "[WINDOW]\nIsSaveWindowState=1\nX=ten\nY=99999999999\nWidth=1.5\nHeight=7"
            << true << QList<int>{0, 0, 0, 7} << false;
    }

    void loadOptions()
    {
        QFETCH(QString, text);
        QFETCH(bool, saveWindowState);
        QFETCH(QList<int>, bounds);
        QFETCH(bool, openLastProject);
        TMemIniFile ini;
        ini.SetText(text);
        TConfig config;
        // Start values opposite to the defaults, so each row shows which fields the load wrote.
        config.IsSaveWindowState = config.IsOpenLastProject = true;
        config.X = -1, config.Y = -2, config.Width = -3, config.Height = -4;
        config.LoadFromIni(ini);
        QCOMPARE(config.IsSaveWindowState, saveWindowState);
        QCOMPARE((QList<int>{config.X, config.Y, config.Width, config.Height}), bounds);
        QCOMPARE(config.IsOpenLastProject, openLastProject);
    }

    void saveToIni_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("saveWindowState");
        QTest::addColumn<QStringList>("windowKeys");   // X, Y, Width, Height as the INI holds them

        const QString older = "[WINDOW]\nX=7\nY=8\nWidth=9\nHeight=10\n";
        QTest::newRow("bounds written with the flag") << QString() << true << QStringList{"1", "-2", "300", "400"};
        // Without the flag the bounds keys are not written, so a fresh INI has none and an older
        // one keeps its values.
        QTest::newRow("no bounds without the flag") << QString() << false << QStringList{Missing, Missing, Missing, Missing};
        QTest::newRow("older bounds stay without the flag") << older << false << QStringList{"7", "8", "9", "10"};
        QTest::newRow("older bounds replaced with the flag") << older << true << QStringList{"1", "-2", "300", "400"};
    }

    void saveToIni()
    {
        QFETCH(QString, before);
        QFETCH(bool, saveWindowState);
        QFETCH(QStringList, windowKeys);
        TMemIniFile ini;
        ini.SetText(before);
        TConfig config;
        config.History.Add("/p/old");
        config.History.Add("/p/new");
        config.IsSaveWindowState = saveWindowState;
        config.X = 1, config.Y = -2, config.Width = 300, config.Height = 400;
        config.IsOpenLastProject = true;
        config.SaveToIni(ini);

        // History is written most recent first: key 0 holds the last path added.
        QCOMPARE(ini.ReadString("HISTORY", "Count", Missing), QString("2"));
        QCOMPARE(ini.ReadString("HISTORY", "0", Missing), QString("/p/new"));
        QCOMPARE(ini.ReadString("HISTORY", "1", Missing), QString("/p/old"));
        QCOMPARE(ini.ReadString("WINDOW", "IsSaveWindowState", Missing), QString(saveWindowState ? "1" : "0"));
        QStringList keys;
        for (const char *key : {"X", "Y", "Width", "Height"})
            keys << ini.ReadString("WINDOW", key, Missing);
        QCOMPARE(keys, windowKeys);
        QCOMPARE(ini.ReadString("OPENPROJECT", "IsOpenLastProject", Missing), QString("1"));

        // What was written reads back the same.
        TConfig loaded;
        loaded.LoadFromIni(ini);
        QCOMPARE(loaded.History.GetStrings(), config.History.GetStrings());
        QCOMPARE(loaded.IsSaveWindowState, saveWindowState);
        QCOMPARE(loaded.IsOpenLastProject, true);
        // Bounds are only compared with the flag, since without it they are neither written nor
        // read.
        if (saveWindowState)
            QCOMPARE((QList<int>{loaded.X, loaded.Y, loaded.Width, loaded.Height}), (QList<int>{1, -2, 300, 400}));
    }

    // A file name may hold a line break, which no INI value can: that entry is left out and
    // the rest of the settings are written.
    void historyPathWithALineBreakIsLeftOut()
    {
        TConfig config;
        config.History.Add("/p/old");
        config.History.Add("/p/two\nlines.qb");
        config.History.Add("/p/new");
        config.IsOpenLastProject = true;
        config.SaveToFile();

        TConfig loaded;
        loaded.LoadFromFile();
        // The entry with the line break is gone, and the entries around it keep their order.
        QCOMPARE(loaded.History.GetStrings(), (QStringList{"/p/new", "/p/old"}));
        // The settings after the history are still written, so the save did not stop at the bad
        // entry.
        QVERIFY(loaded.IsOpenLastProject);
    }

    // The exit's save writes into what the file already holds and makes the folder.
    void saveToFileMerges()
    {
        // The settings folder does not exist yet, so the first save has to create it.
        QVERIFY(!QFileInfo::exists(QFileInfo(FIniFileName).path()));
        {
            TWriterConfig first;
            for (const QString &path : numbered("/p/", 1, 3))
                first.History.Add(path);
            first.IsSaveWindowState = true;
            first.X = 5;
            first.SaveToFile();
        }
        // Keys the settings know nothing of are added by hand, in a section of their own and
        // inside WINDOW.
        TMemIniFile edited(FIniFileName);
        edited.WriteString("OTHER", "Foo", "bar");
        edited.WriteString("WINDOW", "Unknown", "u");
        edited.UpdateFile();

        TWriterConfig second;
        second.LoadFromFile();
        QCOMPARE(second.History.GetStrings(), numbered("/p/", 3, 1));
        QCOMPARE(second.X, 5);
        second.History.Clear();
        second.History.Add("/p/only");
        // With the flag off the second save writes no bounds, so X=77 must not reach the file.
        second.IsSaveWindowState = false;
        second.X = 77;
        second.SaveToFile();

        const TMemIniFile saved(FIniFileName);
        QCOMPARE(saved.ReadString("HISTORY", "Count", Missing), QString("1"));
        QCOMPARE(saved.ReadString("HISTORY", "0", Missing), QString("/p/only"));
        // Count is 1, but key 2 from the three-entry save is still in the file: the save
        // overwrites keys and leaves the others.
        QCOMPARE(saved.ReadString("HISTORY", "2", Missing), QString("/p/1"));
        // X keeps 5 from the first save, since the second wrote no bounds.
        QCOMPARE(saved.ReadString("WINDOW", "X", Missing), QString("5"));
        QCOMPARE(saved.ReadString("WINDOW", "Unknown", Missing), QString("u"));
        QCOMPARE(saved.ReadString("OTHER", "Foo", Missing), QString("bar"));

        TWriterConfig third;
        third.LoadFromFile();
        // The leftover key 2 lies beyond Count, so loading ignores it.
        QCOMPARE(third.History.GetStrings(), QStringList{"/p/only"});
        // The flag was saved off, so X is not read and stays at its default of 0.
        QCOMPARE(third.X, 0);
    }

    void loadFromMissingOrBrokenFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no file") << "none";
        QTest::newRow("binary garbage") << "garbage";
        QTest::newRow("settings path is a folder") << "folder";
    }

    void loadFromMissingOrBrokenFile()
    {
        QFETCH(QString, setup);
        QDir().mkpath(QFileInfo(FIniFileName).path());
        if (setup == "garbage") {
            QByteArray bytes;
            // 4096 bytes that form no INI text.
            for (int i = 0; i < 4096; ++i)
                bytes += char((i * 7919) % 256);
            writeFile(FIniFileName, bytes);
        } else if (setup == "folder") {
            QDir().mkpath(FIniFileName);
        }
        TProducerConfig config;
        config.LoadFromFile();
        // Each case gives the defaults: empty history, both flags off, all bounds 0.
        QCOMPARE(config.History.Count(), 0);
        QCOMPARE(config.IsSaveWindowState, false);
        QCOMPARE(config.IsOpenLastProject, false);
        QCOMPARE((QList<int>{config.X, config.Y, config.Width, config.Height}), (QList<int>{0, 0, 0, 0}));
        if (setup == "none")
            QVERIFY(!QFileInfo::exists(FIniFileName));   // reading creates nothing
    }

    void saveWhenFolderCannotBeMade()
    {
        // A file where the settings folder should be: the save is skipped without a word.
        QDir().mkpath(FSandbox.filePath("config"));
        writeFile(FSandbox.filePath("config/Quillbay"), "in the way");
        TProducerConfig config;
        config.History.Add("/p/a");
        config.SaveToFile();
        // The file in the way keeps its content.
        QCOMPARE(readFile(FSandbox.filePath("config/Quillbay")), QByteArray("in the way"));
    }

    void saveOverFolderRaises()
    {
        // The settings path itself is a folder, so the settings folder exists and the save goes on
        // until it fails opening the file.
        QDir().mkpath(FIniFileName);
        TProducerConfig config;
        QVERIFY_THROWS_EXCEPTION(EFOpenError, config.SaveToFile());
        // The folder survives the failed save.
        QVERIFY(QFileInfo(FIniFileName).isDir());
    }

    // Without a configuration folder nothing is read or written anywhere, least of all
    // in a folder below the root.
    void noConfigFolder()
    {
        ScopedEnv env;
        // A null value clears each variable; this local ScopedEnv restores both when the test
        // ends.
        env.Set("XDG_CONFIG_HOME", QByteArray());
        env.Set("HOME", QByteArray());
        TProducerConfig config;
        // Without either variable there is no settings file name at all.
        QCOMPARE(config.GetIniFileName(), QString());
        config.History.Add("/p/a");
        config.SaveToFile();
        config.LoadFromFile();
        // The history in memory survives, since loading from no file leaves it alone.
        QCOMPARE(config.History.GetStrings(), QStringList{"/p/a"});
        // The root, a folder below it and the working folder are each checked for a stray settings
        // folder.
        for (const char *path : {"/Quillbay", "/.config/Quillbay", "Quillbay"})
            QVERIFY2(!QFileInfo::exists(path), path);
    }

    void dialog_data()
    {
        QTest::addColumn<bool>("writer");
        QTest::addColumn<bool>("openLastProject");
        QTest::addColumn<bool>("saveWindowState");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("changed");

        // Each row flips both boxes, then closes the dialog in one of four ways; only OK and Enter
        // write the boxes back into the settings.
        QTest::newRow("OK writes both back") << false << false << true << "ok" << int(QDialog::Accepted) << true;
        QTest::newRow("Enter is OK") << false << true << false << "enter" << int(QDialog::Accepted) << true;
        QTest::newRow("cancel changes nothing") << false << true << false << "cancel" << int(QDialog::Rejected) << false;
        QTest::newRow("Esc changes nothing") << false << false << true << "esc" << int(QDialog::Rejected) << false;
        QTest::newRow("writer's dialog, OK") << true << true << true << "ok" << int(QDialog::Accepted) << true;
        QTest::newRow("writer's dialog, cancel") << true << false << false << "cancel" << int(QDialog::Rejected) << false;
    }

    void dialog()
    {
        QFETCH(bool, writer);
        QFETCH(bool, openLastProject);
        QFETCH(bool, saveWindowState);
        QFETCH(QString, close);
        QFETCH(int, result);
        QFETCH(bool, changed);

        TWriterConfig config;
        config.IsOpenLastProject = openLastProject;
        config.IsSaveWindowState = saveWindowState;
        // The writer's dialog is held as a TFormConfigGenera, and the test reaches both dialogs
        // through the same control names.
        std::unique_ptr<TFormConfigGenera> form(writer ? new TFormWriterConfigGenera(nullptr)
                                                       : new TFormConfigGenera(nullptr));
        form->SetConfig(&config);
        auto *openBox = form->findChild<QCheckBox *>("CheckBoxIsOpenLastProject");
        auto *windowBox = form->findChild<QCheckBox *>("CheckBoxIsSaveWindowState");
        QVERIFY(openBox && windowBox);
        // SetConfig copies the settings into the boxes at once.
        QCOMPARE(openBox->isChecked(), openLastProject);
        QCOMPARE(windowBox->isChecked(), saveWindowState);

        TFormConfigGenera *dialog = form.get();
        // The clicks are queued on a zero timer so they run inside exec's event loop, which blocks
        // until one of them closes the dialog.
        QTimer::singleShot(0, dialog, [=] {
            QTest::mouseClick(openBox, Qt::LeftButton);
            QTest::mouseClick(windowBox, Qt::LeftButton);
            // BitBtn1 and BitBtn2 are the OK and Cancel buttons, as the rows' results show.
            if (close == "ok")
                QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
            else if (close == "cancel")
                QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
            else
                QTest::keyClick(dialog, close == "esc" ? Qt::Key_Escape : Qt::Key_Return);
        });
        QCOMPARE(form->exec(), result);
        // A changed row holds the flipped values; cancelling keeps the originals although the
        // boxes were flipped.
        QCOMPARE(config.IsOpenLastProject, changed ? !openLastProject : openLastProject);
        QCOMPARE(config.IsSaveWindowState, changed ? !saveWindowState : saveWindowState);
    }
};

QTEST_MAIN(TestConfig)
#include "tst_config.moc"

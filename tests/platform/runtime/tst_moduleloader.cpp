/*
 * Checks that ModuleLoader::Load throws an Exception for a module it cannot load, whether the file
 * is absent or holds no module. The message begins with the caller's text and a line break, and it
 * names the file.
 */
#include "platform/ftpclient/FtpSession.h"
#include "platform/runtime/ModuleLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestModuleLoader : public QObject
{
    Q_OBJECT

private slots:
    // Each row: what the folder holds under the module's name (nothing: no such file). The
    // message names the module after the failure.
    void moduleThatCannotBeLoaded_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no such file") << QByteArray();
        QTest::newRow("not a module") << QByteArray("plain text");
    }

    void moduleThatCannotBeLoaded()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString fileName = u"libabsent.so"_qs;
        // An empty row writes nothing, so Candidates finds no file; a written file is found once
        // even though loading it then fails.
        if (!content.isEmpty()) {
            QFile file(folder.filePath(fileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(ModuleLoader::Candidates(fileName, folder.path()).size(), content.isEmpty() ? 0 : 1);
        try {
            ModuleLoader::Load<TFtpSessionFactory>(fileName, folder.path(), u"読み込めません。"_qs);
            QFAIL("no exception");
        } catch (const Exception &e) {
            QVERIFY(e.Message().startsWith(u"読み込めません。\n"_qs));
            QVERIFY(e.Message().contains(fileName));
        }
    }
};

QTEST_MAIN(TestModuleLoader)
#include "tst_moduleloader.moc"

#include "platform/text/CodePage.h"
#include "project/TProject.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lexically, so that the test data folder need not exist.
const QString ExamplesDir = QDir::cleanPath(QStringLiteral(SITEWICK_TEST_DATA "/../../examples"));

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The sample project shipped for a first try must stay loadable and exactly as the producer
// writes it.
class TestSampleProject : public QObject
{
    Q_OBJECT

private slots:
    void loadsWithEveryKindAndCharacterCode()
    {
        TProject project;
        project.LoadFromFile(ExamplesDir + QStringLiteral("/shop.QB"));

        QSet<int32_t> kinds;
        for (const auto &item : project.InputItems.FElements)
            kinds.insert(item->GetInputType());
        QCOMPARE(kinds, (QSet<int32_t>{0, 1, 2, 3, 4}));

        QCOMPARE(project.HtmlTemplates.Count(), 3);
        for (int32_t code = 0; code < 3; ++code) {
            const THtmlTemplate *htmlTemplate = project.GetHtmlTemplate(code);
            QCOMPARE(htmlTemplate->CharCode, code);
            // Every item has its tag, and the page holds no character its code page lacks.
            for (const auto &item : project.InputItems.FElements)
                QVERIFY(htmlTemplate->Html.contains(QStringLiteral("<#p name=%1>").arg(item->GetName())));
            const unsigned codePage = THtmlTemplate::CodePageOf(code);
            QCOMPARE(CodePage::ToUnicode(CodePage::FromUnicode(htmlTemplate->Html, codePage), codePage),
                     htmlTemplate->Html);
        }
    }

    void isExactlyWhatTheProducerWrites()
    {
        const QString path = ExamplesDir + QStringLiteral("/shop.QB");
        TProject project;
        project.LoadFromFile(path);
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("shop.QB"));
        project.SaveToFile(saved);
        QCOMPARE(readAll(saved), readAll(path));
    }

    void pictureIsLargerThanTheItemsMaximum()
    {
        const QSize size = QImageReader(ExamplesDir + QStringLiteral("/shop-photo.png")).size();
        QCOMPARE(size, QSize(480, 360));
    }
};

QTEST_MAIN(TestSampleProject)
#include "tst_sampleproject.moc"

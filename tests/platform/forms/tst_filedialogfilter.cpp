/*
 * Tests QtNameFilters, which turns a filter string of description and pattern list pairs,
 * separated by "|", into Qt name filters of the form "description (patterns)", with
 * semicolon-separated patterns joined by a blank. Rows cover the empty filter, patterns for every
 * file, blanks and empty patterns, and descriptions left without a pattern list.
 */
#include "platform/forms/FileDialogFilter.h"

#include <QTest>

class TestFileDialogFilter : public QObject
{
    Q_OBJECT

private slots:
    void translate_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty") << QString() << QStringList();
        // "*.*" becomes "*", and "*.html;*.htm" becomes "*.html *.htm".
        QTest::newRow("page with every file")
            << QStringLiteral("HTMLファイル(*.html)|*.html;*.htm|すべてのファイル(*.*)|*.*")
            << QStringList({QStringLiteral("HTMLファイル(*.html) (*.html *.htm)"),
                            QStringLiteral("すべてのファイル(*.*) (*)")});
        QTest::newRow("project, description without patterns")
            << QStringLiteral("Quillbay設定ファイル(*.QB)|*.QB|すべてのファイル|*.*")
            << QStringList({QStringLiteral("Quillbay設定ファイル(*.QB) (*.QB)"),
                            QStringLiteral("すべてのファイル (*)")});
        QTest::newRow("one extension built from a picture name")
            << QStringLiteral(".pngファイル(*.png)|*.png")
            << QStringList({QStringLiteral(".pngファイル(*.png) (*.png)")});
        QTest::newRow("built from a name without extension")
            << QStringLiteral("ファイル(*)|*") << QStringList({QStringLiteral("ファイル(*) (*)")});
        // Blanks around each pattern are trimmed and the empty pattern after the last semicolon is
        // dropped.
        QTest::newRow("blanks and empty patterns dropped")
            << QStringLiteral("a|*.x; *.y ;") << QStringList({QStringLiteral("a (*.x *.y)")});
        // "*.*" and "*" both mean every file, so "*" appears once.
        QTest::newRow("every file named twice")
            << QStringLiteral("a|*.*;*") << QStringList({QStringLiteral("a (*)")});
        // An empty pattern list falls back to "*".
        QTest::newRow("empty pattern list") << QStringLiteral("a|") << QStringList({QStringLiteral("a (*)")});
        // A description with no pattern list after it yields no filter, so a lone description
        // gives an empty list.
        QTest::newRow("description without pattern at the end")
            << QStringLiteral("a|*.x|b") << QStringList({QStringLiteral("a (*.x)")});
        QTest::newRow("description only") << QStringLiteral("text files") << QStringList();
    }

    void translate()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtNameFilters(filter), expected);
    }
};

QTEST_GUILESS_MAIN(TestFileDialogFilter)
#include "tst_filedialogfilter.moc"

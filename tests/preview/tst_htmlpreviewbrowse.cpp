#include "preview/UnitFormHtmlPreview.h"

#include <QSignalSpy>
#include <QTest>

// The rendered page, in its own test program: the browser engine needs eased sanitizer checks
// and its sandbox off under test, which the other preview tests must not inherit. Like the
// programs, the test does not link the engine: it comes with the browser module when the tab
// is first opened, so the view is reached through its properties and signals only.
class TestHtmlPreviewBrowse : public QObject
{
    Q_OBJECT

private slots:
    // The engine starts when the browse tab is first opened and renders the page text as it
    // stands, with no base address: a relative link leads nowhere on disk or the network. The
    // page's script reports its title, the text shown and the link's address in its title.
    void rendersThePageWhenTheTabIsFirstOpened()
    {
        TFormHtmlPreview window(nullptr);
        window.SetHtml(QStringLiteral("<html><head><title>題名</title></head><body>"
                                      "<p id=\"x\">あ表～</p><a id=\"l\" href=\"pic.png\">pic</a><script>"
                                      "document.title = [document.title, document.getElementById('x').textContent,"
                                      " document.getElementById('l').href].join('|');"
                                      "</script></body></html>"),
                       932);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.WebBrowser1);

        window.PageControlMain->setCurrentWidget(window.TabSheetBrowse);
        QWidget *view = window.WebBrowser1;
        QVERIFY(view);
        QVERIFY(view->inherits("QWebEngineView"));
        QCOMPARE(view->objectName(), QStringLiteral("WebBrowser1"));
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.first().first().toBool(), true);

        QTRY_VERIFY_WITH_TIMEOUT(view->property("title").toString().count(u'|') == 2, 60000);
        const QStringList reported = view->property("title").toString().split(u'|');
        QCOMPARE(reported[0], QStringLiteral("題名"));
        QCOMPARE(reported[1], QStringLiteral("あ表～"));
        QVERIFY2(!reported[2].startsWith(QStringLiteral("file:")) && !reported[2].startsWith(QStringLiteral("http")),
                 qPrintable(reported[2]));

        // Coming back to the tab keeps the one view.
        window.PageControlMain->setCurrentWidget(window.TabSheetCode);
        window.PageControlMain->setCurrentWidget(window.TabSheetBrowse);
        QCOMPARE(window.WebBrowser1, view);
        QVERIFY(view->isVisible());
    }
};

QTEST_MAIN(TestHtmlPreviewBrowse)
#include "tst_htmlpreviewbrowse.moc"

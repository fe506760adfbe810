#include "preview/UnitFormHtmlPreview.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

// The rendered page, in its own test program: the browser engine needs eased sanitizer checks
// and its sandbox off under test, which the other preview tests must not inherit.
class TestHtmlPreviewBrowse : public QObject
{
    Q_OBJECT

private:
    // The result of a script run in the shown page.
    static QVariant evaluate(QWebEngineView *view, const QString &script)
    {
        QVariant result;
        bool done = false;
        view->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 60000))
            return QStringLiteral("<no answer>");
        return result;
    }

private slots:
    // The engine starts when the browse tab is first opened and renders the page text as it
    // stands, with no base address: a relative link leads nowhere on disk or the network.
    void rendersThePageWhenTheTabIsFirstOpened()
    {
        TFormHtmlPreview window(nullptr);
        window.SetHtml(QStringLiteral("<html><head><title>題名</title></head><body>"
                                      "<p id=\"x\">あ表～</p><a id=\"l\" href=\"pic.png\">pic</a></body></html>"),
                       932);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.WebBrowser1);

        window.PageControlMain->setCurrentWidget(window.TabSheetBrowse);
        QWebEngineView *view = window.WebBrowser1;
        QVERIFY(view);
        QCOMPARE(view->objectName(), QStringLiteral("WebBrowser1"));
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.first().first().toBool(), true);

        QCOMPARE(view->title(), QStringLiteral("題名"));
        QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('x').textContent")).toString(),
                 QStringLiteral("あ表～"));
        const QString link = evaluate(view, QStringLiteral("document.getElementById('l').href")).toString();
        QVERIFY2(!link.startsWith(QStringLiteral("file:")) && !link.startsWith(QStringLiteral("http")),
                 qPrintable(link));

        // Coming back to the tab keeps the one view.
        window.PageControlMain->setCurrentWidget(window.TabSheetCode);
        window.PageControlMain->setCurrentWidget(window.TabSheetBrowse);
        QCOMPARE(window.WebBrowser1, view);
        QVERIFY(view->isVisible());
    }
};

QTEST_MAIN(TestHtmlPreviewBrowse)
#include "tst_htmlpreviewbrowse.moc"

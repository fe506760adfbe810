/*
 * Checks the producer's input page around two events: a project open that fails on an unreadable
 * file, and the HTML preview. writeProject builds a project directly through TProject and saves it
 * for the window to open. The first test records the window's state, makes the open fail, checks
 * that every part of that state survives, then runs the preview on the surviving frames. The
 * second test inserts through the UI helpers and checks that the preview escapes typed text.
 */
#include "ProducerTestSupport.h"

#include "items/TInputEdit.h"
#include "items/UnitFrameInputEdit.h"
#include "items/UnitFrameInputItemList.h"
#include "preview/UnitFormHtmlPreview.h"
#include "project/TProject.h"
#include "support/ScriptedUiService.h"

#include <QComboBox>
#include <QTest>

namespace {

// A file that exists but cannot be read, also for root: reading a process's memory at address 0
// fails with an input/output error.
const QString UnreadableFile = QStringLiteral("/proc/self/mem");

// Writes a project with one one-line item, "fruit", and two templates that both use it, so that
// which template the preview picks is visible in its output.
void writeProject(const QString &path)
{
    TProject project;
    auto item = std::make_unique<TInputEdit>();
    item->SetName(QStringLiteral("fruit"));
    item->SetCaption(QStringLiteral("果物"));
    // FElements owns its elements through unique_ptr, so the item is moved in and the local
    // pointer is left empty.
    project.InputItems.FElements.push_back(std::move(item));
    project.HtmlTemplates.FElements.push_back(
        std::make_unique<THtmlTemplate>(QStringLiteral("first"), 0, QStringLiteral("first <#p name=fruit>\r\n")));
    // Both templates end with CRLF, which the preview keeps, as the expected page "second りんご\r\n"
    // shows.
    project.HtmlTemplates.FElements.push_back(
        std::make_unique<THtmlTemplate>(QStringLiteral("second"), 1, QStringLiteral("second <#p name=fruit>\r\n")));
    project.SaveToFile(path);
}

} // namespace

class TestInputPreview : public QObject
{
    Q_OBJECT

private slots:
    void failedOpenOnTheInputPageKeepsProjectFramesAndChoice()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const QString path = sandbox.FilePath(QStringLiteral("fruit.qb"));
        writeProject(path);
        const auto window = StartWindow();
        window->OpenProject(path);
        window->PageControlMain->setCurrentWidget(window->TabSheetWriter);
        // Index 1 picks the "second" template: the choice that must survive the failed open.
        window->ComboBoxPreviewTemplate->setCurrentIndex(1);
        auto *frame = window->FrameInputItemList().findChild<TFrameInputEdit *>(QStringLiteral("Frame0"));
        QVERIFY(frame);
        frame->Edit->setText(QStringLiteral("りんご"));
        // The address is kept to show that the failed open does not replace the project object.
        const TProject *project = &window->Project();
        const QString caption = window->windowTitle();

        // The open dialog is answered with the unreadable file, so reading it fails and the
        // window's last UI call must be an error.
        ui.QueueFile(UnreadableFile);
        window->ActionFileOpen->trigger();

        QCOMPARE(ui.Calls().back().kind, TScriptedUiService::Kind::Error);
        QCOMPARE(&window->Project(), project);
        QCOMPARE(window->Project().InputItems.Count(), 1);
        QCOMPARE(window->FileName(), path);
        QCOMPARE(window->windowTitle(), caption);
        // The history holds only the earlier path; the failed one is not added.
        QCOMPARE(window->Config().History.GetStrings(), QStringList{path});
        QCOMPARE(window->PageControlMain->currentWidget(), window->TabSheetWriter);
        QCOMPARE(window->ComboBoxPreviewTemplate->currentIndex(), 1);
        QCOMPARE(window->FrameInputItemList().findChild<TFrameInputEdit *>(QStringLiteral("Frame0")), frame);
        QCOMPARE(frame->Edit->text(), QStringLiteral("りんご"));

        // The preview still runs on what the page shows.
        ui.Clear();
        QString page;
        WhenModal<TFormHtmlPreview>([&page](TFormHtmlPreview *preview) {
            page = preview->RichEditHtml->Text();
            preview->reject();
        });
        // The click returns only after the WhenModal callback has read the page and rejected the
        // dialog.
        window->BtnInputPrevviewShow->click();

        QVERIFY(ui.Calls().empty());
        // The page joins the chosen second template with the text still in the frame, so both the
        // choice and the typed text survived.
        QCOMPARE(page, QStringLiteral("second りんご\r\n"));
    }

    void previewShowsTheChosenTemplateFilledIn()
    {
        ProducerSandbox sandbox;
        TScriptedUiService ui;
        const auto window = StartWindow();
        InsertEditItem(*window, QStringLiteral("名前"), QStringLiteral("name"));
        InsertTemplate(*window, QStringLiteral("one"), 0, QStringLiteral("<b><#p name=name></b>"));

        window->PageControlMain->setCurrentWidget(window->TabSheetWriter);
        auto *frame = window->FrameInputItemList().findChild<TFrameInputEdit *>(QStringLiteral("Frame0"));
        QVERIFY(frame);
        // The '<' in the typed text must come out as &lt; while the template's own tags stay raw.
        // The expected page ends with CRLF although the template has none.
        frame->Edit->setText(QStringLiteral("a<b"));
        QString page;
        WhenModal<TFormHtmlPreview>([&page](TFormHtmlPreview *preview) {
            page = preview->RichEditHtml->Text();
            preview->reject();
        });
        window->ActionInputPreviewHtml->trigger();

        QCOMPARE(page, QStringLiteral("<b>a&lt;b</b>\r\n"));
    }
};

QTEST_MAIN(TestInputPreview)
#include "tst_inputpreview.moc"

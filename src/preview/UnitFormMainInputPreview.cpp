#include "preview/UnitFormMainInputPreview.h"

#include "common/Ttempdir.h"
#include "items/TInputDataMap.h"
#include "items/UnitFrameInputItemList.h"
#include "platform/runtime/Exception.h"
#include "platform/forms/UiService.h"
#include "preview/UnitFormHtmlPreview.h"
#include "project/THtmlFileMaker.h"
#include "project/THtmlTemplate.h"
#include "items/TImageFileMaker.h"
#include "project/TProject.h"

#include <QStringList>

#include <memory>

namespace {

const QString MessageNoTemplate = QStringLiteral("テンプレートが選択されていません。");

} // namespace

bool TFormMainInputPreview::CheckInput(int32_t templateIndex, TFrameInputItemList &frameList)
{
    TUiService &ui = TUiService::Instance();
    if (templateIndex < 0) {
        ui.ShowWarning(MessageNoTemplate, frameList.window());
        return false;
    }
    try {
        frameList.ValidateInputs();
    } catch (const Exception &e) {
        ui.ShowWarning(e.Message(), frameList.window());
        return false;
    }
    return true;
}

void TFormMainInputPreview::Preview(QWidget *owner, int32_t templateIndex, TFrameInputItemList &frameList,
                                    TProject &project)
{
    // An index past the templates is refused like no choice, rather than read out of range.
    const bool chosen = templateIndex >= 0 && templateIndex < project.HtmlTemplates.Count();
    if (!CheckInput(chosen ? templateIndex : -1, frameList))
        return;
    const THtmlTemplate &htmlTemplate = *project.GetHtmlTemplate(templateIndex);

    // Declared first, so that it is removed last: after the window that shows its files, and
    // also when a step below throws.
    const TTempDir tempDir;

    QString html;
    QStringList imageFiles;
    {
        const std::unique_ptr<TInputDataMap> inputDataMap = frameList.CreateInputDataMap();
        std::unique_ptr<TOutputDataMap> outputDataMap = inputDataMap->CreateOutputDataMap();
        html = THtmlFileMaker::MakeHtml(*outputDataMap, htmlTemplate.Html);
        imageFiles = TImageFileMaker::MakeImageFiles(*outputDataMap, tempDir.GetPath());
        // The outputs go before the entries they were made from.
        outputDataMap.reset();
    }

    auto form = std::make_unique<TFormHtmlPreview>(owner);
    form->SetHtml(html, THtmlTemplate::CodePageOf(htmlTemplate.CharCode));
    form->SetImageFiles(imageFiles);
    form->SetFtpConfig(&project.Ftp);
    form->exec();
    form.reset();
}

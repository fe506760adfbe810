/*
 * Runs a modal editor for one HTML template. SetHtmlTemplate copies a template's name, character
 * code and HTML into the controls. BtnOkClick accepts only when the name has non-blank text and
 * the HTML is not empty, and CreateHtmlTemplate then builds a fresh template from the controls.
 * The dialog keeps no template of its own.
 */
#include "producer/UnitFormTemplateEdit.h"

#include "platform/runtime/Guard.h"
#include "platform/text/MemIniFile.h"
#include "platform/forms/TFormUtils.h"
#include "platform/forms/UiService.h"
#include "project/THtmlTemplate.h"

namespace {

const QString MsgNoName = QStringLiteral("テンプレート名が入力されていません。");
const QString MsgNoHtml = QStringLiteral("HTMLが入力されていません。");
const int HelpContextTemplateEdit = 17;

const QString LineBreak = QStringLiteral("\r\n");

} // namespace

TFormTemplateEdit::TFormTemplateEdit(QWidget *owner)
    : QDialog(owner)
{
    setupUi(this);
    ConnectGuarded(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    ConnectGuarded(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
    TFormUtils::ApplyDesignSizes(this);
}

TFormTemplateEdit::~TFormTemplateEdit() = default;

void TFormTemplateEdit::SetHtmlTemplate(const THtmlTemplate &htmlTemplate)
{
    EditName->setText(htmlTemplate.Name);
    // An out-of-range code, such as -1 or the combo's count, keeps the current selection rather
    // than clearing it.
    if (htmlTemplate.CharCode >= 0 && htmlTemplate.CharCode < ComboBoxCharCode->count())
        ComboBoxCharCode->setCurrentIndex(htmlTemplate.CharCode);
    RichEditHtml->SetText(htmlTemplate.Html);
}

std::unique_ptr<THtmlTemplate> TFormTemplateEdit::CreateHtmlTemplate() const
{
    auto htmlTemplate = std::make_unique<THtmlTemplate>(QString(), 0, QString());
    htmlTemplate->Name = EditName->text();
    htmlTemplate->SetCharCode(ComboBoxCharCode->currentIndex());
    QString html;
    // Every line gets CR LF, the last one too: lines "a" and "b" give "a\r\nb\r\n".
    for (const QString &line : RichEditHtml->Lines())
        html += line + LineBreak;
    htmlTemplate->Html = html;
    return htmlTemplate;
}

void TFormTemplateEdit::BtnOkClick()
{
    // A name of blanks would be read back from the project file empty, and the template left out.
    if (TMemIniFile::Trimmed(EditName->text()).isEmpty()) {
        TUiService::Instance().ShowWarning(MsgNoName, this);
        EditName->setFocus();
        return;
    }
    // The HTML is checked only after the name passes, so at most one warning shows per click.
    if (RichEditHtml->Text().isEmpty()) {
        TUiService::Instance().ShowWarning(MsgNoHtml, this);
        RichEditHtml->setFocus();
        return;
    }
    accept();
}

void TFormTemplateEdit::BtnHelpClick()
{
    TUiService::Instance().ShowHelp(HelpContextTemplateEdit);
}

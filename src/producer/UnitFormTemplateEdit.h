#pragma once

#include "ui_UnitFormTemplateEdit.h"

#include <QDialog>

#include <memory>

class THtmlTemplate;

// The dialog in which the designer enters or edits one page template: its name, character
// code and HTML. It never touches the project: the caller fills it from a template and, after
// the OK result, takes a new template built from its controls.
class TFormTemplateEdit : public QDialog, public Ui::TFormTemplateEdit
{
    Q_OBJECT

public:
    // A dialog centred on `owner`, with "UTF-8" selected and the other fields empty.
    explicit TFormTemplateEdit(QWidget *owner);
    ~TFormTemplateEdit() override;

    // Shows the template's values; the template stays the caller's and is not kept. A character
    // code other than 0, 1 or 2 leaves the selection as it was.
    void SetHtmlTemplate(const THtmlTemplate &htmlTemplate);
    // A new template (the caller's) from the controls: the name as typed, the selected code
    // (0 when none is selected), and the HTML with every line, the last one too, ended by CR LF.
    std::unique_ptr<THtmlTemplate> CreateHtmlTemplate() const;

private:
    // OK: refuses an empty name, then an empty HTML, each with a warning and the focus on its
    // field; otherwise closes with the OK result.
    void BtnOkClick();
    void BtnHelpClick();
};

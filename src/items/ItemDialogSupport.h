#pragma once

#include "items/TInputText.h"
#include "platform/text/StrToInt.h"

#include <QString>

class QLineEdit;
class QWidget;

// What the item definition dialogs share: the way an entry check refuses, the check of the
// two names every item has, and the number edits of their settings.
namespace ItemDialog {

// The warning box with `message` over `dialog`, then the focus on `control`; always false,
// so a check can end with `return Refuse(...)` and leave the dialog open as it was.
bool Refuse(QWidget *dialog, QWidget *control, const QString &message);

// The display name and the tag name must not be empty (blanks count as text); the display
// name is checked first. False after the warning for the first one that fails.
bool CheckNames(QWidget *dialog, QLineEdit *editCaption, QLineEdit *editName);

// Makes `edit` take only digits when typed or pasted, with the input method off. Text set by
// the program is not refused, so a stored negative number still shows.
void MakeNumberEdit(QLineEdit *edit);

} // namespace ItemDialog

// The settings that the one-line and the multi-line dialog share, through the controls both
// forms name alike (EditCaption, EditName, EditBlankValue, CheckBoxAllowHtmlTag, EditMaxLength,
// CheckBoxRequired).
namespace ItemDialog {

template<typename Form>
void LoadTextSettings(Form &form, const TInputText &item)
{
    form.EditCaption->setText(item.GetCaption());
    form.EditName->setText(item.GetName());
    form.EditBlankValue->setText(item.GetBlankValue());
    form.CheckBoxAllowHtmlTag->setChecked(item.GetAllowHtmlTag());
    form.EditMaxLength->setText(QString::number(item.GetMaxLength()));
    form.CheckBoxRequired->setChecked(item.GetRequired());
}

template<typename Form>
void StoreTextSettings(const Form &form, TInputText &item)
{
    item.SetCaption(form.EditCaption->text());
    item.SetName(form.EditName->text());
    item.SetBlankValue(form.EditBlankValue->text());
    item.SetAllowHtmlTag(form.CheckBoxAllowHtmlTag->isChecked());
    item.SetMaxLength(StrToIntDef(form.EditMaxLength->text(), 0));
    item.SetRequired(form.CheckBoxRequired->isChecked());
}

} // namespace ItemDialog

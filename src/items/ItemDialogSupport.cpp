/*
 * Carries out the shared dialog checks: a warning box and a focus move on refusal, the non-empty
 * test of both names, and a digit-only setup for number edits.
 */
#include "items/ItemDialogSupport.h"

#include "platform/forms/UiService.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const QString NoCaptionMessage = QStringLiteral("項目名が入力されていません。");
const QString NoNameMessage = QStringLiteral("タグ名が入力されていません。");

} // namespace

bool ItemDialog::Refuse(QWidget *dialog, QWidget *control, const QString &message)
{
    TUiService::Instance().ShowWarning(message, dialog);
    control->setFocus();
    return false;
}

bool ItemDialog::CheckNames(QWidget *dialog, QLineEdit *editCaption, QLineEdit *editName)
{
    if (editCaption->text().isEmpty())
        return Refuse(dialog, editCaption, NoCaptionMessage);
    if (editName->text().isEmpty())
        return Refuse(dialog, editName, NoNameMessage);
    return true;
}

void ItemDialog::MakeNumberEdit(QLineEdit *edit)
{
    // The pattern also accepts an empty text, so the field can be cleared; the validator is the
    // edit's child and is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // Digits only: a Japanese input method would only get in the way.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
}

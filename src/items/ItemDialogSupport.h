#pragma once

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

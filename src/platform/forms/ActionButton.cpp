/*
 * Keeps a button in step with an action: follow copies the action's state onto the button, and
 * BindButtonToAction does this once and again on every change.
 */
#include "platform/forms/ActionButton.h"

#include <QAbstractButton>
#include <QAction>

namespace {

void follow(QAbstractButton *button, const QAction *action)
{
    button->setText(action->text());
    // An action without a picture leaves the button's own icon.
    if (!action->icon().isNull())
        button->setIcon(action->icon());
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
}

} // namespace

void BindButtonToAction(QAbstractButton *button, QAction *action)
{
    follow(button, action);
    QObject::connect(action, &QAction::changed, button, [button, action] { follow(button, action); });
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

#pragma once

class QAbstractButton;
class QAction;

// Lets `button` show `action`: the button takes the action's caption, enabled and visible state
// (and its picture, when it has one) now and whenever the action changes, and a click triggers
// the action. QToolButton has this built in; push buttons do not. Either object may go first.
void BindButtonToAction(QAbstractButton *button, QAction *action);

#include "platform/forms/TDateTimePicker.h"

TDateTimePicker::TDateTimePicker(QWidget *parent)
    : QDateTimeEdit(parent)
{
}

void TDateTimePicker::showEvent(QShowEvent *event)
{
    // The base class brings its text and buttons up to date and asks to be repainted; the
    // request is dropped while updates are held back. Only the flag is set: updates turned
    // back on through setUpdatesEnabled would ask for a repaint again.
    const bool held = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    QDateTimeEdit::showEvent(event);
    setAttribute(Qt::WA_UpdatesDisabled, held);
}

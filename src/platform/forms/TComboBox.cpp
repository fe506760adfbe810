#include "platform/forms/TComboBox.h"

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void TComboBox::showEvent(QShowEvent *event)
{
    // QComboBox's own handler only drops the width it measured, to measure it again.
    QWidget::showEvent(event);
}

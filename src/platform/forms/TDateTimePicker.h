#pragma once

#include <QDateTimeEdit>

// The date and time picker of the forms: a QDateTimeEdit that, when it is shown, leaves its
// repainting to the show itself. A spin box asks for a repaint of its own whenever it is shown,
// though becoming visible repaints it anyway, and the repaint manager weighs every widget that
// asks against all the widgets beside it and above it: a list of thousands of date frames
// would cost millions of steps at its first paint.
class TDateTimePicker : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit TDateTimePicker(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

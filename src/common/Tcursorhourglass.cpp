#include "common/Tcursorhourglass.h"

#include <QCursor>
#include <QGuiApplication>

TCursorHourGlass::TCursorHourGlass()
    : FActive(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    // The override cursors form a stack, which gives the reverse order of nested guards.
    if (FActive)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TCursorHourGlass::~TCursorHourGlass()
{
    if (FActive)
        QGuiApplication::restoreOverrideCursor();
}

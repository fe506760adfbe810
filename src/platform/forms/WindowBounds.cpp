#include "platform/forms/WindowBounds.h"

#include "platform/forms/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace {

// How far `point` lies from `area`: 0 inside it.
qint64 distanceSquared(const QPoint &point, const QRect &area)
{
    const qint64 dx = qMax(0, qMax(area.left() - point.x(), point.x() - area.right()));
    const qint64 dy = qMax(0, qMax(area.top() - point.y(), point.y() - area.bottom()));
    return dx * dx + dy * dy;
}

bool isNormal(const QWidget *window)
{
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

// `bounds` as a screen can show them. A window that fits the available area of the screen
// that shows most of its top edge, where the title bar is, stays as it is. Else it is shrunk to
// the area of that screen, or of the screen nearest to it when none shows its top edge, and
// placed inside, as close to where it was as the area allows.
QRect onAScreen(const QRect &bounds)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return bounds;
    const QRect topEdge(bounds.topLeft(), QSize(qMax(1, bounds.width()), 1));
    const QScreen *showing = nullptr;
    int shown = 0;
    const QScreen *nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : screens) {
        const QRect area = screen->availableGeometry();
        const int width = area.intersected(topEdge).width();
        if (width > shown) {
            showing = screen;
            shown = width;
        }
        const qint64 distance = distanceSquared(bounds.center(), area);
        if (distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    const QRect area = (showing ? showing : nearest)->availableGeometry();
    if (showing && bounds.width() <= area.width() && bounds.height() <= area.height())
        return bounds;
    QRect placed(QPoint(), bounds.size().boundedTo(area.size()));
    placed.moveLeft(qBound(area.left(), bounds.left(), area.right() + 1 - placed.width()));
    placed.moveTop(qBound(area.top(), bounds.top(), area.bottom() + 1 - placed.height()));
    return placed;
}

} // namespace

TWindowBounds::TWindowBounds(QWidget *window)
    : QObject(window), FWindow(window)
{
    FWindow->installEventFilter(this);
    if (FWindow->internalWinId())
        watchFrame();
}

QRect TWindowBounds::Current() const
{
    if (isOnScreen())
        return live();
    // A window never on screen has the bounds it was given.
    return FLast.isNull() ? FWindow->frameGeometry() : FLast;
}

QRect TWindowBounds::Normal() const
{
    if (isOnScreen() && isNormal(FWindow))
        return live();
    return FNormal.isNull() ? FWindow->normalGeometry() : FNormal;   // as above
}

void TWindowBounds::Restore(const QRect &bounds)
{
    const QRect target = onAScreen(bounds);
    if (isOnScreen()) {
        applyWhenFramed(target);
        return;
    }
    FPending = target;
    FWindow->winId();   // makes the native window that will report its exposure
    FWindow->windowHandle()->installEventFilter(this);
}

bool TWindowBounds::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FWindow) {
        switch (event->type()) {
        case QEvent::WinIdChange:   // a native window of its own, another frame
            watchFrame();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Close:   // the last moment the frame is known: it goes with the window
            note();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::Expose && FPending && isOnScreen()) {
        watched->removeEventFilter(this);
        applyWhenFramed(*std::exchange(FPending, std::nullopt));
    }
    return false;
}

bool TWindowBounds::isOnScreen() const
{
    const QWindow *handle = FWindow->windowHandle();
    return FWindow->isVisible() && handle && handle->isExposed();
}

QRect TWindowBounds::live() const
{
    // The frame Qt knows may lag behind the one the window manager put around the window.
    const QWindow *handle = FWindow->windowHandle();
    return handle->geometry().marginsAdded(FFrame ? FFrame->Current() : handle->frameMargins());
}

void TWindowBounds::note()
{
    if (!isOnScreen())
        return;
    FLast = live();
    if (isNormal(FWindow))
        FNormal = FLast;
}

void TWindowBounds::watchFrame()
{
    delete FFrame;
    if (FWindow->internalWinId() && FWindow->windowHandle())
        FFrame = new TWindowFrame(FWindow->windowHandle());
}

void TWindowBounds::applyWhenFramed(const QRect &bounds)
{
    if (!FFrame)
        watchFrame();
    FFrame->WhenKnown([this, bounds](const QMargins &frame) { apply(bounds, frame); });
}

void TWindowBounds::apply(const QRect &bounds, const QMargins &frame)
{
    // Hidden while its frame was awaited: the next time on screen, then.
    if (!isOnScreen()) {
        Restore(bounds);
        return;
    }
    // The window's own geometry leaves the frame out.
    FWindow->setGeometry(bounds.marginsRemoved(frame));
}

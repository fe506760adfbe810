#include "platform/forms/IdleHandler.h"

#include "platform/runtime/Guard.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

void arm(QWidget *widget, std::function<void()> handler)
{
    // A zero timer fires once the events queued by the show (painting, layout) are handled.
    QTimer::singleShot(0, widget, [handler = std::move(handler)] { Guard(handler); });
}

// Waits for the widget's first show, arms the handler and goes.
class TFirstShowWatch : public QObject
{
public:
    TFirstShowWatch(QWidget *widget, std::function<void()> handler)
        : QObject(widget), FWidget(widget), FHandler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FWidget && event->type() == QEvent::Show && FHandler) {
            FWidget->removeEventFilter(this);
            arm(FWidget, std::exchange(FHandler, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *FWidget;
    std::function<void()> FHandler;
};

} // namespace

void InstallOneShotIdleHandler(QWidget *widget, std::function<void()> handler)
{
    if (widget->isVisible())
        arm(widget, std::move(handler));
    else
        new TFirstShowWatch(widget, std::move(handler));
}

#include "items/UnitFrameInputItemList.h"

#include "items/TFrameInputBase.h"
#include "items/TInputBase.h"
#include "items/TInputDataMap.h"

#include <QCoreApplication>
#include <QLayout>
#include <QScopeGuard>

namespace {

// Lays out `widget` and every widget in it, innermost first. A layout that is laid out tells
// the one around it that it may have changed; outer ones laid out after inner ones stay valid,
// and showing the widget lays out nothing again.
void activateLayouts(QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            activateLayouts(static_cast<QWidget *>(child));
    }
    if (QLayout *layout = widget->layout())
        layout->activate();
}

// Whether some part of `widget` lies inside every widget around it up to its window, that is,
// where its window can show it (a scroll area's view, for instance, shows a part of its content).
bool withinWindow(const QWidget *widget)
{
    QRect area = widget->rect();
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        area.translate(w->pos());
        area &= w->parentWidget()->rect();
        if (area.isEmpty())
            return false;
    }
    return true;
}

} // namespace

TFrameInputItemList::TFrameInputItemList(QWidget *owner)
    : QFrame(owner)
{
    setupUi(this);
    setFixedHeight(0);
}

TFrameInputItemList::~TFrameInputItemList()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void TFrameInputItemList::SetInputItemList(const TItemList<TInputBase> &items)
{
    // Each frame shown into a visible list would lay out every frame before it again; built
    // hidden, the list is laid out once when it is shown again. Hidden, it keeps its room in
    // the owner's layout, so that the room it gets for its new height (a scroll bar may come
    // or go beside it) is settled before the frames are laid out in it.
    const bool shown = !isHidden();
    const QSizePolicy policy = sizePolicy();
    QSizePolicy retained = policy;
    retained.setRetainSizeWhenHidden(true);
    setSizePolicy(retained);
    hide();
    const auto showAgain = qScopeGuard([this, shown, policy] {
        // The owners lay themselves out around the list's new height now, before it is shown.
        for (QWidget *owner = parentWidget(); owner; owner = owner->isWindow() ? nullptr : owner->parentWidget()) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(owner, &request);
        }
        setVisible(shown);
        setSizePolicy(policy);
    });
    FInputItems.clear();
    for (const auto &item : items.FElements) {
        if (item)
            item->DeleteFrame();
    }
    // Frames still here belong to items of another list that are still alive (an owner that
    // shows a new project before it deletes the old one). They would stay on screen among the
    // new frames and hold the new frames' names; their items hold them through guarded
    // pointers, so deleting them here leaves those items without a frame and nothing dangling.
    const QList<QFrame *> leftovers = findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFrame *frame : leftovers) {
        if (dynamic_cast<TFrameInputBase *>(frame))
            delete frame;
    }
    int height = 0;
    int index = 0;
    for (const auto &item : items.FElements) {
        const int i = index++;
        if (!item)
            continue;
        // Every other frame is gone, so the numbered names are distinct.
        QFrame *frame = item->CreateFrameNamedUniquely(this, QStringLiteral("Frame%1").arg(i));
        FrameLayout->addWidget(frame);
        // A frame is as high as its content needs in the desktop's font and style; laid out
        // before it is measured, each of its parts is measured once.
        frame->ensurePolished();
        activateLayouts(frame);
        height += frame->sizeHint().height();
        FInputItems.push_back(item.get());
        // Every new widget posts events to itself, and Qt weighs each further post to a widget
        // that has one waiting against every event waiting: delivered now and then (as in any
        // wait of the program), the waiting events stay few.
        if (FInputItems.size() % 16 == 0)
            QCoreApplication::sendPostedEvents();
    }
    setFixedHeight(height);
}

void TFrameInputItemList::showEvent(QShowEvent *event)
{
    // Every widget asks to be repainted on its own as it is shown, and the repaint manager
    // weighs each such widget against all its siblings: thousands of frames would cost
    // millions of steps. Until the requests made while the frames were shown are delivered,
    // those of the widgets inside the list that lie out of sight are dropped: they have no
    // pixels on screen, and scrolling them into view paints them. Those in sight are few and
    // stay: the list's own repaint leaves out every widget that fills its whole area itself
    // (the text area of a multi-line field), which would otherwise keep the pixels of whatever
    // was shown there before. Of several shows before the requests are delivered, only the
    // last one's end stops the dropping.
    QCoreApplication::instance()->installEventFilter(this);
    const quint64 show = ++FShowCount;
    QMetaObject::invokeMethod(this, [this, show] {
        if (show == FShowCount)
            QCoreApplication::instance()->removeEventFilter(this);
    }, Qt::QueuedConnection);
    QFrame::showEvent(event);
}

bool TFrameInputItemList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::UpdateLater && watched != this && watched->isWidgetType()) {
        const auto *widget = static_cast<const QWidget *>(watched);
        if (isAncestorOf(widget) && !withinWindow(widget))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

std::unique_ptr<TInputDataMap> TFrameInputItemList::CreateInputDataMap() const
{
    auto map = std::make_unique<TInputDataMap>();
    for (TInputBase *item : FInputItems)
        InsertInputData(*map, item->GetName(), item->CreateInputData());
    return map;
}

void TFrameInputItemList::ValidateInputs() const
{
    for (TInputBase *item : FInputItems)
        item->Validate();
}

/*
 * Finds the frame the window manager puts around one native window, and reports it once it is
 * known. On X11 the constructor checks whether the window manager lists _NET_FRAME_EXTENTS as
 * supported; only then is FExtents set and the frame read from that property. WhenKnown stores one
 * callback and, while the frame is not yet told, installs an application-wide native event filter.
 * The filter watches for a new value of the property and hands off to knownNow through the event
 * loop, which calls the callback once and removes the filter.
 */
#include "platform/forms/WindowFrame.h"

#include "platform/forms/XcbProperties.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

xcb_connection_t *x11Connection()
{
    // Without a Qt application or off X11 this is null, so FExtents stays 0 and the frame is
    // always the one Qt knows.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether a window manager runs on the screen of `window` and tells frames through `extents`.
bool framesTold(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    // The tree query is only there to learn the root of the window's screen, where the window
    // manager announces itself.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return false;
    const xcb_window_t root = tree->root;
    std::free(tree);
    if (!XcbProperties::WindowManagerAnnounced(connection, root))
        return false;
    const std::vector<uint32_t> supported =
        XcbProperties::Values(connection, root, XcbProperties::Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), extents) != supported.end();
}

} // namespace

TWindowFrame::TWindowFrame(QWindow *window)
    : QObject(window), FWindow(window), FId(quint32(window->winId()))
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t extents = XcbProperties::Atom(connection, "_NET_FRAME_EXTENTS");
    // An atom that cannot be interned, or a window manager that does not list it, leaves FExtents
    // 0.
    if (extents && framesTold(connection, FId, extents))
        FExtents = extents;
}

TWindowFrame::~TWindowFrame()
{
    // The filter is installed only while a callback waits, so it is removed only then.
    if (FKnown)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QMargins TWindowFrame::Current() const
{
    const std::optional<QMargins> frame = told();
    return frame ? *frame : FWindow->frameMargins();
}

void TWindowFrame::WhenKnown(std::function<void(const QMargins &)> known)
{
    // Taken before FKnown is replaced: a call that finds one already waiting has had the filter
    // installed by the earlier call.
    const bool waiting = bool(FKnown);
    FKnown = std::move(known);
    if (!FExtents || told())
        knownNow();
    else if (!waiting)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

bool TWindowFrame::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit marks an event sent by another client; masking it lets such events count too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (change->window == FId && change->atom == FExtents
        && change->state == XCB_PROPERTY_NEW_VALUE) {
        // Qt takes the event after this filter: the frame is handed on from the event loop,
        // when Qt knows it too.
        QMetaObject::invokeMethod(this, [this] { knownNow(); }, Qt::QueuedConnection);
    }
    // Always false, so Qt still handles every event itself.
    return false;
}

std::optional<QMargins> TWindowFrame::told() const
{
    if (!FExtents)
        return std::nullopt;
    // Left, right, top, bottom, in the X server's pixels: the window's are those over its
    // device pixel ratio.
    const std::vector<uint32_t> sides =
        XcbProperties::Values(x11Connection(), FId, FExtents, XCB_ATOM_CARDINAL, 4);
    // A property that is unset, of another type or of another length counts as not told. Current
    // then falls back on Qt's margins, and WhenKnown keeps waiting.
    if (sides.size() != 4)
        return std::nullopt;
    const qreal ratio = FWindow->devicePixelRatio();
    const auto scaled = [ratio](uint32_t side) { return qRound(side / ratio); };
    // The property's order is left, right, top, bottom, and QMargins takes left, top, right,
    // bottom. For example, {4, 4, 28, 4} at ratio 2 gives QMargins(2, 14, 2, 2).
    return QMargins(scaled(sides[0]), scaled(sides[2]), scaled(sides[1]), scaled(sides[3]));
}

void TWindowFrame::knownNow()
{
    const std::optional<QMargins> frame = FExtents ? told() : std::optional(FWindow->frameMargins());
    // A queued call with nothing waiting, or a frame still not told, does nothing and leaves the
    // filter in place.
    if (!FKnown || !frame)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // FKnown is cleared before the call, so a callback that calls WhenKnown again sets up a new
    // wait instead of having it wiped.
    std::exchange(FKnown, nullptr)(*frame);
}

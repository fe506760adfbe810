#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

#include <functional>
#include <optional>

class QWindow;

// The frame that the window manager puts around a top-level window. On an X11 desktop whose
// window manager tells frames as the desktop standard says (_NET_FRAME_EXTENTS), it is the one
// told, read from the X server itself: Qt may still hold the frame it saw before the window was
// framed, none at all, until some later event makes it look again, as with window managers that
// map a window before they tell its frame (fluxbox does). Elsewhere it is the one Qt knows.
class TWindowFrame : public QObject, private QAbstractNativeEventFilter
{
public:
    // Watches `window`, a top-level window with its native window, and goes with it.
    explicit TWindowFrame(QWindow *window);
    ~TWindowFrame() override;

    // The frame around the window now: the one told, else the one Qt knows.
    QMargins Current() const;
    // Calls `known` with the window's frame once it is known: at once when the window manager
    // has told it or tells no frames, else from the event loop as soon as it tells it. A call
    // made while an earlier one waits replaces it.
    void WhenKnown(std::function<void(const QMargins &)> known);

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    std::optional<QMargins> told() const;
    void knownNow();

    QWindow *FWindow;
    quint32 FId;   // the native window watched
    quint32 FExtents = 0;   // the property frames are told in; 0 where they are not
    std::function<void(const QMargins &)> FKnown;   // waiting for the frame to be told
};

#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;
class TWindowFrame;

// The outer bounds of a top-level window, frame included, as a main window keeps them in its
// settings. A window manager frames a window only once it is mapped, and forgets the frame
// once it is unmapped: bounds are therefore applied when the window is on screen and noted
// while it is, so that what is stored at exit is what was restored at start, to the pixel.
class TWindowBounds : public QObject
{
public:
    // Watches `window` (a top-level widget) and goes with it.
    explicit TWindowBounds(QWidget *window);

    // The outer bounds now, the maximised ones for a maximised window; for a window no longer
    // on screen, those it had when it was last (for one never on screen, those it was given).
    QRect Current() const;
    // The outer bounds of the normal state: the current ones, or for a maximised or minimised
    // window those it had before.
    QRect Normal() const;
    // Gives the window the outer bounds `bounds` once it is on screen and the frame the window
    // manager put around it is known: at once when both are, else as soon as they are. A window
    // larger than the available area of its screen is shrunk to that area and placed inside
    // it; one whose top edge, where its title bar is, no screen shows comes back onto the
    // nearest screen, keeping its size.
    void Restore(const QRect &bounds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOnScreen() const;
    QRect live() const;
    void note();
    void watchFrame();
    void applyWhenFramed(const QRect &bounds);
    void apply(const QRect &bounds, const QMargins &frame);

    QWidget *FWindow;
    QRect FLast;
    QRect FNormal;
    std::optional<QRect> FPending;   // waiting for the window to be on screen
    QPointer<TWindowFrame> FFrame;   // while the window has its native window
};

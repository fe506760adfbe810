#pragma once

#include <functional>

class QWidget;

// The one-shot idle handler of a window: `handler` runs once, from the event loop, right after
// `widget` is first shown (armed at once when it is on screen already). It runs inside Guard;
// it does not run when the widget is destroyed first.
void InstallOneShotIdleHandler(QWidget *widget, std::function<void()> handler);

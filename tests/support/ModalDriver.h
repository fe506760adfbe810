#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Runs `act` on the modal window of type W as soon as it is up, from the event loop of its
// exec(). `act` must close the window (click a button, reject), or the test waits for ever:
// record what is to be checked and check it after exec() returns.
template <typename W, typename Act>
void WhenModal(Act act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act]() mutable {
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start();
}

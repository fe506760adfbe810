#pragma once

#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace GuardDetail {
// Shows the exception in flight in the application's error box. Called only inside a catch block.
void ShowCurrentException() noexcept;
} // namespace GuardDetail

// Runs `action`. An exception it throws is shown in the application's error box (the message of an
// Exception, the text of any other std::exception) and ends there, so that none crosses Qt's
// event loop. True when the action ran to its end.
template <typename Action>
bool Guard(Action &&action) noexcept
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (...) {
        GuardDetail::ShowCurrentException();
        return false;
    }
}

// Connects `signal` to `handler` run inside Guard, with `context` ending the connection as
// QObject::connect does. The handler takes the leading arguments of the signal it wants, none
// included: ConnectGuarded(action, &QAction::triggered, this, [this] { ActionFileOpenExecute(); }).
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectGuarded(const Sender *sender, Signal signal, const QObject *context,
                                       Handler handler)
{
    // The constraint lets Qt find how many of the signal's arguments the handler accepts.
    return QObject::connect(sender, signal, context,
                            [handler = std::move(handler)](auto &&...args) mutable
                                requires std::is_invocable_v<Handler &, decltype(args)...>
                            {
                                Guard([&] { std::invoke(handler, std::forward<decltype(args)>(args)...); });
                            });
}

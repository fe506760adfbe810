#pragma once

#include <QStringList>

class QProcessEnvironment;

// What the browser engine will find when it starts in this process. Where it cannot sandbox
// the processes that render pages, the engine ends the whole program at once, with nothing
// to catch; so the programs ask this before the engine is loaded and render nothing then.
enum class TBrowserSandbox {
    // The engine's sandbox can be set up here.
    Usable,
    // The user's own environment runs the engine without its sandbox; it starts.
    TurnedOffByUser,
    // Run by root (or with real and effective ids apart): the engine refuses to start.
    RunningAsRoot,
    // The system lets no unprivileged process make a user namespace (or the user's engine
    // switches turn the namespace sandbox off): the engine has no sandbox to use and ends
    // the program.
    Unavailable,
};

namespace BrowserSandbox {

// The state for a process with `environment` and program `arguments` and this process's ids.
// Where that needs it, a short-lived child process tries what the engine's sandbox does.
TBrowserSandbox Find(const QProcessEnvironment &environment, const QStringList &arguments);

// Find for this process, worked out on the first call and kept.
TBrowserSandbox Current();

// True when the engine starts in a process in `state` without ending it.
bool EngineCanStart(TBrowserSandbox state);

// True when a child process can make a user namespace, map its ids into it, give up its
// privileges and then still make a user namespace of its own: what the engine's sandbox needs.
bool UserNamespacesUsable();

} // namespace BrowserSandbox

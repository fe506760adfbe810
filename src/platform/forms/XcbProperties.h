#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

// Reading what the window manager and the desktop standard put on X windows, straight from the
// X server. Each call waits for the server's answer.
namespace XcbProperties {

// The atom named `name`, made when the server has none yet; XCB_ATOM_NONE when it cannot answer.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name);

// The 32-bit values of `window`'s property `property` of type `type`, at most `count`; none when
// it is not set or is of another type.
std::vector<uint32_t> Values(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type, uint32_t count);

// Whether a window manager that follows the desktop standard runs on the screen whose root is
// `root`: the root names a check window that names itself.
bool WindowManagerAnnounced(xcb_connection_t *connection, xcb_window_t root);

} // namespace XcbProperties

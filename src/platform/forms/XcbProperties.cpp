/*
 * Thin blocking wrappers over xcb requests. Each call sends one request and waits for its reply;
 * the reply is freed through owned. Atom interns names, and Values reads 32-bit property data
 * checked against the expected type. WindowManagerAnnounced combines the two to follow the root's
 * check-window property and confirm that the window it names points to itself.
 */
#include "platform/forms/XcbProperties.h"

#include <QByteArray>

#include <cstdlib>
#include <memory>

namespace {

// xcb's replies are the caller's to free.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    // A null reply, from a failed request, gives an empty pointer, which the callers test.
    return {reply, &std::free};
}

} // namespace

xcb_atom_t XcbProperties::Atom(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so the server creates the atom when it does not have one.
    const auto reply = owned(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> XcbProperties::Values(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                            xcb_atom_t type, uint32_t count)
{
    const auto reply = owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    // Data of another type or of another format than 32 bits is treated as not set.
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so it is divided by 4; the request's length of `count` already caps
    // it at `count` values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool XcbProperties::WindowManagerAnnounced(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> checkWindow = Values(connection, root, check, XCB_ATOM_WINDOW, 1);
    // A check window that no longer exists, or that names another window, fails the second read or
    // the comparison.
    return checkWindow.size() == 1 && Values(connection, checkWindow[0], check, XCB_ATOM_WINDOW, 1) == checkWindow;
}

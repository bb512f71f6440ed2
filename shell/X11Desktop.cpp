#include "X11Desktop.h"

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Qt's own connection to the X server, or null when not on X11.
xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
} // namespace

void publishMoveOnlyHints(const QWindow& window) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr) {
        return;
    }
    // Qt publishes no functions for a frameless window, which leaves window managers free to offer
    // closing, minimizing and maximizing from their menus and keys; naming the move alone takes
    // away what the window manager lets hints take away (all of it in metacity, less in openbox
    // and xfwm4, which keep closing).
    const xcb_atom_t motifHints = internAtom(connection, "_MOTIF_WM_HINTS");
    constexpr std::uint32_t hasFunctions = 1, hasDecorations = 2;
    constexpr std::uint32_t functionMove = 4;
    constexpr std::uint32_t noDecorations = 0;
    const std::array<std::uint32_t, 5> hints = {hasFunctions | hasDecorations, functionMove,
                                                noDecorations, 0, 0};
    const auto windowId = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId, motifHints, motifHints, 32,
                        hints.size(), hints.data());

    // Qt also marks a frameless window with KDE's window type "override", which asks for no
    // frame and no functions at all. openbox takes it so: it then offers no move, and ignores
    // the move that a drag on the title bar asks for. A plain normal window keeps the hints above.
    const xcb_atom_t normalWindow = internAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId,
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &normalWindow);
    xcb_flush(connection);
}

bool leftButtonDownNow() {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr) {
        return true;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    if (reply == nullptr) {
        return false;
    }
    const bool down = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    std::free(reply);
    return down;
}

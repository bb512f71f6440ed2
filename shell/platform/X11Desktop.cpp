#include "X11Desktop.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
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

// The name of the move request, asked for once, with the hints before the window is shown, so
// that a drag asks the X server nothing.
xcb_atom_t moveResizeAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = internAtom(connection, "_NET_WM_MOVERESIZE");
    return atom;
}
} // namespace

void publishMoveOnlyHints(const QWindow& window) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr) {
        return;
    }
    // Qt publishes no functions for a window without decoration, which leaves window managers free
    // to offer closing, minimizing and maximizing from their menus and keys; naming the move alone
    // takes away what the window manager lets hints take away (all of it in metacity, less in
    // openbox and xfwm4, which keep closing).
    const xcb_atom_t motifHints = internAtom(connection, "_MOTIF_WM_HINTS");
    constexpr std::uint32_t hasFunctions = 1, hasDecorations = 2;
    constexpr std::uint32_t functionMove = 4;
    constexpr std::uint32_t noDecorations = 0;
    const std::array<std::uint32_t, 5> hints = {hasFunctions | hasDecorations, functionMove,
                                                noDecorations, 0, 0};
    const auto windowId = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId, motifHints, motifHints, 32,
                        hints.size(), hints.data());

    // Qt also marks a window without decoration with KDE's window type "override", which asks
    // for no decoration and no functions at all. openbox takes it so: it then offers no move, and
    // ignores the move that a drag on the title bar asks for. A plain normal window keeps the hints
    // above.
    const xcb_atom_t normalWindow = internAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId,
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &normalWindow);
    moveResizeAtom(connection);
    xcb_flush(connection);
}

FocusNews focusNews(const QByteArray& eventType, const void* message) {
    if (eventType != "xcb_generic_event_t") {
        return FocusNews::none;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event another client sent.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT) {
        return FocusNews::none;
    }
    const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
    if (focus->detail == XCB_NOTIFY_DETAIL_POINTER) {
        return FocusNews::none;
    }
    return type == XCB_FOCUS_IN ? FocusNews::gained : FocusNews::lost;
}

void startSystemMove(QWindow& window, QPointF pressedAt, qreal scale) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr) {
        window.startSystemMove();
        return;
    }
    // Qt's own move request starts from the last pointer position Qt has read: by the end of an
    // event pass, where the pointer was at the end of the pause, not where the button went down.
    // The message carries the press in the screen's own pixels; Qt scales its coordinates from
    // each screen's top-left corner, which it keeps.
    const QPointF corner = window.screen()->geometry().topLeft();
    const QPoint pressOnRoot = (corner + (pressedAt - corner) * scale).toPoint();
    constexpr std::uint32_t move = 8, leftButton = 1, fromApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = moveResizeAtom(connection);
    message.data.data32[0] = static_cast<std::uint32_t>(pressOnRoot.x());
    message.data.data32[1] = static_cast<std::uint32_t>(pressOnRoot.y());
    message.data.data32[2] = move;
    message.data.data32[3] = leftButton;
    message.data.data32[4] = fromApplication;
    // The press gave Vantrel the pointer until the release; the window manager can take it only
    // once Vantrel lets it go.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    const xcb_window_t rootWindow = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, rootWindow,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

#include "MotifHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace {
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

// The bytes of a window's property, of any type; empty when it has none.
std::string readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    // The length is in bytes, whatever the format.
    std::string value(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

// The name the running window manager gives itself, or nothing if none says.
std::string windowManagerName(xcb_connection_t* connection, xcb_window_t root) {
    const std::string check =
        readProperty(connection, root, internAtom(connection, "_NET_SUPPORTING_WM_CHECK"));
    if (check.size() != sizeof(xcb_window_t)) {
        return {};
    }
    xcb_window_t manager;
    std::memcpy(&manager, check.data(), sizeof manager);
    return readProperty(connection, manager, internAtom(connection, "_NET_WM_NAME"));
}

// icewm gives every window with a title a raise-and-lower button beside it, whatever the Motif
// hints say. It takes options for the next window of a class from the root window's
// _ICEWM_WINOPTHINT: "class.instance", option, value, each ending in a zero byte. The option
// "dDepth" "0" takes the button away.
void askIcewmForNoDepthButton(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (windowManagerName(connection, screen->root).rfind("IceWM", 0) != 0) {
        return;
    }
    // WM_CLASS holds the instance and the class, each ending in a zero byte.
    const std::string wmClass = readProperty(connection, window, XCB_ATOM_WM_CLASS);
    const std::string instance = wmClass.c_str();
    const std::string className =
        wmClass.substr(std::min(wmClass.size(), instance.size() + 1)).c_str();
    using namespace std::string_literals;
    const std::string hint = instance + "." + className + "\0dDepth\0"s + "0\0"s;
    const xcb_atom_t atom = internAtom(connection, "_ICEWM_WINOPTHINT");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, screen->root, atom, atom, 8,
                        static_cast<std::uint32_t>(hint.size()), hint.data());
}
} // namespace

void publishMoveOnlyHints(const QWindow& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return; // not on X11
    }
    const auto windowId = static_cast<xcb_window_t>(window.winId());

    // Qt publishes only the functions field, and some window managers then still draw a close
    // button; naming the decorations as well leaves them no doubt.
    const xcb_atom_t motifHints = internAtom(connection, "_MOTIF_WM_HINTS");
    constexpr std::uint32_t hasFunctions = 1, hasDecorations = 2;
    constexpr std::uint32_t functionMove = 4;
    constexpr std::uint32_t decorationBorder = 2, decorationTitle = 8;
    const std::array<std::uint32_t, 5> hints = {hasFunctions | hasDecorations, functionMove,
                                                decorationBorder | decorationTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId, motifHints, motifHints, 32,
                        hints.size(), hints.data());
    askIcewmForNoDepthButton(connection, windowId);
    xcb_flush(connection);
}

#include "WaylandKeys.h"

#include <utility>

#ifdef VANTREL_WAYLAND_KEYS
#include <QGuiApplication>
#include <unistd.h>
#include <wayland-client.h>

namespace {

WaylandKeys* keysOf(void* data) {
    return static_cast<WaylandKeys*>(data);
}

// Only enter and leave matter; the keys themselves reach the window through Qt's own keyboard.
const wl_keyboard_listener listener = {
    // The keymap comes as a file descriptor, which is the listener's to close.
    [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); },
    [](void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
        keysOf(data)->heard(FocusNews::gained);
    },
    [](void* data, wl_keyboard*, uint32_t, wl_surface*) { keysOf(data)->heard(FocusNews::lost); },
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

} // namespace

// A seat that has no keyboard must not be asked for one (a headless compositor may get its first
// keyboard only later): the keyboard is made once Qt has one of its own. Made on Qt's seat, its
// events come on Qt's queue, read and handed out in Qt's passes. The compositor tells a new
// keyboard at once where the keys are.
void WaylandKeys::listen() {
    static const bool onWayland = QGuiApplication::platformName().startsWith(u"wayland");
    if (keyboard_ != nullptr || !onWayland) {
        return;
    }
    auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    if (wayland == nullptr || wayland->seat() == nullptr || wayland->keyboard() == nullptr) {
        return;
    }
    keyboard_ = wl_seat_get_keyboard(wayland->seat());
    wl_keyboard_add_listener(keyboard_, &listener, this);
}

WaylandKeys::~WaylandKeys() {
    if (keyboard_ != nullptr) {
        wl_keyboard_destroy(keyboard_);
    }
}
#else
WaylandKeys::~WaylandKeys() = default;
void WaylandKeys::listen() {}
#endif

FocusNews WaylandKeys::takeNews() {
    listen();
    return std::exchange(news_, FocusNews::none);
}

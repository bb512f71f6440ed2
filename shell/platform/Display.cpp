#include "Display.h"

#include <sstream>

namespace {

// Whether the platforms Qt is told to try (QT_QPA_PLATFORM, a list separated by semicolons, each
// with options after a colon) are only the X11 and Wayland ones; none told means Qt's default,
// one of those two.
bool onlyX11OrWayland(const std::string& platforms) {
    std::istringstream list(platforms);
    std::string platform;
    while (std::getline(list, platform, ';')) {
        platform = platform.substr(0, platform.find(':'));
        if (platform != "xcb" && platform.rfind("wayland", 0) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool displayReachable(const std::function<std::string(const std::string&)>& variable,
                      const std::function<bool(const std::string&)>& socketExists) {
    if (!onlyX11OrWayland(variable("QT_QPA_PLATFORM"))) {
        return true;
    }
    if (!variable("DISPLAY").empty() || !variable("WAYLAND_DISPLAY").empty() ||
        !variable("WAYLAND_SOCKET").empty()) {
        return true;
    }
    // libwayland connects to "wayland-0" in the runtime folder when no display is named.
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    return !runtime.empty() && socketExists(runtime + "/wayland-0");
}

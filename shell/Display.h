#pragma once

#include <cstdlib>
#include <functional>
#include <string>

// Whether the window system Vantrel would open its window on is there to be reached, as far as
// the environment tells: an X display or a Wayland compositor named, or the Wayland compositor's
// default socket present. Without one (as over a plain ssh login) Qt would abort with advice to
// reinstall the program. A platform other than X11 or Wayland chosen by the user is left to Qt.
//   `variable`      the environment variable of that name, empty when unset
//   `socketExists`  whether a socket is at that path
bool displayReachable(const std::function<std::string(const std::string&)>& variable,
                      const std::function<bool(const std::string&)>& socketExists);

// What the program says, on one line, when there is none.
inline constexpr const char* noDisplayMessage =
    "vantrel: found no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";

// Tells Qt's Wayland platform, before the application object is made, that it never has to draw a
// decoration around the window: Vantrel draws its own title bar and border. Not told, Qt 6.4 sets
// up OpenGL to learn whether it could draw one, and so loads Mesa's software renderer, some 55 MB
// (Qt 6.8 no longer does). A user's own QT_WAYLAND_DISABLE_WINDOWDECORATION stands.
inline void drawOwnWindowFrame() {
    const int keepUsers = 0;
    setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", keepUsers);
}

#pragma once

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

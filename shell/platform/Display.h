#pragma once

#include <functional>
#include <string>

// Whether the environment names a display for the window: an X display (DISPLAY), a Wayland
// compositor (WAYLAND_DISPLAY, or WAYLAND_SOCKET as a compositor hands one over), or a platform
// the user asked Qt for (QT_QPA_PLATFORM). With none named, as over a plain ssh login, Vantrel
// opens no window, even where a Wayland compositor of the same user answers on its default socket
// (Qt 6.4 would open it there, on a screen the user at the ssh terminal may not see; Qt 6.8 would
// not).
//   `variable`  the environment variable of that name, empty when unset
bool displayNamed(const std::function<std::string(const std::string&)>& variable);

// What Vantrel says, on one line, when its window cannot open: on which display it tried, as the
// environment names it (DISPLAY for X11, WAYLAND_DISPLAY for Wayland, and the platform the user
// asked Qt for, if any). Qt itself decides which of them it tries, and in which order.
//   `variable`  the environment variable of that name, empty when unset
std::string noWindowMessage(const std::function<std::string(const std::string&)>& variable);

// While the application object is made, Qt connects to the display, and when no platform can
// connect it says so in a few lines of its own, advises reinstalling the program, and aborts (exit
// status 134). A start watched by this object says noWindowMessage() instead, on one line, and
// ends the program with status 1; what Qt said on its way is not shown. A start that succeeds
// shows what Qt said as Qt would have (a Wayland platform that failed before X11 took over, say),
// once started() is called. Only one can watch at a time.
class WatchedStart {
  public:
    WatchedStart();
    ~WatchedStart();
    WatchedStart(const WatchedStart&) = delete;
    WatchedStart& operator=(const WatchedStart&) = delete;

    // The application object is made: Qt's messages go where they went before, those held back
    // first.
    void started();
};

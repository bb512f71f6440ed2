#pragma once

#include "FocusNews.h"

struct wl_keyboard;

// The compositor's news of the keys, heard as it comes, on a keyboard of the window's own on Qt's
// seat: wl_keyboard.enter and leave, handed out in the pass of event processing that reads them
// (the window is the program's only surface that takes keys).
// Needed for: Qt's Wayland platform, Qt 6.4 and 6.8. Qt tells a window it became active or
// inactive only after a round trip to the compositor, in a later pass, and then only if the window
// it finds active differs from the one Qt's own queue of events last made the focus window, which
// can be stale by then: under GNOME Shell, after a drag on the title bar and a second window
// taking the keys, Qt called the window that had lost them active again, and its bar stayed
// active for good (once in 14 such rounds); otherwise the bar changed up to a second of its
// processor time late. Shown by: real_gnome, which checks the bars of two windows after a drag.
// Needs Qt 6.5 or later, which hands out its seat (QNativeInterface::QWaylandApplication): built
// with Qt 6.4, and on other platforms, it hears nothing and the bar follows Qt.
class WaylandKeys {
  public:
    WaylandKeys() = default;
    WaylandKeys(const WaylandKeys&) = delete;
    WaylandKeys& operator=(const WaylandKeys&) = delete;
    ~WaylandKeys();

    // The latest news since the last call. Call it once a pass, after the events.
    FocusNews takeNews();

    // For the keyboard's listener.
    void heard(FocusNews news) { news_ = news; }

  private:
    void listen();

    wl_keyboard* keyboard_ = nullptr;
    FocusNews news_ = FocusNews::none;
};

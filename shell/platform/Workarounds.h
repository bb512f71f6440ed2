#pragma once

#include <QObject>
#include <QPointF>
#include <cstdlib>

class QPainter;
class QWidget;
class QWindow;

// What Vantrel does only because a Qt release, a window system or a window manager behaves as it
// does. Each says what it is for, which releases need it, and which test shows the fault when it
// is taken away: when that release is gone, it is deleted here and at its one call. The rest of
// the platform code is beside it: X11Desktop (what the X11 window manager is told) and Display
// (whether there is a display to open the window on).

// Tells Qt's Wayland platform, before the application object is made, that it never has to draw a
// decoration around the window: Vantrel draws its own title bar and border. Not told, Qt 6.4 sets
// up OpenGL to learn whether it could draw one, and so loads Mesa's software renderer, some 55 MB.
// Needed for: Qt 6.4 (Debian 12); Qt 6.8 no longer does it. Shown by: real_weston and
// real_mutter, which check that no OpenGL driver is loaded. A user's own
// QT_WAYLAND_DISABLE_WINDOWDECORATION stands.
inline void drawOwnWindowDecoration() {
    const int keepUsers = 0;
    setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", keepUsers);
}

// Keeps every pointer motion apart, one at a time and in order, after the application object is
// made. The animation reads its input only once a tick, after a pause that is busy all along, so
// motions queue up during every pause. In scrub mode each one asks for a step, down or up from
// `yyy`, the position of the motion before it, and becomes the new `yyy`; the last one of a pause
// decides. Merged into the last position, a motion down and one back up would be compared as one
// with the position before the pause, and the step would go the wrong way.
// Needed for: Qt's X11 platform, every release so far, which turns merging on as the application
// object is made; its Wayland platform does not merge. Shown by: real_scrub.
void keepEveryPointerMotion();

// Makes the window's fixed size one that the window manager's steps allow, each time the size is
// set and once the native window exists (Qt hands the base size to the window system only when it
// changes). Qt's X11 platform, at a scale that is not a whole number, tells the window manager
// that the window grows in steps of round(scale) screen pixels from a base size of -round(scale),
// whatever its fixed size: Debian 12's metacity made the 419 x 819 pixels Qt asked for at 1.5 into
// 420 x 820, and Vantrel's border, drawn for the size Qt then believed, showed one pixel wide at
// the bottom. A base size of the window's own size, which Qt rounds as it rounds the size, is one
// the steps allow.
// Needed for: Qt's X11 platform, Qt 6.4 and 6.8 alike, under a window manager that keeps to the
// steps (Debian 12's metacity; Debian 13's does not). Shown by: real_scale_metacity at 1.5.
void keepFixedSizeInSteps(QWidget& window);

// Sends what the program drew to the window system now, as the animation's loop draws outside any
// pass of event processing. Qt's Wayland platform sends drawing to the compositor only when the
// event loop wakes up, and the loop wakes it only after the pause, just before it draws the next
// frame: two frames would arrive together and the compositor would show every other one. Telling
// Qt the loop is awake sends the frame at once, as Qt's X11 platform does by itself; Qt only reads
// what the compositor sent meanwhile, and the events it makes of that wait for the pass after the
// pause.
// Needed for: Qt's Wayland platform, Qt 6.4 and 6.8. Shown by: real_weston, real_sway and
// real_mutter, which follow every frame the program commits.
void sendDrawingNow();

// Ends the press whose drag the window manager or the compositor now carries out (a move asked
// for with startSystemMove), for Qt and the program's widgets. The window system takes the release
// that ends a move it carries out, and Qt may never learn that the button came up: on X11, where
// Vantrel asks for the move itself, its widgets go on taking the pointer for the pressed widget's,
// and the pointer's motions, made with no button held, reach nothing until the next press; on
// Wayland with Qt 6.4 the motions even come with the button held, and are dropped as a drag that
// began outside the program. So the press is ended with a release for the window, and from then on
// until the next press each motion made with a button held is handed to the window as what it is,
// a motion with no button held. The picture takes its speed or its steps from them.
// Needed for: X11 window managers (all that the tests use), and Qt 6.4 on Wayland. Shown by:
// real_metacity, real_openbox and real_icewm, and real_pointer_sway and real_pointer_mutter, where
// the pointer still sets the speed after a drag; title_bar_test, on Qt's offscreen platform.
class SystemMoveRelease : public QObject {
  public:
    // Call it just after the move is asked for; `pressedAt` is where the button went down, on the
    // screen.
    void endPress(QWindow& window, QPointF pressedAt);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Stops asking Qt for paints it cannot do, and asks again once it can. On an X server of 256
// colours Qt has no pixel format to paint the window in: every paint fails, and Qt complains on
// standard error each time, thousands of times a second at full speed. So after a paint that
// failed the ticks ask for none; an exposure of the window still has Qt try again, and once a
// paint works, what the ticks left out is painted too.
// Needed for: Qt's X11 platform, Qt 6.4 and 6.8, on an X server of depth 8. Shown by: real_depths,
// which counts Qt's complaints.
class PaintsQtCanDo {
  public:
    // Whether a tick should ask for a paint.
    bool worthAsking() const { return works_; }
    // Call at the start of each paint of `widget`, with the painter begun on it: false when Qt
    // could not begin the paint, which is then to be left.
    bool begun(const QPainter& painter, QWidget& widget);

  private:
    bool works_ = true;
};

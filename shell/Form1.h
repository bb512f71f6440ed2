#pragma once

#include "AnimationState.h"
#include "Delay.h"
#include "Picture1.h"
#include "ScreenFrames.h"
#include "WaylandKeys.h"

#include <QWidget>
#include <functional>

class TitleBar;

// The one window. It assembles itself from its parts (the title bar, the picture area and the
// frames for its screen, which hold the 24 picture holders and the frame table) and owns them and
// the animation state for the whole life of the program. When it first comes on screen it loads
// the frames and then runs the animation loop, which never returns: every event from then on is
// handled inside the loop's once-per-tick pass of event processing.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    // The picture area is docked across the client area's whole width.
    static constexpr int clientWidth = Picture1::pixelWidth;
    static constexpr int clientHeight = 522;
    static inline const QString title = QStringLiteral("Vantrel  SpaceBar+-/*mouse,. ESC");

    // `endProgram` ends the process; tests give their own to see where the program ended.
    explicit Form1(std::function<void()> endProgram = defaultEnd);
    ~Form1() override;

    AnimationState state;

    Picture1* picture1() const { return picture1_; }
    // True once the animation loop has begun: the frames are loaded and start() has run.
    bool animationStarted() const { return state.updo == 1; }
    // The frames as this window's screen shows them.
    const ScreenFrames& screenFrames() const { return frames_; }
    // The title bar Vantrel draws itself, on every desktop.
    TitleBar* titleBar() const { return titleBar_; }

    // Shows frame 0 at once (unless the window's first exposure already has) and fills the frame
    // table, decoding each picture into its holder, with a pass of event processing after each of
    // frames 1 to 23: a key or click made before then, ESC included, is handled before the
    // animation starts. On a screen whose scale is not a whole number (1.25, 1.5, 1.75) each
    // picture is drawn for the screen instead, and frame 0 drawn and shown again after the rest.
    // Then it works out the repaint regions and calibrates the pause, with no event pass; input
    // made meanwhile waits for the first tick.
    void load();
    // One tick: carry out the waiting command, show the frame, pause, then handle the events.
    // Only after load(), which shows the frame the first tick moves from. A tick first fits the
    // frames to the screen's scale, should it have changed.
    void runTick();
    // Makes the frames the ones for a screen of that scale, as load() does, when they were made
    // for another (the window moved to another screen, or the screen's scale changed), and puts
    // the frame shown on screen whole. The animation goes on from the same frame.
    void fitFramesTo(qreal scale);
    // Start values, then ticks forever.
    [[noreturn]] void animate();
    // Ends the program at once, with nothing saved.
    void quit();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    static void defaultEnd();
    void beginOnce();
    void showFrameZero();
    // Puts frame `next` on screen in place of the one shown, drawing only what differs.
    void showFrame(int next);
    void keyPressed(char16_t code);
    // One pass of event processing, the loading's or a tick's.
    void processEvents();
    // Shows on the title bar what the window system just said of the keys.
    void showFocusNews(FocusNews news);

    void sizeWindowToTitleBar();

    std::function<void()> endProgram_;
    // The 277 x 522 pixels the picture shows through; it clips the taller picture area.
    QWidget* clientArea_;
    Picture1* picture1_;
    TitleBar* titleBar_;
    // The picture holders Image1 to Image24, the frame table and the change regions.
    ScreenFrames frames_;
    int shown_ = -1; // the frame on screen; load() shows frame 0 before the first tick
    Delay delay_{1}; // calibrated when the frames are loaded
    bool begun_ = false;
    WaylandKeys waylandKeys_;
};

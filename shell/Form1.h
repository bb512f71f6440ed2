#pragma once

#include "AnimationState.h"
#include "ChangeRegions.h"
#include "Delay.h"
#include "FrameTable.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class Picture1;
class TitleBar;

// The one window. It owns the picture area, the 24 picture holders, the frame table and the
// animation state for the whole life of the program. When it first comes on screen it loads the
// frames and then runs the animation loop, which never returns: every event from then on is
// handled inside the loop's once-per-tick pass of event processing.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    static constexpr int clientWidth = 277;
    static constexpr int clientHeight = 522;
    static inline const QString title = QStringLiteral("Vantrel  SpaceBar+-/*mouse,. ESC");

    // `endProgram` ends the process; tests give their own to see where the program ended.
    explicit Form1(std::function<void()> endProgram = defaultEnd);
    ~Form1() override;

    AnimationState state;

    Picture1* picture1() const { return picture1_; }
    // True once the animation loop has begun: the frames are loaded and start() has run.
    bool animationStarted() const { return state.updo == 1; }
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
    // for another (the window moved to another screen, or the screen's scale changed): drawn
    // again, or the built-in ones, the regions a tick repaints with them, and the frame shown put
    // on screen whole. The animation goes on from the same frame.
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
    // Gives holder Image(index + 1) its built-in picture and the frame table a share of it.
    void takeFrame(int index);
    void hold(int index, const QPixmap& picture);
    void showFrameZero();
    // Puts frame `next` on screen in place of the one shown, drawing only what differs.
    void showFrame(int next);
    void keyPressed(char16_t code);
    // One pass of event processing, the loading's or a tick's.
    void processEvents();

    // Where each frame differs from each other one, in the pixels of the frames held.
    void learnChanges();
    void fitFrameToTitleBar();
    void sendFrameNow();

    std::function<void()> endProgram_;
    // The 277 x 522 pixels the picture shows through; it clips the taller picture area.
    QWidget* clientArea_;
    Picture1* picture1_;
    TitleBar* titleBar_;
    std::array<QLabel*, frameCount> images_{};
    FrameTable<QPixmap> frames;
    ChangeRegions changes_;
    int shown_ = -1;        // the frame on screen; load() shows frame 0 before the first tick
    qreal framesScale_ = 1; // the screen scale the frames held were made for
    Delay delay_{1};        // calibrated when the frames are loaded
    bool begun_ = false;
    // The platform sends drawing to the window system only when the event loop wakes (Wayland).
    bool sendsOnlyOnWake_ = false;
};

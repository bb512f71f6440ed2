#include "Form1.h"

#include "EmbeddedIcon.h"
#include "Keyboard.h"
#include "Mouse.h"
#include "Picture1.h"
#include "Tick.h"
#include "TitleBar.h"
#include "WindowBorder.h"
#include "Workarounds.h"
#include "X11Desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <cstdlib>

namespace {
// The icon's PNG files built into the program, one pixmap for each size.
QIcon programIcon() {
    QIcon icon;
    for (const IconPicture& picture : iconPictures()) {
        QPixmap pixmap;
        pixmap.loadFromData(picture.png.data(), static_cast<uint>(picture.png.size()), "PNG");
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The character code of ESC, which ends the program wherever it comes.
constexpr char16_t escape = 27;
} // namespace

// Vantrel draws its own title bar and border on every desktop, and asks for no decoration of the
// desktop's: window managers and compositors differ too much in what they draw from hints alone.
// Some X11 window managers add buttons whatever the hints say, or cut the title to fit their own
// font; on Wayland, weston and GNOME's compositor draw no decoration at all, KDE's draws one with
// a close button, sway one without. A window without decoration (Qt::FramelessWindowHint) gets
// none of those: on X11 the window manager is told so (see platform/X11Desktop.h), and on Wayland
// Qt draws no decoration of its own and never uses the compositor's decoration protocol
// (xdg-decoration), whose rule is that a window that does not ask for the compositor's decoration
// decorates itself. So every desktop shows one title bar, the same one, with the whole title and no
// buttons.
Form1::Form1(std::function<void()> endProgram)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint),
      endProgram_(std::move(endProgram)), clientArea_(new QWidget(this)),
      picture1_(new Picture1(clientArea_)), titleBar_(new TitleBar(this)), frames_(*picture1_) {
    setObjectName("Form1");
    setWindowTitle(title);
    // The window paints every pixel the title bar and the picture area leave to it (paintEvent).
    setAttribute(Qt::WA_OpaquePaintEvent);
    clientArea_->setObjectName("clientArea");
    clientArea_->resize(clientWidth, clientHeight);
    sizeWindowToTitleBar();
    connect(titleBar_, &TitleBar::fontChanged, this, &Form1::sizeWindowToTitleBar);
    connect(titleBar_, &TitleBar::recoloured, this, &sendDrawingNow);
    connect(titleBar_, &TitleBar::dragged, this, [this](QPointF pressedAt) {
        startSystemMove(*windowHandle(), pressedAt, ScreenFrames::scaleOf(*this));
    });

    connect(picture1_, &Picture1::characterTyped, this, &Form1::keyPressed);
    connect(picture1_, &Picture1::pointerMoved, this,
            [this](float x, float y) { pointerMoved(state, x, y); });
    connect(picture1_, &Picture1::clicked, this, [this] { clicked(state); });
    connect(picture1_, &Picture1::doubleClicked, this, &Form1::quit);
    picture1_->setFocus();

    // The native window exists from here on, so the window manager hints can be in place before
    // it is first mapped, and its exposure can be watched.
    winId();
    keepFixedSizeInSteps(*this);
    publishMoveOnlyHints(*windowHandle());
    windowHandle()->installEventFilter(this);
}

Form1::~Form1() = default;

// The window holds all of it: a border line, the title bar along the top, and the client area
// under it, still 277 x 522 with the picture unscaled at its top-left corner. The bar is as tall
// as its font needs, so a change of font moves the client area and resizes the window.
void Form1::sizeWindowToTitleBar() {
    const int titleHeight = titleBar_->heightForWidth(clientWidth);
    constexpr int border = WindowBorder::width;
    titleBar_->setGeometry(border, border, clientWidth, titleHeight);
    clientArea_->move(border, border + titleHeight);
    setFixedSize(clientWidth + 2 * border, titleHeight + clientHeight + 2 * border);
    keepFixedSizeInSteps(*this);
}

void Form1::defaultEnd() {
    std::_Exit(EXIT_SUCCESS);
}

void Form1::showFrameZero() {
    if (shown_ >= 0) {
        return;
    }
    frames_.takeBuiltIn(0);
    picture1_->showFrame(frames_, 0);
    shown_ = 0;
}

void Form1::load() {
    showFrameZero();
    // The icon waits until frame 0 is on screen: decoding its three sizes and handing them to the
    // window manager (330 KB of pixels on X11) took longer than everything else Vantrel adds to
    // the toolkit's own start-up. Desktops show an icon given to a window already shown.
    setWindowIcon(programIcon());
    const qreal scale = ScreenFrames::scaleOf(*this);
    for (int index = 1; index < frameCount; ++index) {
        frames_.takeFor(index, scale);
        processEvents();
    }
    if (frames_.finishLoading(scale)) {
        picture1_->showFrame(frames_, shown_);
    }
    // What the ticks need and frame 0 did not: where the frames differ, in the pixels they are
    // shown in, and the length of a count on this machine. Done here, after frame 0 is on screen,
    // they delay nothing the user sees.
    frames_.learnChanges();
    delay_ = Delay::calibrated();
}

void Form1::fitFramesTo(qreal scale) {
    if (frames_.fitTo(scale)) {
        picture1_->showFrame(frames_, shown_);
    }
}

void Form1::runTick() {
    fitFramesTo(ScreenFrames::scaleOf(*this));
    showFrame(tick(state));
    delay_(state.k);
    processEvents();
}

// A press on the title bar is a drag or a click depending on whether its release came in the same
// pass, so the bar learns where each pass ends.
void Form1::processEvents() {
    QCoreApplication::processEvents();
    showFocusNews(waylandKeys_.takeNews());
    titleBar_->endEventPass();
}

void Form1::showFrame(int next) {
    const QRegion& changed = frames_.changesBetween(shown_, next);
    shown_ = next;
    picture1_->showFrame(frames_, next, changed);
    sendDrawingNow();
}

void Form1::animate() {
    start(state);
    for (;;) {
        runTick();
    }
}

void Form1::quit() {
    // Form1 draws at most a border line of its own (the picture area covers the rest), and the
    // program ends at once, so there is nothing worth clearing.
    endProgram_();
}

void Form1::keyPressed(char16_t code) {
    if (code == escape) {
        quit();
        return;
    }
    keyTyped(state, code);
}

// The animation starts when the window is first activated. A window that is shown but never
// activated (an X server with no window manager, a kiosk session) starts on its first exposure.
// Either way the start runs from the event loop rather than nested inside the event.
void Form1::beginOnce() {
    if (begun_) {
        return;
    }
    begun_ = true;
    // Frame 0 goes on screen at once, ahead of the rest of the start, which waits its turn.
    showFrameZero();
    QMetaObject::invokeMethod(
        this,
        [this] {
            load();
            animate();
        },
        Qt::QueuedConnection);
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        beginOnce();
    }
    return QWidget::event(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        beginOnce();
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    WindowBorder::paintWindow(painter, *this, titleBar_->geometry().bottom() + 1,
                              titleBar_->shownColours().bar, event->rect());
}

// Qt tells the window that it became active or inactive a pass or more after the window system
// said so, and on Wayland its word can be stale by then (see platform/WaylandKeys.h). Qt's X11
// platform (Qt 6.4 and 6.8 alike) learns that the window lost the keys as the X server says so,
// but tells the window only once it has waited 100 ms of the clock for the keys to come to
// another of the program's windows, and then in a pass of event processing after that: two or
// three ticks at start-up pace, while the window that took the keys already showed an active bar.
// So the title bar takes the window system's news itself, in the pass that brings it: on X11 here,
// and on Wayland from a keyboard of the window's own, after each pass (processEvents).
void Form1::showFocusNews(FocusNews news) {
    switch (news) {
    case FocusNews::lost:
        titleBar_->keysLost();
        break;
    case FocusNews::gained:
        titleBar_->keysBack();
        break;
    case FocusNews::none:
        break;
    }
}

bool Form1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    showFocusNews(focusNews(eventType, message));
    return QWidget::nativeEvent(eventType, message, result);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->ignore();
    quit();
}

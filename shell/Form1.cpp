#include "Form1.h"

#include "EmbeddedFrames.h"
#include "EmbeddedIcon.h"
#include "FrameArt.h"
#include "Keyboard.h"
#include "Mouse.h"
#include "Picture1.h"
#include "Tick.h"
#include "TitleBar.h"
#include "WindowBorder.h"
#include "X11Desktop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <cstdlib>

namespace {
// The picture of frame `index` as it is built in: one bit a pixel, about 19 KB, where a pixmap of
// the screen's depth would take 600 KB.
QPixmap decodeFrame(int index) {
    const auto bmp = frameBmp(index);
    QImage image;
    image.loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    return QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
}

// Qt shows the built-in frames exactly at 1x, and at 2x or 3x with each pixel a square of the
// screen's. At any other scale it would stretch each pixel to one or two of the screen's as it
// falls, and lines of one width would come out in two. There the frames are drawn for the
// screen's own pixels instead, from the drawing the built-in ones come from.
bool drawnForScreen(qreal scale) {
    return scale != std::round(scale);
}

// The picture of frame `index` drawn for a screen of that scale: one bit a pixel, about 45 KB at
// 1.5.
QPixmap drawFrameFor(int index, qreal scale) {
    QImage picture = drawFrame(index, scale);
    picture.setDevicePixelRatio(scale);
    return QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion);
}

// Frame `index` as it is shown on a screen of that scale: drawn for it, or as it is built in.
QPixmap frameFor(int index, qreal scale) {
    return drawnForScreen(scale) ? drawFrameFor(index, scale) : decodeFrame(index);
}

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

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

// Vantrel draws its own title bar and border on every desktop, and asks for no frame of the
// desktop's: window managers and compositors differ too much in what they draw from hints alone.
// Some X11 window managers add buttons whatever the hints say, or cut the title to fit their own
// font; on Wayland, weston and GNOME's compositor draw no frame at all, KDE's draws one with a
// close button, sway one without. A frameless window gets none of those: on X11 the window manager
// is told so (see X11Desktop.h), and on Wayland Qt draws no frame of its own and never uses the
// compositor's decoration protocol (xdg-decoration), whose rule is that a window that does not ask
// for the compositor's frame decorates itself. So every desktop shows one title bar, the same one,
// with the whole title and no buttons.
Form1::Form1(std::function<void()> endProgram)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint),
      endProgram_(std::move(endProgram)), clientArea_(new QWidget(this)),
      picture1_(new Picture1(clientArea_)), titleBar_(new TitleBar(this)) {
    setObjectName("Form1");
    setWindowTitle(title);
    // The window paints every pixel the title bar and the picture area leave to it (paintEvent).
    setAttribute(Qt::WA_OpaquePaintEvent);
    clientArea_->setObjectName("clientArea");
    clientArea_->resize(clientWidth, clientHeight);
    fitFrameToTitleBar();
    connect(titleBar_, &TitleBar::fontChanged, this, &Form1::fitFrameToTitleBar);
    connect(titleBar_, &TitleBar::recoloured, this, &Form1::sendFrameNow);
    connect(titleBar_, &TitleBar::dragged, this,
            [this](QPointF pressedAt) { startSystemMove(*windowHandle(), pressedAt); });
    sendsOnlyOnWake_ = onWayland();

    // Hidden, inert holders at the top-left corner that carry the pictures; the frame table shares
    // them. Each is given its picture, and its size, as the frames are loaded.
    for (int index = 0; index < frameCount; ++index) {
        QLabel* image = new QLabel(picture1_);
        image->setObjectName(QStringLiteral("Image%1").arg(index + 1));
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->hide();
        images_[index] = image;
    }

    connect(picture1_, &Picture1::characterTyped, this, &Form1::keyPressed);
    connect(picture1_, &Picture1::pointerMoved, this,
            [this](float x, float y) { pointerMoved(state, x, y); });
    connect(picture1_, &Picture1::clicked, this, [this] { clicked(state); });
    connect(picture1_, &Picture1::doubleClicked, this, &Form1::quit);
    picture1_->setFocus();

    // The native window exists from here on, so the window manager hints can be in place before
    // it is first mapped, and its exposure can be watched.
    winId();
    // Qt hands the base size to the window system only when it changes (fitFrameToTitleBar).
    windowHandle()->setBaseSize(baseSize());
    publishMoveOnlyHints(*windowHandle());
    windowHandle()->installEventFilter(this);
}

Form1::~Form1() = default;

// The window is the whole frame: a border line, the title bar along the top, and the client area
// under it, still 277 x 522 with the picture unscaled at its top-left corner. The bar is as tall
// as its font needs, so a change of font moves the client area and resizes the window.
void Form1::fitFrameToTitleBar() {
    const int titleHeight = titleBar_->heightForWidth(clientWidth);
    constexpr int border = WindowBorder::width;
    titleBar_->setGeometry(border, border, clientWidth, titleHeight);
    clientArea_->move(border, border + titleHeight);
    setFixedSize(clientWidth + 2 * border, titleHeight + clientHeight + 2 * border);
    // Qt's X11 platform, at a scale that is not a whole number, tells the window manager that the
    // window grows in steps of round(scale) screen pixels from a base size of -round(scale),
    // whatever its fixed size. Debian 12's metacity made the 419 x 819 pixels Qt asked for at 1.5
    // into 420 x 820 (Debian 13's kept them), and Vantrel's border, drawn for the size Qt then
    // believed, showed one pixel wide at the bottom. A base size of the window's own size, which Qt
    // rounds as it rounds the size, makes that size one the steps allow.
    setBaseSize(size());
}

void Form1::defaultEnd() {
    std::_Exit(EXIT_SUCCESS);
}

void Form1::takeFrame(int index) {
    hold(index, decodeFrame(index));
}

void Form1::hold(int index, const QPixmap& picture) {
    QLabel* image = images_[index];
    image->setPixmap(picture);
    image->resize(picture.deviceIndependentSize().toSize());
    frames.set(index, image->pixmap());
}

void Form1::showFrameZero() {
    if (shown_ >= 0) {
        return;
    }
    takeFrame(0);
    picture1_->showFrame(frames.lookup(0));
    shown_ = 0;
}

void Form1::load() {
    showFrameZero();
    // The icon waits until frame 0 is on screen: decoding its three sizes and handing them to the
    // window manager (330 KB of pixels on X11) took longer than everything else Vantrel adds to
    // the toolkit's own start-up. Desktops show an icon given to a window already shown.
    setWindowIcon(programIcon());
    const qreal scale = devicePixelRatioF();
    const bool drawn = drawnForScreen(scale);
    for (int index = 1; index < frameCount; ++index) {
        hold(index, frameFor(index, scale));
        processEvents();
    }
    framesScale_ = scale;
    if (drawn) {
        // Frame 0 went on screen as it is built in, stretched by Qt: now it is drawn too.
        hold(0, drawFrameFor(0, scale));
        picture1_->showFrame(frames.lookup(shown_));
    }
    // What the ticks need and frame 0 did not: where the frames differ, in the pixels they are
    // shown in, and the length of a count on this machine. Done here, after frame 0 is on screen,
    // they delay nothing the user sees.
    learnChanges();
    delay_ = Delay::calibrated();
}

void Form1::learnChanges() {
    std::array<QImage, frameCount> bits;
    for (int index = 0; index < frameCount; ++index) {
        bits[index] = frames.lookup(index).toImage().convertToFormat(QImage::Format_Mono,
                                                                     Qt::ThresholdDither);
    }
    changes_ = ChangeRegions(bits);
}

void Form1::fitFramesTo(qreal scale) {
    if (scale == framesScale_) {
        return;
    }
    const bool builtInBoth = !drawnForScreen(scale) && !drawnForScreen(framesScale_);
    framesScale_ = scale;
    if (builtInBoth) {
        return; // the built-in frames serve every whole scale
    }
    for (int index = 0; index < frameCount; ++index) {
        hold(index, frameFor(index, scale));
    }
    learnChanges();
    picture1_->showFrame(frames.lookup(shown_));
}

void Form1::runTick() {
    fitFramesTo(devicePixelRatioF());
    showFrame(tick(state));
    delay_(state.k);
    processEvents();
}

// A press on the title bar is a drag or a click depending on whether its release came in the same
// pass, so the bar learns where each pass ends.
void Form1::processEvents() {
    QCoreApplication::processEvents();
    titleBar_->endEventPass();
}

void Form1::showFrame(int next) {
    const QRegion& changed = changes_.between(shown_, next);
    shown_ = next;
    picture1_->showFrame(frames.lookup(next), changed);
    sendFrameNow();
}

// Qt's Wayland platform sends what the program drew to the compositor when the event loop wakes
// up. The animation loop wakes it only after the pause, just before it draws the next frame, so
// two frames would arrive together and the compositor would show every other one. Telling Qt the
// loop is awake sends the frame at once, as Qt's X11 platform does by itself. Qt only reads what
// the compositor sent meanwhile; the events it makes of that wait for the pass after the pause.
void Form1::sendFrameNow() {
    if (sendsOnlyOnWake_) {
        emit QAbstractEventDispatcher::instance()->awake();
    }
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

// The window itself shows only its border and, at some scales that are not whole numbers, a row or
// a column of the screen's pixels that Qt's rounding of the title bar's and the client area's
// edges leaves between them and the border (at 1.25, under the picture for some heights of the
// bar). Those show what they lie beside: the bar's colour, or the white paper of the frames, which
// draw nothing at their edges.
void Form1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal scale = devicePixelRatioF();
    const QRect inside = WindowBorder::inside(size(), scale);
    const int barBottom =
        static_cast<int>(std::lround((titleBar_->geometry().bottom() + 1) * scale));
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.fillRect(inside, Qt::white);
    painter.fillRect(QRect(inside.topLeft(), QPoint(inside.right(), barBottom - 1)),
                     titleBar_->shownColours().bar);
    WindowBorder::paint(painter, *this, event->rect());
}

// Qt's X11 platform (Qt 6.4 and 6.8 alike) learns that the window lost the keys as the X server
// says so, but tells the window only once it has waited 100 ms of the clock for the keys to come to
// another of the program's windows, and then in a pass of event processing after that: two or
// three ticks at start-up pace, while the window that took the keys already showed an active bar.
// The news is taken here as it comes, in the pass that brings it, and the title bar shows it then.
bool Form1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    switch (focusNews(eventType, message)) {
    case FocusNews::lost:
        titleBar_->keysLost();
        break;
    case FocusNews::gained:
        titleBar_->keysBack();
        break;
    case FocusNews::none:
        break;
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->ignore();
    quit();
}

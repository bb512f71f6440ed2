#include "TitleBar.h"

#include "WindowBorder.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

namespace {
// Room between the title and the bar's edges, in pixels.
constexpr int horizontalPadding = 6;
constexpr int verticalPadding = 4;
// Below this the title is no longer worth reading; it is drawn at this size and cut instead. The
// smallest pixel size is about as small on a screen of 96 dots an inch.
constexpr qreal smallestPointSize = 5;
constexpr int smallestPixelSize = 7;

} // namespace

TitleBar::TitleBar(QWidget* parent) : QWidget(parent) {
    setObjectName("TitleBar");
    // The picture area keeps the keyboard focus, and the title bar never offers a menu.
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The bar paints every one of its pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    shown_ = titleColours(palette(), windowHasKeys());
}

QString TitleBar::title() const {
    return window()->windowTitle();
}

QFont TitleBar::titleFont(int barWidth) const {
    QFont font = this->font();
    font.setBold(true);
    const int room = barWidth - 2 * horizontalPadding;
    const auto fits = [&] { return QFontMetrics(font).horizontalAdvance(title()) <= room; };
    // A font sized in pixels has no point size (-1), and the other way round.
    if (font.pointSizeF() > 0) {
        while (!fits() && font.pointSizeF() > smallestPointSize) {
            font.setPointSizeF(std::max(smallestPointSize, font.pointSizeF() - 0.5));
        }
    } else {
        while (!fits() && font.pixelSize() > smallestPixelSize) {
            font.setPixelSize(font.pixelSize() - 1);
        }
    }
    return font;
}

int TitleBar::heightForWidth(int barWidth) const {
    return QFontMetrics(titleFont(barWidth)).height() + 2 * verticalPadding;
}

bool TitleBar::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Qt tells the window's widgets that the window became active or inactive with these two.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        followWindow();
    }
    return handled;
}

void TitleBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::ActivationChange:
    case QEvent::PaletteChange:
        followWindow();
        break;
    case QEvent::FontChange:
        repaint();
        emit fontChanged();
        break;
    default:
        break;
    }
}

// The animation reads its events once a tick, and a repaint asked for with update() would wait for
// the next tick's pass, half a second at start-up pace: the bar repaints at once instead, in the
// pass that brings the change, and only when its colours change, never on a tick of its own. At
// some scales the window shows a pixel of the bar's colour beside it (see
// WindowBorder::paintWindow), which follows in the next pass.
void TitleBar::followWindow() {
    const TitleColours now = titleColours(palette(), windowHasKeys());
    if (now == shown_) {
        return;
    }
    shown_ = now;
    if (isVisible()) {
        repaint();
        emit recoloured();
        const QRect onWindow(mapTo(window(), QPoint(0, 0)), size());
        window()->update(QRegion(0, onWindow.top(), window()->width(), onWindow.height()) -
                         onWindow);
    }
}

void TitleBar::keysLost() {
    keysHeard_ = false;
    followWindow();
}

void TitleBar::keysBack() {
    keysHeard_ = true;
    followWindow();
}

void TitleBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), shown_.bar);
    painter.setPen(shown_.text);
    painter.setFont(titleFont(width()));
    painter.drawText(rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0),
                     Qt::AlignCenter | Qt::TextSingleLine, title());
    WindowBorder::paint(painter, *this, event->rect());
}

// A drag on the bar moves the window, through the window manager or the compositor, which moves
// it until the button is released; the window itself never learns where it is. The program reads
// its input only between pauses, so a press reaches the bar a pause after it was made, and its
// release may already have been made too. A move asked for then would wait for a release that has
// already been: some window managers keep the window on the pointer, and the keyboard to
// themselves, until the next click. So the press is only noted here, and whether it was a drag or
// a click shows at the end of the pass (endEventPass), once everything made during the pause has
// been handled.
void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->globalPosition();
    }
    event->accept();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedAt_.reset();
    }
    event->accept();
}

void TitleBar::endEventPass() {
    if (pressedAt_) {
        const QPointF pressedAt = *pressedAt_;
        pressedAt_.reset();
        emit dragged(pressedAt);
        handOver(pressedAt);
    }
}

// The window system now carries out the move; the press it ended is ended for Qt too
// (SystemMoveRelease).
void TitleBar::handOver(QPointF pressedAt) {
    QWindow* handle = window()->windowHandle();
    if (handle != nullptr) {
        moveRelease_.endPress(*handle, pressedAt);
    }
}

// A double-click on the bar does nothing, and is no click on the picture.
void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void TitleBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

#include "TitleBar.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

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

void TitleBar::changeEvent(QEvent* event) {
    // The bar is drawn in the active window's colours only while the window is active.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::FontChange) {
        update();
    }
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        emit fontChanged();
    }
}

void TitleBar::paintEvent(QPaintEvent*) {
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(group, QPalette::Highlight));
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    painter.setFont(titleFont(width()));
    painter.drawText(rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0),
                     Qt::AlignCenter | Qt::TextSingleLine, title());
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
    }
}

// A double-click on the bar does nothing, and is no click on the picture.
void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void TitleBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

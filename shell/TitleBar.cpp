#include "TitleBar.h"

#include "X11Desktop.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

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

// The window manager or the compositor moves the window from here on, until the button is
// released; the window itself never learns where it is. The press is handled only in the event
// pass after the pause it came in, so by now the button may be up again. A move started then would
// wait for a release that has already been, and some window managers would keep the window on the
// pointer, and the keyboard to themselves, until the next click: a move starts only while the
// button is still down.
void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr &&
        leftButtonDownNow()) {
        window()->windowHandle()->startSystemMove();
    }
    event->accept();
}

// Presses, releases and double-clicks end here: the bar does nothing with them, and they are no
// clicks on the picture.
void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void TitleBar::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

#include "WindowBorder.h"

#include "ScreenFrames.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {
// The window's size on its surface, in the surface's pixels, rounded as Qt rounds it.
QRect surface(QSize size, qreal scale) {
    return {0, 0, static_cast<int>(std::lround(size.width() * scale)),
            static_cast<int>(std::lround(size.height() * scale))};
}

int pixelsWide(qreal scale) {
    return static_cast<int>(std::lround(WindowBorder::width * scale));
}
} // namespace

QRect WindowBorder::inside(QSize size, qreal scale) {
    const int line = pixelsWide(scale);
    return surface(size, scale).adjusted(line, line, -line, -line);
}

QRegion WindowBorder::pixels(QSize size, qreal scale) {
    return QRegion(surface(size, scale)) - inside(size, scale);
}

void WindowBorder::paint(QPainter& painter, const QWidget& widget, const QRect& area) {
    const QWidget& window = *widget.window();
    const qreal scale = ScreenFrames::scaleOf(widget);
    painter.save();
    painter.resetTransform();
    // From the widget's pixels to the surface's, which need not be the window's own surface (a
    // widget grabbed on its own paints on a picture of its own size): where the window's
    // top-left pixel lies on it.
    const QTransform toSurface = painter.deviceTransform();
    const QPoint windowCorner =
        toSurface.map(-QPointF(widget.mapTo(&window, QPoint(0, 0)))).toPoint();
    const QRect painted = toSurface.mapRect(QRectF(area)).toAlignedRect().translated(-windowCorner);
    if (!inside(window.size(), scale).contains(painted)) {
        painter.setWorldTransform(toSurface.inverted());
        const QColor colour = window.palette().color(QPalette::Dark);
        for (const QRect& line : pixels(window.size(), scale)) {
            painter.fillRect(line.translated(windowCorner), colour);
        }
    }
    painter.restore();
}

void WindowBorder::paintWindow(QPainter& painter, const QWidget& window, int barBottom,
                               const QColor& barColour, const QRect& area) {
    const qreal scale = ScreenFrames::scaleOf(window);
    const QRect within = inside(window.size(), scale);
    const int barBottomPixel = static_cast<int>(std::lround(barBottom * scale));
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.fillRect(within, Qt::white);
    painter.fillRect(QRect(within.topLeft(), QPoint(within.right(), barBottomPixel - 1)),
                     barColour);
    paint(painter, window, area);
}

#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

class QColor;
class QPainter;
class QWidget;

// The line around Vantrel's window, title bar and all: one pixel wide at 1x and round(scale) of
// the screen's pixels at any other scale, the same on all four sides. Qt puts each widget inside
// the window on the screen's pixels by rounding its edges, so at a scale that is not a whole
// number a widget at the window's edge may cover a screen pixel of the border, or leave one
// between itself and the border to the window. So the border is drawn in the screen's pixels, by
// every widget that lies at the window's edge, over whatever of it falls on that widget.
class WindowBorder {
  public:
    // The border in the window's own pixels, as its widgets are laid out.
    static constexpr int width = 1;

    // The border's pixels, and what lies inside them, on the surface of a window of `size` (in
    // its own pixels) at `scale`, with the window's top-left pixel at (0, 0).
    static QRegion pixels(QSize size, qreal scale);
    static QRect inside(QSize size, qreal scale);

    // Paints the border's pixels that fall on `area` of `widget` (in the widget's own pixels) with
    // `painter`, which paints on `widget`, in the window palette's border colour. Painting that
    // stays inside the border leaves it alone and costs next to nothing.
    static void paint(QPainter& painter, const QWidget& widget, const QRect& area);

    // Paints `area` of `window` itself, with `painter`, which paints on it: the border, and at some
    // scales that are not whole numbers a row or a column of the screen's pixels that Qt's rounding
    // of the title bar's and the client area's edges leaves between them and the border (at 1.25,
    // under the picture for some heights of the bar). Those show what they lie beside: `barColour`
    // above `barBottom` (the bar's lower edge, in the window's pixels), or below it the white paper
    // of the frames, which draw nothing at their edges.
    static void paintWindow(QPainter& painter, const QWidget& window, int barBottom,
                            const QColor& barColour, const QRect& area);
};

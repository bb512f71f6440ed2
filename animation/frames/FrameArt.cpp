#include "FrameArt.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// The mechanism is a Scotch yoke. A crank turns about a fixed axis; its pin slides in the
// horizontal slot of a yoke, and the yoke, a crosshead and the piston are one rigid slider that
// runs up and down between two upright guide bars. The slider therefore moves as the cosine of
// the crank angle: 69.5 px of crank radius gives 139 px of stroke.
//
// Only the guide bars stand still. They are drawn last, filled white, so the slider and the crank
// pass behind them, and nothing else is the same in every frame: no circle is drawn about the
// crank axis and no straight edge of the slider is longer than the stroke.
//
// The moving parts are symmetric about the line between columns 136 and 137 (column x mirrors to
// 273 - x). Frames 0..12 are drawn with the crank on the right; frame 24 - j is frame j's moving
// parts mirrored, the crank then on the left, so the two are mirror images pixel for pixel (the
// rasteriser alone would not round a mirrored crank to mirrored pixels). The guide bars, drawn on
// top afterwards, are one column off a mirror image: the left bar covers columns 59..85, the
// right one 187..214, one column further in than 273 - 85 = 188.

namespace {

// Topmost row of the piston crown in each frame, 15 + 69.5 x (1 - cos(index x 15 degrees))
// rounded. Where the value sits on a half pixel the table rounds the falling and rising strokes
// differently, so frames 5 and 19 (and 6 and 18) are one row apart.
constexpr std::array<int, 24> pistonTop = {15,  17,  24,  35,  50,  66,  84,  102,
                                           119, 134, 145, 152, 154, 152, 145, 134,
                                           119, 102, 85,  67,  50,  35,  24,  17};

constexpr int mirrorSum = 273;            // column x mirrors to mirrorSum - x
constexpr double axisX = mirrorSum / 2.0; // crank axis, on the centre line
constexpr double axisY = 385.5;
constexpr double crankRadius = 69.5;
constexpr int slotRowAtTop = 316; // slot centre row with the piston at the top of its stroke

// Where the drawing lands on the pixels of a picture `scale` times the frame's size. A line one
// pixel wide in the frame is `line` = round(scale) pixels wide, and the line along frame column or
// row c starts at pixel round(scale x c): every line of one width in the frame has one width in
// the picture wherever it falls, and stands within a pixel of where the stretched frame puts it.
// Straight edges on whole frame pixels are placed that way; what is round or turned (the crank,
// the circles, the rivets) is scaled as it is, with the same line width. At scale 1 every
// coordinate is the frame's own.
class Grid {
  public:
    explicit Grid(double scale)
        : scale_(scale), line_(std::max(1, static_cast<int>(std::lround(scale)))) {}

    double scale() const { return scale_; }
    // The pen's coordinate for the line along frame column or row c. Qt's one-pixel pen paints the
    // pixels right of and below its coordinates; a wider pen straddles them.
    double at(int c) const { return std::round(scale_ * c) + straddle(); }
    QPointF at(int x, int y) const { return {at(x), at(y)}; }
    // The outline of `rect` (its edges on columns x and x + width, rows y and y + height).
    QRectF outline(const QRect& rect) const {
        return {at(rect.x(), rect.y()), at(rect.x() + rect.width(), rect.y() + rect.height())};
    }
    // Any point of the frame, scaled as it is and shifted as the lines are.
    QPointF place(QPointF point) const {
        return {scale_ * point.x() + straddle(), scale_ * point.y() + straddle()};
    }
    // Black lines of the frame's width in pixels of the picture, whatever the painter's transform.
    // Corners stay square, as the frame's are.
    QPen pen() const {
        QPen pen(Qt::black, line_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        return pen;
    }
    // A rivet head's side: two pixels of the frame.
    int dot() const { return static_cast<int>(std::lround(2 * scale_)); }
    // Where one pixel of the pen's ink is centred, from its coordinate.
    double inkOffset() const { return line_ == 1 ? 0.5 : 0; }
    // Pixel x of the picture mirrors to pixel mirrorColumns() - x, as column x of the frame to
    // column 273 - x: the line along one column lands on the line along the other.
    int mirrorColumns() const {
        return static_cast<int>(std::lround(scale_ * mirrorSum)) + line_ - 1;
    }
    QSize size() const {
        return {static_cast<int>(std::lround(scale_ * frameWidth)),
                static_cast<int>(std::lround(scale_ * frameHeight))};
    }

  private:
    double straddle() const { return line_ == 1 ? 0 : line_ / 2.0; }

    double scale_;
    int line_;
};

// Columns left..(273 - left) as a rectangle whose outline lies on those columns and on rows
// top..bottom.
QRect centred(int left, int top, int bottom) {
    return QRect(left, top, mirrorSum - 2 * left, bottom - top);
}

QPainterPath roundedBox(const QRectF& box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

void outline(QPainter& painter, const QPainterPath& path) {
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

void box(QPainter& painter, const Grid& grid, const QRect& rect) {
    painter.setBrush(Qt::white);
    painter.drawRect(grid.outline(rect));
}

// A rivet head: a dot two frame pixels square on whole pixels wherever the painter's transform
// puts `centre`.
void rivet(QPainter& painter, const Grid& grid, QPointF centre) {
    const QPointF at = painter.transform().map(centre);
    const double corner = grid.inkOffset() - grid.dot() / 2.0;
    painter.save();
    painter.resetTransform();
    painter.fillRect(QRect(static_cast<int>(std::floor(at.x() + corner)),
                           static_cast<int>(std::floor(at.y() + corner)), grid.dot(), grid.dot()),
                     Qt::black);
    painter.restore();
}

// The crank, turned by `degrees` clockwise from pointing straight up, in front of the yoke: a
// tapered arm out to the pin, which rides in the yoke's slot, a half-round counterweight
// opposite, a square shaft end and a lightening slot. The pin sits where the crank puts it, while
// the slider stands on whole rows from the table; the two stay within half a pixel, well inside
// the slot's clearance.
void drawCrank(QPainter& painter, const Grid& grid, double degrees) {
    painter.save();
    painter.translate(grid.place(QPointF(axisX, axisY)));
    painter.scale(grid.scale(), grid.scale());
    painter.rotate(degrees);

    QPainterPath hub;
    hub.addEllipse(QPointF(0, 0), 16, 16);
    QPainterPath arm;
    arm.moveTo(-12, 0);
    arm.lineTo(-7, -crankRadius);
    arm.lineTo(7, -crankRadius);
    arm.lineTo(12, 0);
    arm.closeSubpath();
    QPainterPath boss;
    boss.addEllipse(QPointF(0, -crankRadius), 7, 7);
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), 44, 44);
    QPainterPath below;
    below.addRect(QRectF(-50, 6, 100, 50));
    outline(painter, hub.united(arm).united(boss).united(disc.intersected(below)));

    // A groove along the counterweight's rim and two rivets holding the weight on.
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(-37, -37, 74, 74), 200 * 16, 140 * 16);
    for (const double side : {-1.0, 1.0}) {
        const double angle = std::numbers::pi / 2 + side * 0.5;
        rivet(painter, grid, QPointF(28 * std::cos(angle), 28 * std::sin(angle)));
    }

    outline(painter, roundedBox(QRectF(-4, -52, 8, 28), 4));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(-6, -6, 12, 12));
    painter.drawEllipse(QPointF(0, -crankRadius), 3.5, 3.5);
    painter.restore();
}

// The rigid slider, `drop` rows below the top of its stroke: piston, piston rod, crosshead,
// yoke rod and yoke. No vertical edge is longer than about 110 px, so none of them stays black
// over the whole 139 px stroke.
void drawSlider(QPainter& painter, const Grid& grid, int drop) {
    const auto lowered = [drop](QRect rect) { return rect.translated(0, drop); };
    const auto row = [drop](int y) { return y + drop; };
    const double scale = grid.scale();

    // Yoke: a frame with a long round-ended slot; its ends pass behind the guide bars.
    QPainterPath yoke = roundedBox(grid.outline(lowered(centred(47, 295, 337))), 4 * scale);
    yoke.addRoundedRect(grid.outline(lowered(centred(60, slotRowAtTop - 9, slotRowAtTop + 9))),
                        9 * scale, 9 * scale);
    yoke.setFillRule(Qt::OddEvenFill);
    outline(painter, yoke);
    for (const double x : {51.5, mirrorSum - 51.5}) {
        rivet(painter, grid, grid.place(QPointF(x, row(301) + 0.5)));
        rivet(painter, grid, grid.place(QPointF(x, row(331) + 0.5)));
    }
    box(painter, grid, lowered(centred(121, 337, 343))); // boss under the yoke

    // Yoke rod, from the crosshead down to a flange on the yoke.
    box(painter, grid, lowered(centred(131, 205, 289)));
    box(painter, grid, lowered(centred(122, 289, 295)));

    // Crosshead, sliding between the bars on two shoes.
    box(painter, grid, lowered(centred(86, 179, 202)));
    box(painter, grid, lowered(centred(92, 176, 205)));
    painter.drawLine(grid.at(92, row(190)), grid.at(181, row(190)));
    painter.setBrush(Qt::white);
    const QPointF pin = grid.place(QPointF(axisX, row(190) + 0.5));
    painter.drawEllipse(pin, 7 * scale, 7 * scale);
    rivet(painter, grid, pin);

    // Piston rod, with a nut where it enters the crosshead and a flange under the piston.
    box(painter, grid, lowered(centred(131, 66, 176)));
    box(painter, grid, lowered(centred(126, 169, 176)));
    box(painter, grid, lowered(centred(124, 66, 72)));

    // Piston: chamfered crown, three ring grooves, skirt.
    QPainterPath piston;
    piston.moveTo(grid.at(98, row(19)));
    piston.lineTo(grid.at(102, row(15)));
    piston.lineTo(grid.at(171, row(15)));
    piston.lineTo(grid.at(175, row(19)));
    piston.lineTo(grid.at(175, row(66)));
    piston.lineTo(grid.at(98, row(66)));
    piston.closeSubpath();
    outline(painter, piston);
    for (const int groove : {23, 29, 35}) {
        box(painter, grid, lowered(centred(97, groove, groove + 2)));
    }
    painter.drawLine(grid.at(100, row(44)), grid.at(173, row(44)));
}

// Draws the moving parts with the crank on the right (0..180 degrees), in one byte a pixel: a
// quarter of the memory 32-bit pixels take, which counts at a screen's scale, where the program
// draws the frames itself.
QImage drawMovingParts(const Grid& grid, double degrees, int drop) {
    QImage picture(grid.size(), QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(grid.pen());
    drawSlider(painter, grid, drop);
    drawCrank(painter, grid, degrees);
    return picture;
}

// Column x becomes column mirrorColumns - x; columns with no partner become white.
void mirror(QImage& picture, int mirrorColumns) {
    for (int y = 0; y < picture.height(); ++y) {
        uchar* pixels = picture.scanLine(y);
        std::reverse(pixels, pixels + mirrorColumns + 1);
        std::fill(pixels + mirrorColumns + 1, pixels + picture.width(), 255);
    }
}

// With the crank straight up or down the picture is its own mirror image; copying the left half
// onto the right makes that exact whatever the rasteriser did with the round parts.
void makeSymmetric(QImage& picture, int mirrorColumns) {
    for (int y = 0; y < picture.height(); ++y) {
        uchar* pixels = picture.scanLine(y);
        for (int x = mirrorColumns / 2 + 1; x <= mirrorColumns; ++x) {
            pixels[x] = pixels[mirrorColumns - x];
        }
    }
}

void paintGuideBars(QPainter& painter, const Grid& grid) {
    box(painter, grid, QRect(59, 173, 85 - 59, 487 - 173));
    box(painter, grid, QRect(187, 173, 214 - 187, 487 - 173));
}

void drawGuideBars(QImage& picture, const Grid& grid) {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(grid.pen());
    paintGuideBars(painter, grid);
}

QImage toMono(const QImage& picture) {
    QImage mono(picture.size(), QImage::Format_Mono);
    mono.setColorCount(2);
    mono.setColor(0, qRgb(0, 0, 0));
    mono.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* pixels = picture.constScanLine(y);
        uchar* bits = mono.scanLine(y);
        std::fill(bits, bits + mono.bytesPerLine(), 0);
        for (int x = 0; x < picture.width(); ++x) {
            if (pixels[x] >= 128) {
                bits[x / 8] = static_cast<uchar>(bits[x / 8] | (0x80 >> (x % 8)));
            }
        }
    }
    return mono;
}

} // namespace

QImage drawFrame(int index, double scale) {
    const Grid grid(scale);
    const int step = index <= 12 ? index : 24 - index; // the crank-on-the-right twin
    const double degrees = step * 15.0;
    const int drop = pistonTop.at(static_cast<std::size_t>(index)) - pistonTop[0];

    QImage picture = drawMovingParts(grid, degrees, drop);
    if (step == 0 || step == 12) {
        makeSymmetric(picture, grid.mirrorColumns());
    }
    if (index > 12) {
        mirror(picture, grid.mirrorColumns());
    }
    drawGuideBars(picture, grid);
    return toMono(picture);
}

void paintMechanism(QPainter& painter, int index) {
    const Grid frame(1);
    drawSlider(painter, frame, pistonTop.at(static_cast<std::size_t>(index)) - pistonTop[0]);
    drawCrank(painter, frame, index * 15.0);
    paintGuideBars(painter, frame);
}

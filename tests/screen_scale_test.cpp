// The window on a scaled screen, on Qt's offscreen platform, which takes the scale from
// QT_SCALE_FACTOR as the X11 platform takes it from Xft.dpi. CTest runs this program at 1, 1.25,
// 1.5, 1.75 and 2. At 1 the picture is the built-in frame and at 2 each of its pixels a square of
// two by two, exactly; in between the frames are drawn for the screen: black and white, every line
// of the frame round(scale) pixels wide, and a tick that repaints only where the next frame
// differs leaves exactly that frame on screen.
#include "ChangeRegions.h"
#include "EmbeddedFrames.h"
#include "Form1.h"
#include "FrameArt.h"
#include "Picture1.h"
#include "TitleBar.h"

#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

double screenScale() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

bool wholeScale() {
    return screenScale() == std::round(screenScale());
}

// What frame `index` looks like on this screen: at a whole-number scale the built-in frame with
// each pixel made a square of the screen's; at any other, the frame drawn for it.
QImage expectedFrame(int index) {
    const double scale = screenScale();
    if (!wholeScale()) {
        return drawFrame(index, scale);
    }
    const auto bmp = frameBmp(index);
    const QImage frame = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    return frame.scaled(frame.size() * static_cast<int>(scale), Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

bool black(const QImage& picture, int x, int y) {
    return picture.valid(x, y) && qGray(picture.pixel(x, y)) < 128;
}

// The screen's pixels of the picture area in the window, as far as the window shows it.
class OnScreen {
  public:
    // Call it after the area is painted: a repaint is, at once.
    explicit OnScreen(Picture1& area) {
        QWidget* window = area.window();
        // The offscreen platform's screenshot of a window is cut to the window's size in the
        // screen's pixels at 1x; the surface it paints on is the whole window at any scale.
        QPaintDevice* surface = window->backingStore()->paintDevice();
        if (surface->devType() == QInternal::Image) {
            shot_ = static_cast<QImage*>(surface)->copy();
        }
        const double scale = screenScale();
        corner_ = (QPointF(area.mapTo(window, QPoint(0, 0))) * scale).toPoint();
        // The whole pixels inside the visible part of the area, short of the window's border line,
        // which the area paints where it covers the line's pixels on the screen.
        const QRect visible =
            area.rect() &
            QRect(-area.mapTo(window, QPoint(0, 0)), window->size()).adjusted(1, 1, -1, -1);
        size_ = QSize(static_cast<int>(visible.width() * scale) - 1,
                      static_cast<int>(visible.height() * scale) - 1);
    }
    QSize size() const { return size_; }
    bool black(int x, int y) const { return ::black(shot_, corner_.x() + x, corner_.y() + y); }
    QRgb pixel(int x, int y) const { return shot_.pixel(corner_.x() + x, corner_.y() + y); }

    // Whether the screen shows `picture`'s pixels, white or black, one for one.
    ::testing::AssertionResult shows(const QImage& picture) const {
        for (int y = 0; y < size_.height(); ++y) {
            for (int x = 0; x < size_.width(); ++x) {
                if (black(x, y) != ::black(picture, x, y)) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") differs";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

  private:
    QImage shot_;
    QPoint corner_;
    QSize size_;
};

// The frames as the window loads them, and a window holding a picture area as the program's does:
// a border line and a title bar above it, here 21 pixels, which puts the area's corner between two
// pixels of the screen at 1.5.
class ScreenScale : public ::testing::Test {
  protected:
    void SetUp() override {
        form.load();
        area.move(1, 21);
        window.resize(279, 21 + 522 + 1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QPixmap image(int index) const {
        return form.findChild<QLabel*>(QStringLiteral("Image%1").arg(index + 1))->pixmap();
    }

    Form1 form{[] {}};
    QWidget window;
    Picture1 area{&window};
};

TEST_F(ScreenScale, LoadDrawsTheFramesForTheScreenOnlyWhereItsScaleIsNoWholeNumber) {
    const double scale = wholeScale() ? 1 : screenScale();
    for (int index = 0; index < frameCount; ++index) {
        const QPixmap picture = image(index);
        EXPECT_EQ(picture.depth(), 1) << index;
        EXPECT_EQ(picture.devicePixelRatio(), scale) << index;
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(280, 539)) << index;
    }
    EXPECT_EQ(form.picture1()->picture().cacheKey(), image(0).cacheKey())
        << "frame 0 is shown again from the frames drawn for the screen";
}

TEST_F(ScreenScale, EachFrameIsOnScreenExactlyAndBlackAndWhiteOnly) {
    for (const int index : {0, 1, 12, 23}) {
        area.showFrame(form.screenFrames(), index);
        const OnScreen screen(area);
        EXPECT_TRUE(screen.shows(expectedFrame(index))) << "frame " << index;
        for (int y = 0; y < screen.size().height(); ++y) {
            for (int x = 0; x < screen.size().width(); ++x) {
                const QRgb pixel = screen.pixel(x, y);
                ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255))
                    << "frame " << index << " at (" << x << ", " << y << ") is " << std::hex
                    << pixel;
            }
        }
    }
}

// The guide bars' six sides, one pixel wide in the frame, are round(scale) pixels wide on screen,
// starting within a pixel of where the stretched frame has them.
TEST_F(ScreenScale, TheGuideBarsSidesAreRoundScalePixelsWide) {
    struct Side {
        const char* what;
        bool upright;
        int line;    // the frame column or row it lies on
        int crossed; // where it is crossed, the frame row or column
    };
    const Side sides[] = {
        {"left bar, outer side", true, 59, 485},   {"left bar, inner side", true, 85, 485},
        {"right bar, inner side", true, 187, 485}, {"right bar, outer side", true, 214, 485},
        {"left bar, top", false, 173, 72},         {"left bar, bottom", false, 487, 72},
    };
    area.showFrame(form.screenFrames(), 5);
    const OnScreen screen(area);
    const double scale = screenScale();
    for (const Side& side : sides) {
        const int across = static_cast<int>(scale * (side.crossed + 0.5));
        const int near = static_cast<int>(scale * side.line);
        const auto at = [&](int along) {
            return side.upright ? screen.black(along, across) : screen.black(across, along);
        };
        int start = near - 1;
        while (!at(start) && start <= near + 1) {
            ++start;
        }
        int width = 0;
        while (at(start + width)) {
            ++width;
        }
        EXPECT_LE(std::abs(start - scale * side.line), 1.0) << side.what << ": starts at " << start;
        EXPECT_EQ(width, std::lround(scale)) << side.what;
    }
}

// A tick puts the next frame on screen by repainting where it differs from the one shown, worked
// out in the screen's pixels: whichever way the animation moves, exactly the new frame is left.
TEST_F(ScreenScale, RepaintingOnlyTheChangedPixelsLeavesTheNewFrameOnScreen) {
    int shown = 0;
    area.showFrame(form.screenFrames(), 0);
    for (const int next : {1, 2, 4, 3, 23, 0, 22, 12, 13, 0, 7}) {
        const QRegion changed =
            ChangeRegions::differences(image(shown).toImage().convertToFormat(QImage::Format_Mono),
                                       image(next).toImage().convertToFormat(QImage::Format_Mono));
        area.showFrame(form.screenFrames(), next, changed);
        shown = next;
        ASSERT_TRUE(OnScreen(area).shows(expectedFrame(next))) << "frame " << next;
    }
}

// Should the screen's scale change while the animation runs (the window moved to another screen,
// or the desktop's scale was changed), the frames are made for the new scale, the frame shown
// stays the same one, and the next tick moves on by one frame as ever. A tick fits the frames to
// the window's scale first, so after each change to another scale the frames come back to this
// screen's.
TEST_F(ScreenScale, AChangeOfScaleMakesTheFramesForItAndTheAnimationGoesOn) {
    const auto madeFor = [](double scale) { return scale == std::round(scale) ? 1.0 : scale; };
    const auto expectFramesFor = [&](double scale, int shown) {
        for (int index = 0; index < frameCount; ++index) {
            ASSERT_EQ(image(index).devicePixelRatio(), madeFor(scale)) << "frame " << index;
        }
        EXPECT_EQ(form.picture1()->picture().cacheKey(), image(shown).cacheKey())
            << "frame " << shown << ", made for " << scale << ", is on screen";
    };
    form.state.n = 1;  // run forward
    form.state.k = -1; // with no pause
    int shown = 0;
    for (const double other : {1.5, 2.0, 1.25, 1.75, 1.0}) {
        SCOPED_TRACE(other);
        form.fitFramesTo(other);
        expectFramesFor(other, shown);
        form.runTick();
        shown = (shown + 1) % frameCount;
        expectFramesFor(screenScale(), shown);
    }
}

// The line around the window is round(scale) of the screen's pixels of the border colour on every
// side, at whole and fractional scales alike, with the window's edge outside it and, inside it,
// the title bar's colour or the picture's white paper: never a pixel of another colour in between.
// Each side is crossed in two places, through the title bar and through the picture.
TEST(ScreenScaleBorder, IsRoundScalePixelsOfOneColourOnEverySide) {
    Form1 form{[] {}};
    form.load();
    const QImage window = form.grab().toImage();
    const double scale = screenScale();
    const int line = static_cast<int>(std::lround(scale));
    const QColor border = form.palette().color(QPalette::Dark);
    const QColor bar = form.titleBar()->shownColours().bar;
    ASSERT_EQ(window.size(), (QSizeF(form.size()) * scale).toSize());
    const int barRow = static_cast<int>(scale * (1 + form.titleBar()->height() / 2));
    const int pictureRow = static_cast<int>(scale * (form.height() - 100));
    const int middle = window.width() / 2;
    struct Crossing {
        const char* side;
        QPoint edge; // the window's outermost pixel there
        QPoint inward;
        QColor inside;
    };
    const int right = window.width() - 1, bottom = window.height() - 1;
    const Crossing crossings[] = {
        {"left, through the bar", {0, barRow}, {1, 0}, bar},
        {"left, through the picture", {0, pictureRow}, {1, 0}, Qt::white},
        {"right, through the bar", {right, barRow}, {-1, 0}, bar},
        {"right, through the picture", {right, pictureRow}, {-1, 0}, Qt::white},
        {"top, through the bar", {6, 0}, {0, 1}, bar},
        {"bottom, through the picture", {middle, bottom}, {0, -1}, Qt::white},
    };
    for (const Crossing& crossing : crossings) {
        QString seen;
        for (int step = 0; step <= line; ++step) {
            const QColor pixel = window.pixelColor(crossing.edge + step * crossing.inward);
            seen += QStringLiteral(" (%1, %2, %3)")
                        .arg(pixel.red())
                        .arg(pixel.green())
                        .arg(pixel.blue());
            EXPECT_EQ(pixel.rgb(), (step < line ? border : crossing.inside).rgb())
                << crossing.side << ", " << step << " pixels in:" << seen.toStdString();
        }
    }
}

} // namespace

// The frames drawn for a screen whose scale is not a whole number: the same drawing as the frames
// built into the program, on a bigger picture, with every line of the frame as wide as every
// other of its width and standing where the stretched frame puts it.
#include "EmbeddedFrames.h"
#include "FrameArt.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int frameCount = 24;

bool black(const QImage& picture, int x, int y) {
    return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
           qGray(picture.pixel(x, y)) < 128;
}

QImage builtInFrame(int index) {
    const auto bmp = frameBmp(index);
    return QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
}

struct BlackRun {
    int start = 0;
    int length = 0;
};

// The black runs along row `y` (or down column `x` when `down`), in pixels of the picture.
std::vector<BlackRun> blackRuns(const QImage& picture, int at, bool down) {
    std::vector<BlackRun> runs;
    const int length = down ? picture.height() : picture.width();
    for (int i = 0; i < length; ++i) {
        const bool on = down ? black(picture, at, i) : black(picture, i, at);
        if (on && (runs.empty() || runs.back().start + runs.back().length != i)) {
            runs.push_back({i, 0});
        }
        if (on) {
            ++runs.back().length;
        }
    }
    return runs;
}

// A line one pixel wide in frame `frame`, along a column or a row, crossed at row or column `at`.
struct Line {
    const char* what;
    int frame;
    bool vertical; // a column of the frame, crossed along a row
    int line;      // the frame column (or row) the line lies on
    int at;        // the frame row (or column) where it is crossed
};

// Lines of every kind the frames have: the guide bars' six sides, which stand still; the sides
// of the piston rod and the yoke rod, which move; outlines of the piston, the crosshead and the
// yoke, in frames with the crank on either side.
constexpr Line lines[] = {
    {"left guide bar, outer side", 0, true, 59, 485},
    {"left guide bar, inner side", 0, true, 85, 485},
    {"right guide bar, inner side", 0, true, 187, 485},
    {"right guide bar, outer side", 0, true, 214, 485},
    {"left guide bar, top", 0, false, 173, 72},
    {"left guide bar, bottom", 0, false, 487, 72},
    {"right guide bar, top", 7, false, 173, 200},
    {"right guide bar, bottom", 17, false, 487, 200},
    {"piston rod, left side", 0, true, 131, 120},
    {"piston rod, right side", 0, true, 142, 120},
    {"piston rod, left side, frame 19", 19, true, 131, 120 + 67 - 15},
    {"yoke rod, right side, frame 5", 5, true, 142, 250 + 66 - 15},
    {"piston crown", 0, false, 15, 136},
    {"piston crown, frame 13", 13, false, 152, 136},
    {"piston skirt, frame 3", 3, true, 175, 50 + 35 - 15},
    {"crosshead shoe, left side", 0, true, 92, 200},
    {"yoke, left end, frame 8", 8, true, 47, 316 + 102 - 15},
    {"yoke, top, frame 23", 23, false, 295 + 17 - 15, 100},
};

class AtScale : public ::testing::TestWithParam<double> {};

TEST_P(AtScale, EveryLineOfTheFrameIsRoundScalePixelsWideWhereTheStretchedFrameHasIt) {
    const double scale = GetParam();
    const int width = static_cast<int>(std::lround(scale));
    std::vector<QImage> drawn(frameCount);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.what);
        QImage& picture = drawn[static_cast<std::size_t>(line.frame)];
        if (picture.isNull()) {
            picture = drawFrame(line.frame, scale);
        }
        // The line is one pixel wide in the built-in frame, there.
        const QImage frame = builtInFrame(line.frame);
        const int x = line.vertical ? line.line : line.at;
        const int y = line.vertical ? line.at : line.line;
        ASSERT_TRUE(black(frame, x, y));
        ASSERT_FALSE(line.vertical ? black(frame, x - 1, y) || black(frame, x + 1, y)
                                   : black(frame, x, y - 1) || black(frame, x, y + 1));

        const double stretched = scale * line.line; // where the stretched frame has it
        const int crossing = static_cast<int>(scale * (line.at + 0.5));
        const std::vector<BlackRun> runs = blackRuns(picture, crossing, !line.vertical);
        const auto nearest =
            std::min_element(runs.begin(), runs.end(), [&](BlackRun a, BlackRun b) {
                return std::abs(a.start - stretched) < std::abs(b.start - stretched);
            });
        ASSERT_NE(nearest, runs.end());
        EXPECT_LE(std::abs(nearest->start - stretched), 1.0) << "starts at " << nearest->start;
        EXPECT_EQ(nearest->length, width) << "starts at " << nearest->start;
    }
}

TEST_P(AtScale, ThePictureIsTheFrameScaled) {
    const double scale = GetParam();
    const QImage picture = drawFrame(0, scale);
    EXPECT_EQ(picture.size(), QSize(static_cast<int>(std::lround(280 * scale)),
                                    static_cast<int>(std::lround(539 * scale))));
    EXPECT_EQ(picture.format(), QImage::Format_Mono);
    EXPECT_EQ(picture.color(0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.color(1), qRgb(255, 255, 255));
}

// Every black pixel of the picture lies near a black pixel of the stretched frame, and the other
// way round: nothing is missing, nothing added, nothing out of place. Lines stand within a pixel
// of the stretched frame's (see above); corners and curves, which the frame rounds to its own
// whole pixels and the picture to finer ones, within three.
TEST_P(AtScale, NothingIsMissingAddedOrOutOfPlace) {
    const double scale = GetParam();
    for (int index = 0; index < frameCount; ++index) {
        SCOPED_TRACE("frame " + std::to_string(index));
        const QImage picture = drawFrame(index, scale);
        const QImage frame = builtInFrame(index);
        QImage stretched(picture.size(), QImage::Format_Mono);
        stretched.setColorCount(2);
        stretched.setColor(0, qRgb(0, 0, 0));
        stretched.setColor(1, qRgb(255, 255, 255));
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int fx = std::min(279, static_cast<int>((x + 0.5) / scale));
                const int fy = std::min(538, static_cast<int>((y + 0.5) / scale));
                stretched.setPixel(x, y, black(frame, fx, fy) ? 0 : 1);
            }
        }
        const auto nearBlack = [](const QImage& image, int x, int y) {
            constexpr int reach = 3;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    if (black(image, x + dx, y + dy)) {
                        return true;
                    }
                }
            }
            return false;
        };
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (black(picture, x, y)) {
                    ASSERT_TRUE(nearBlack(stretched, x, y))
                        << "(" << x << ", " << y << ") is black far from the stretched frame";
                }
                if (black(stretched, x, y)) {
                    ASSERT_TRUE(nearBlack(picture, x, y))
                        << "(" << x << ", " << y << ") of the stretched frame is missing";
                }
            }
        }
    }
}

// The eye at the end of the crank, a circle 3.5 frame pixels round inside the crank's boss, in
// frame 0 with the crank straight up: as wide as it is tall, and scaled.
TEST_P(AtScale, CirclesStayRound) {
    const double scale = GetParam();
    const QImage picture = drawFrame(0, scale);
    const QPointF centre = QPointF(137, 316.5) * scale;
    const double reach = 5.5 * scale; // short of the boss around the eye
    QRect eye;
    for (int y = static_cast<int>(centre.y() - reach); y <= centre.y() + reach; ++y) {
        for (int x = static_cast<int>(centre.x() - reach); x <= centre.x() + reach; ++x) {
            if (black(picture, x, y) &&
                std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) < reach) {
                eye |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_EQ(eye.width(), eye.height());
    EXPECT_NEAR(eye.width(), 8 * scale, 1.5);
}

INSTANTIATE_TEST_SUITE_P(FrameArt, AtScale, ::testing::Values(1.25, 1.5, 1.75),
                         [](const ::testing::TestParamInfo<double>& info) {
                             std::string name = std::to_string(info.param);
                             name.erase(name.find_last_not_of('0') + 1);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return "Scale" + name;
                         });

} // namespace

// The repaint regions: what a tick puts on screen when it moves from one frame to another. A pixel
// the region misses would stay on screen from the frame before.
#include "ChangeRegions.h"
#include "EmbeddedFrames.h"

#include <QImage>
#include <QRegion>
#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

QImage blank(int width, int height) {
    QImage picture(width, height, QImage::Format_Mono);
    picture.setColorCount(2);
    picture.setColor(0, qRgb(0, 0, 0));
    picture.setColor(1, qRgb(255, 255, 255));
    picture.fill(1);
    return picture;
}

// Every pixel's colour, looked up once rather than once for every pair of frames.
struct Colours {
    explicit Colours(const QImage& picture) : rect(picture.rect()) {
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                at.push_back(picture.pixel(x, y));
            }
        }
    }
    QRect rect;
    std::vector<QRgb> at; // row by row
};

// The region lies inside the picture and holds every pixel where `from` and `to` differ. Every
// pixel of both pictures is compared, not only the bytes the region was worked out from.
void expectCovers(const Colours& from, const Colours& to, const QRegion& region,
                  const std::string& what) {
    SCOPED_TRACE(what);
    const QRect outer = region.boundingRect();
    ASSERT_TRUE(region.isEmpty() || from.rect.contains(outer))
        << "reaches outside the picture: " << outer.x() << "," << outer.y() << " " << outer.width()
        << "x" << outer.height();
    const int width = from.rect.width();
    std::vector<bool> covered(from.at.size());
    for (const QRect& part : region) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                covered[static_cast<std::size_t>(y * width + x)] = true;
            }
        }
    }
    for (std::size_t i = 0; i < from.at.size(); ++i) {
        if (from.at[i] != to.at[i] && !covered[i]) {
            FAIL() << "misses pixel (" << i % width << ", " << i / width << ")";
        }
    }
}

// Small pictures with black pixels where the frames' white margins never have any: the corners,
// the last byte of a row, a row whose width is not a whole number of bytes.
TEST(ChangeRegions, CoverEveryChangedPixelAtTheEdges) {
    struct Case {
        const char* what;
        int width, height;
        std::initializer_list<QPoint> changed;
    };
    const Case cases[] = {
        {"nothing changed", 16, 4, {}},
        {"top-left corner", 16, 4, {{0, 0}}},
        {"bottom-right corner", 16, 4, {{15, 3}}},
        {"last column, width not a whole byte", 21, 5, {{20, 2}}},
        {"first and last column of one row", 21, 5, {{0, 1}, {20, 1}}},
        {"rows far apart", 24, 40, {{3, 0}, {17, 39}}},
        {"rows close together, different columns", 24, 40, {{1, 10}, {22, 14}, {9, 18}}},
    };
    for (const Case& c : cases) {
        const QImage from = blank(c.width, c.height);
        QImage to = from;
        for (const QPoint& at : c.changed) {
            to.setPixel(at, 0);
        }
        const QRegion region = ChangeRegions::differences(from, to);
        expectCovers(Colours(from), Colours(to), region, c.what);
        EXPECT_EQ(region.isEmpty(), c.changed.size() == 0) << c.what;
    }
}

// The regions between all the frames built into the program, each way round.
TEST(ChangeRegions, CoverEveryChangedPixelBetweenEveryTwoFrames) {
    std::array<QImage, frameCount> frames;
    for (int index = 0; index < frameCount; ++index) {
        const auto bmp = frameBmp(index);
        ASSERT_TRUE(frames[index].loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP"));
        ASSERT_EQ(frames[index].format(), QImage::Format_Mono) << index;
    }
    const ChangeRegions regions(frames);
    std::vector<Colours> colours;
    for (const QImage& frame : frames) {
        colours.emplace_back(frame);
    }
    for (int from = 0; from < frameCount; ++from) {
        for (int to = 0; to < frameCount; ++to) {
            const std::string what =
                "from frame " + std::to_string(from) + " to frame " + std::to_string(to);
            expectCovers(colours[from], colours[to], regions.between(from, to), what);
            if (from == to) {
                EXPECT_TRUE(regions.between(from, to).isEmpty()) << what;
            }
        }
    }
}

} // namespace

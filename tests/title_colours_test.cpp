// The title bar's colours, for palettes as desktops set them.
#include "TitleColours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

// How GoogleTest shows a colour in a failure.
void PrintTo(const QColor& colour, std::ostream* out) {
    *out << "(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

namespace {

// The contrast of two colours as the Web Content Accessibility Guidelines measure it, from 1:1 (the
// same) to 21:1 (black on white); ordinary text wants 4.5:1.
double contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double first = luminance(one), second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// How far apart two colours are in the channel where they are farthest apart.
int channelDistance(const QColor& one, const QColor& other) {
    return std::max({std::abs(one.red() - other.red()), std::abs(one.green() - other.green()),
                     std::abs(one.blue() - other.blue())});
}

QPalette paletteOf(QColor window, QColor windowText, QColor highlight, QColor highlightedText) {
    QPalette palette(windowText, window);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    return palette;
}

// An active bar and an inactive one that look different, with a title that reads on each, for
// every palette: the palette's own colours where they do that already, and otherwise an active bar
// darker or lighter than the palette's, or a muted inactive one.
TEST(TitleColoursTest, ActiveAndInactiveLookDifferentAndTheTitleReadsOnBoth) {
    enum Expect { paletteColours, mutedInactive };
    struct Case {
        const char* palette;
        QPalette colours;
        Expect expect;
    };
    // Qt's own palette, which Qt uses where no desktop theme sets one: the same highlight for
    // active and inactive windows.
    const QPalette qtOwn =
        paletteOf(QColor(0xef, 0xef, 0xef), Qt::black, QColor(0x30, 0x8c, 0xc6), Qt::white);
    QPalette distinct =
        paletteOf(QColor(0xef, 0xef, 0xef), Qt::black, QColor(0x20, 0x60, 0xc0), Qt::white);
    distinct.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xd0, 0xd0, 0xd0));
    distinct.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    QPalette tooClose = distinct;
    tooClose.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x2c, 0x6c, 0xcc));
    tooClose.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    QPalette darkDistinct = paletteOf(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x3d, 0xae, 0xe9),
                                      QColor(0x23, 0x26, 0x29));
    darkDistinct.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x4d, 0x4d, 0x4d));
    darkDistinct.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0xee, 0xee, 0xee));
    const Case cases[] = {
        {"Qt's own: equal groups, white on a highlight too light for it", qtOwn, mutedInactive},
        {"distinct groups", distinct, paletteColours},
        {"groups too close to tell apart", tooClose, mutedInactive},
        {"dark, equal groups",
         paletteOf(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x82, 0xda), Qt::white),
         mutedInactive},
        {"dark, distinct groups", darkDistinct, paletteColours},
        {"light, equal groups",
         paletteOf(Qt::white, Qt::black, QColor(0xcc, 0xe8, 0xff), Qt::black), mutedInactive},
        {"grey highlight on a window of the same grey",
         paletteOf(QColor(0x80, 0x80, 0x80), Qt::white, QColor(0x80, 0x80, 0x80), Qt::white),
         mutedInactive},
        {"text of the bar's own colour",
         paletteOf(QColor(0xef, 0xef, 0xef), Qt::black, QColor(0x77, 0x77, 0x77),
                   QColor(0x77, 0x77, 0x77)),
         mutedInactive},
    };
    for (const Case& c : cases) {
        const TitleColours active = titleColours(c.colours, true);
        const TitleColours inactive = titleColours(c.colours, false);
        EXPECT_GE(contrast(active.bar, active.text), 4.5) << c.palette << ", active";
        EXPECT_GE(contrast(inactive.bar, inactive.text), 4.5) << c.palette << ", inactive";
        EXPECT_GE(channelDistance(active.bar, inactive.bar), 20)
            << c.palette << ": active " << ::testing::PrintToString(active.bar) << ", inactive "
            << ::testing::PrintToString(inactive.bar);
        const QColor highlight = c.colours.color(QPalette::Active, QPalette::Highlight);
        if (contrast(highlight, c.colours.color(QPalette::Active, QPalette::HighlightedText)) >=
            4.5) {
            EXPECT_EQ(active.bar, highlight) << c.palette;
            EXPECT_EQ(active.text, c.colours.color(QPalette::Active, QPalette::HighlightedText))
                << c.palette;
        } else if (c.colours.color(QPalette::Active, QPalette::HighlightedText) == Qt::white) {
            // The same colour made darker under white text.
            EXPECT_LT(active.bar.lightness(), highlight.lightness()) << c.palette;
            EXPECT_NEAR(active.bar.hslHue(), highlight.hslHue(), 2) << c.palette;
            EXPECT_EQ(active.text, Qt::white) << c.palette;
        }
        if (c.expect == paletteColours) {
            EXPECT_EQ(inactive.bar, c.colours.color(QPalette::Inactive, QPalette::Highlight))
                << c.palette;
            EXPECT_EQ(inactive.text, c.colours.color(QPalette::Inactive, QPalette::HighlightedText))
                << c.palette;
        } else {
            // Grey, like the window's background here, with a text dimmed towards it: nearer the
            // bar than the window's text, or black or white where that does not read on it.
            EXPECT_EQ(inactive.bar.hslSaturation(), 0) << c.palette;
            EXPECT_LT(
                contrast(inactive.bar, inactive.text),
                std::max(contrast(inactive.bar, Qt::black), contrast(inactive.bar, Qt::white)))
                << c.palette << ": the text is not dimmed" << c.palette;
        }
    }
}

} // namespace

#include "TitleColours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {
// Two bars whose colours are nowhere this far apart, in any of red, green and blue, look the same.
constexpr int distinctChannels = 20;
// The least contrast at which the title reads well: what the Web Content Accessibility Guidelines
// ask of ordinary text.
constexpr double readableContrast = 4.5;

// A colour's relative luminance, as those guidelines define it: 0 for black, 1 for white.
double luminance(const QColor& colour) {
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor& one, const QColor& other) {
    const double first = luminance(one), second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool lookAlike(const QColor& one, const QColor& other) {
    return std::abs(one.red() - other.red()) < distinctChannels &&
           std::abs(one.green() - other.green()) < distinctChannels &&
           std::abs(one.blue() - other.blue()) < distinctChannels;
}

// `from` moved a `share` (0 to 1) of the way to `to`.
QColor mix(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// The colours made readable: the bar moved away from the text, darker under a lighter text and
// lighter under a darker one, in steps of 2 % of its lightness, until the text reads. Where no bar
// of that colour does (a text of middle grey), the text becomes black or white instead, whichever
// reads better on the bar; one of them always does.
TitleColours readable(TitleColours colours) {
    const bool darken = luminance(colours.text) > luminance(colours.bar);
    QColor bar = colours.bar;
    for (;;) {
        if (contrast(bar, colours.text) >= readableContrast) {
            return {QColor(bar.rgb()), colours.text}; // whole channels, as the screen shows them
        }
        float hue = 0, saturation = 0, lightness = 0;
        bar.getHslF(&hue, &saturation, &lightness);
        if (lightness <= 0 || lightness >= 1) {
            break;
        }
        lightness = std::clamp(lightness + (darken ? -0.02f : 0.02f), 0.0f, 1.0f);
        bar.setHslF(hue, saturation, lightness);
    }
    const QColor black(Qt::black), white(Qt::white);
    return {colours.bar,
            contrast(colours.bar, black) >= contrast(colours.bar, white) ? black : white};
}

// The inactive bar where the palette's would look like the active one, as window managers' own
// themes draw it: grey, half way from the active bar's grey to the window's background, and
// never within a look of the active bar. Its text is the window's text colour (or black or white,
// where that does not read on it), dimmed towards the bar as far as it still reads.
TitleColours muted(const QPalette& palette, const QColor& activeBar) {
    const int activeGrey = qGray(activeBar.rgb());
    QColor bar = mix(QColor(activeGrey, activeGrey, activeGrey),
                     palette.color(QPalette::Inactive, QPalette::Window), 0.5);
    if (lookAlike(bar, activeBar)) {
        // A grey active bar on a background of its own grey: a lighter or a darker grey then.
        const int grey = activeGrey < 128 ? activeGrey + 2 * distinctChannels
                                          : activeGrey - 2 * distinctChannels;
        bar = QColor(grey, grey, grey);
    }
    QColor text = palette.color(QPalette::Inactive, QPalette::WindowText);
    if (contrast(bar, text) < readableContrast) {
        const QColor black(Qt::black), white(Qt::white);
        text = contrast(bar, black) >= contrast(bar, white) ? black : white;
    }
    for (int percent = 50; percent > 0; percent -= 5) {
        const QColor dimmed = mix(text, bar, percent / 100.0);
        if (contrast(bar, dimmed) >= readableContrast) {
            return {bar, dimmed};
        }
    }
    return {bar, text};
}
} // namespace

TitleColours titleColours(const QPalette& palette, bool active) {
    const TitleColours activeColours =
        readable({palette.color(QPalette::Active, QPalette::Highlight),
                  palette.color(QPalette::Active, QPalette::HighlightedText)});
    if (active) {
        return activeColours;
    }
    const TitleColours inactiveColours =
        readable({palette.color(QPalette::Inactive, QPalette::Highlight),
                  palette.color(QPalette::Inactive, QPalette::HighlightedText)});
    if (!lookAlike(inactiveColours.bar, activeColours.bar)) {
        return inactiveColours;
    }
    return muted(palette, activeColours.bar);
}

#pragma once

#include <QColor>

class QPalette;

// The colours of Vantrel's title bar: what it is filled with and what its title is written in.
struct TitleColours {
    QColor bar;
    QColor text;
    bool operator==(const TitleColours&) const = default;
};

// The bar's colours in a window with `palette`, active or not: the palette's highlight colours for
// an active window and for an inactive one. Where the two bars would look alike (no channel 20 or
// more apart), as in Qt's own palette and in many desktop themes, the inactive bar is a muted one
// made from the palette instead: grey, between the active bar's grey and the window's background,
// with the window's text colour dimmed towards it. The title reads at a contrast of 4.5:1 or more
// on either (a bar too close to its text is made darker or lighter until it does).
TitleColours titleColours(const QPalette& palette, bool active);

#pragma once

#include "AnimationState.h"
#include "ChangeRegions.h"
#include "FrameTable.h"

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <array>

class QLabel;
class QWidget;

// The 24 frames as the screen the window is on shows them, and the scale of that screen they were
// made for. Qt shows the built-in frames exactly at 1x, and at 2x or 3x with each pixel a square of
// the screen's; at a scale that is not a whole number (1.25, 1.5, 1.75) the frames are drawn for
// the screen's own pixels instead. Everything that depends on the scale asks this class: how many
// of the screen's pixels a pixel of the window is (scaleOf), and where a picture's pixel lands on
// the screen (landing).
class ScreenFrames {
  public:
    // The 24 hidden, inert holders Image1 to Image24 that carry the pictures are made inside
    // `pictureArea`, at its top-left corner; the frame table shares their pictures.
    explicit ScreenFrames(QWidget& pictureArea);

    // The scale of the screen `widget` is on: how many of the screen's pixels one of its own is
    // wide. The program reads it here and nowhere else.
    static qreal scaleOf(const QWidget& widget);

    // Loading, as the window does it: frame 0 as it is built in, shown at once; each of the others
    // as it is shown at `scale`; then finishLoading.
    void takeBuiltIn(int index);
    void takeFor(int index, qreal scale);
    // The frames are now the ones for `scale`: frame 0 is drawn for it too where the others were
    // (true then: it must be put on screen again). Then the change regions follow.
    bool finishLoading(qreal scale);
    // Where each frame differs from each other one, in the pixels of the frames held.
    void learnChanges();

    // Makes the frames the ones for a screen of `scale` when they were made for another (the window
    // moved to another screen, or the screen's scale changed): drawn again, or the built-in ones,
    // and the change regions with them. True when the pictures changed, so that the frame shown
    // must be put on screen again, whole.
    bool fitTo(qreal scale);
    // The screen scale the frames held were made for.
    qreal scale() const { return scale_; }

    const QPixmap& picture(int index) const { return frames.lookup(index); }
    // Every pixel where frame `to` differs from frame `from`, in the frames' own pixels.
    const QRegion& changesBetween(int from, int to) const { return changes_.between(from, to); }

    // Where `pixels` of frame `index` land on a surface of the screen's scale, in the surface's
    // pixels, when the frame's top-left corner falls at `corner` there (where Qt puts the corner of
    // the widget showing it, not rounded). A frame made for the screen's scale lands one pixel for
    // one, from the whole pixel where the corner falls. Any other Qt stretches: a built-in frame
    // at 2x or 3x, each of its pixels a square of the screen's, or one shown on a screen whose
    // scale is not a whole number until the frames are drawn for it.
    QRectF landing(int index, QPointF corner, const QRectF& pixels) const;
    // The pixels of frame `index` that land on `surface` (in the surface's pixels, as landing).
    QRegion pixelsLandingOn(int index, QPointF corner, const QRegion& surface) const;

  private:
    void hold(int index, const QPixmap& picture);
    // How many of the screen's pixels a pixel of frame `index` is wide.
    qreal stretch(int index) const;

    const QWidget& pictureArea_;
    std::array<QLabel*, frameCount> images_{};
    FrameTable<QPixmap> frames;
    ChangeRegions changes_;
    qreal scale_ = 1;
};

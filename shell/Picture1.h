#pragma once

#include "ScreenFrames.h"
#include "platform/Workarounds.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <array>

// The picture area: shows the current frame unscaled at its top-left corner and receives every
// key press and mouse event of the program. It is taller than the window, so only its upper part
// is visible; pointer positions are reported in its own user scale.
class QPainter;

class Picture1 : public QWidget {
    Q_OBJECT

  public:
    // 4155 x 11520 twips: the window's client area is as wide, and shows the upper 522 rows.
    static constexpr int pixelWidth = 277;
    static constexpr int pixelHeight = 768;
    // The area's own user scale, in which pointer positions are reported: x runs from 0 at the
    // left edge to scaleWidth at the right, y from 0 at the top to scaleHeight at the bottom of
    // the whole area (about 20.3 at the window's bottom edge). The speed the pointer sets,
    // x * Speed::pointerFactor * y, is made for these units. scaleWidth is single precision.
    static constexpr float scaleWidth = 14.882797f;
    static constexpr float scaleHeight = 29.84375f;
    // How many rows of the picture are turned into 32-bit pixels at a time when it is painted.
    static constexpr int stripRows = 64;

    explicit Picture1(QWidget* parent);

    // Makes frame `index` of `frames` the picture and puts it on screen now, not at the next event
    // pass. `frames` says where its pixels land on the screen, and must outlive the area.
    void showFrame(const ScreenFrames& frames, int index);
    // The same, putting on screen only `changed`, in the frame's own pixels: it must hold every
    // pixel where the frame differs from the picture shown so far. Nothing outside it is painted.
    void showFrame(const ScreenFrames& frames, int index, const QRegion& changed);
    const QPixmap& picture() const { return picture_; }

    // A position in pixels of this area, in its user scale (single precision).
    static QPointF toUserScale(QPointF pixels);

  signals:
    void characterTyped(char16_t code);
    void pointerMoved(float x, float y);
    void clicked();
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void setPicture(const ScreenFrames& frames, int index);
    // The part of the area, in its own coordinates, that shows `pixels` of the picture.
    QRegion areaShowing(const QRegion& pixels) const;
    // The picture's pixels `part`, a strip of rows at a time, where they land on the painter's
    // surface (in its pixels) with the area's corner at `corner` there.
    void paintPixels(QPainter& painter, const QRect& part, QPointF corner);
    // `part` of the picture, at most stripRows high, as 32-bit pixels at the top-left of strip_.
    void expandIntoStrip(const QRect& part);

    const ScreenFrames* frames_ = nullptr;
    int shown_ = 0; // the index in frames_ of the frame shown
    QPixmap picture_;
    QImage bits_; // picture_'s pixels, shared with it rather than copied
    // pixelsOfByte_[byte]: the eight 32-bit pixels of a byte of a one-bit picture, in its colours.
    std::array<std::array<QRgb, 8>, 256> pixelsOfByte_{};
    QRgb byteColours_[2] = {0, 0}; // the two colours pixelsOfByte_ was made for
    QImage strip_;                 // a few rows of the picture as 32-bit pixels, for the painter
    PaintsQtCanDo qtPaints_;       // none asked for by the ticks where Qt cannot paint
    bool leftPressed_ = false;
};

#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <array>

// The picture area: shows the current frame unscaled at its top-left corner and receives every
// key press and mouse event of the program. It is taller than the window, so only its upper part
// is visible; pointer positions are reported in its own user scale.
class Picture1 : public QWidget {
    Q_OBJECT

  public:
    // As wide as the window's client area, and taller: the window shows its upper 522 rows.
    static constexpr int pixelWidth = 277;
    static constexpr int pixelHeight = 768;
    // The area's own user scale, in which pointer positions are reported: x runs from 0 at the
    // left edge to scaleWidth at the right, y from 0 at the top to scaleHeight at the bottom of
    // the whole area (about 20.3 at the window's bottom edge). The speed the pointer sets,
    // x * Speed::pointerFactor * y, is made for these units. scaleWidth is single precision.
    static constexpr float scaleWidth = 14.882797f;
    static constexpr float scaleHeight = 29.84375f;

    explicit Picture1(QWidget* parent);

    // Makes `frame` the picture and puts it on screen now, not at the next event pass. The frames
    // are pictures of one bit a pixel (QImage::Format_Mono with two colours), drawn as they are.
    void showFrame(const QPixmap& frame);
    // The same, putting on screen only `changed`: it must hold every pixel where `frame` differs
    // from the picture shown so far. Nothing outside it is drawn or sent to the X server.
    void showFrame(const QPixmap& frame, const QRegion& changed);
    // Makes `frame` the picture without drawing it, for a caller that has put it on screen
    // another way: the area paints it from then on whenever Qt asks.
    void setPictureWithoutDrawing(const QPixmap& frame) { setPicture(frame); }
    const QPixmap& picture() const { return picture_; }
    // How many times Qt has had the area painted.
    long paintCount() const { return paintCount_; }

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
    void setPicture(const QPixmap& frame);
    // Writes the pixels of `part` of the picture into `screen`, a 32-bit image whose pixel
    // (x, y) + `offset` is this area's (x, y).
    void expandInto(QImage& screen, QPoint offset, const QRect& part) const;

    QPixmap picture_;
    QImage bits_; // picture_'s one bit a pixel, shared with it rather than copied
    // expanded_[byte]: the eight 32-bit pixels of a byte of bits_, in bits_'s two colours.
    std::array<std::array<QRgb, 8>, 256> expanded_{};
    QRgb expandedColours_[2] = {0, 0};
    bool leftPressed_ = false;
    long paintCount_ = 0;
};

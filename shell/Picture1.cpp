#include "Picture1.h"

#include "WindowBorder.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

Picture1::Picture1(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    setGeometry(0, 0, pixelWidth, pixelHeight);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every visible pixel is covered by the frame, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture1::showFrame(const ScreenFrames& frames, int index) {
    setPicture(frames, index);
    repaint();
}

void Picture1::showFrame(const ScreenFrames& frames, int index, const QRegion& changed) {
    setPicture(frames, index);
    if (!changed.isEmpty() && qtPaints_.worthAsking()) {
        repaint(areaShowing(changed));
    }
}

QRegion Picture1::areaShowing(const QRegion& pixels) const {
    // From the window's surface, in its pixels, back to the area's own.
    const qreal scale = ScreenFrames::scaleOf(*this);
    const QPointF place = mapTo(window(), QPointF(0, 0));
    QRegion area;
    for (const QRect& rect : pixels) {
        const QRectF onSurface = frames_->landing(shown_, place * scale, rect);
        area += QRectF(onSurface.topLeft() / scale, onSurface.size() / scale)
                    .translated(-place)
                    .toAlignedRect();
    }
    return area;
}

void Picture1::setPicture(const ScreenFrames& frames, int index) {
    frames_ = &frames;
    shown_ = index;
    picture_ = frames.picture(index);
    const QPixmap& frame = picture_;
    // The frames are pictures of one bit a pixel, and Qt keeps a pixmap of such a picture as it
    // is and hands its image out shared, so this copies nothing.
    bits_ = frame.toImage();
    if (bits_.format() != QImage::Format_Mono) {
        bits_ = bits_.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    }
    const QRgb colours[2] = {bits_.color(0), bits_.color(1)};
    if (colours[0] != byteColours_[0] || colours[1] != byteColours_[1]) {
        for (int byte = 0; byte < 256; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                pixelsOfByte_[byte][bit] = colours[(byte & (0x80 >> bit)) != 0 ? 1 : 0];
            }
        }
        byteColours_[0] = colours[0];
        byteColours_[1] = colours[1];
    }
    if (strip_.width() < bits_.width()) {
        strip_ = QImage(bits_.width(), stripRows, QImage::Format_RGB32);
    }
}

QPointF Picture1::toUserScale(QPointF pixels) {
    return {static_cast<float>(double{scaleWidth} * pixels.x() / pixelWidth),
            static_cast<float>(double{scaleHeight} * pixels.y() / pixelHeight)};
}

void Picture1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!qtPaints_.begun(painter, *this)) {
        return;
    }
    // Qt's painter turns a picture of one bit a pixel into 32-bit pixels as it draws it, pixel by
    // pixel: a tick's band took it ten times as long as drawing the same band from 32-bit pixels.
    // So the area makes the 32-bit pixels of what it paints itself, a strip of rows at a time, in
    // a buffer of its own, and hands the painter those.
    if (bits_.isNull()) {
        painter.fillRect(event->rect(), Qt::white);
    } else {
        // Painted in the surface's own pixels, where the frames say each of theirs lands: the
        // painter's clip is the event's region on the surface, rounded as Qt rounds it, and so are
        // the pixels painted.
        const QTransform toSurface = painter.deviceTransform();
        const QPointF corner = toSurface.map(QPointF(0, 0));
        painter.setWorldTransform(toSurface.inverted());
        for (const QRect& part :
             frames_->pixelsLandingOn(shown_, corner, toSurface.map(event->region()))) {
            paintPixels(painter, part, corner);
        }
    }
    // At some scales the area's edge covers a pixel of the window's border on the screen.
    WindowBorder::paint(painter, *this, event->rect());
}

void Picture1::paintPixels(QPainter& painter, const QRect& part, QPointF corner) {
    for (int top = part.top(); top <= part.bottom(); top += stripRows) {
        const QRect strip(part.left(), top, part.width(),
                          std::min(stripRows, part.bottom() + 1 - top));
        expandIntoStrip(strip);
        painter.drawImage(frames_->landing(shown_, corner, strip), strip_,
                          QRectF(QPointF(0, 0), QSizeF(strip.size())));
    }
}

void Picture1::expandIntoStrip(const QRect& part) {
    const int left = part.left();
    const int right = part.right() + 1;
    const uchar* byteRow = bits_.constBits() + part.top() * bits_.bytesPerLine();
    uchar* pixelRow = strip_.bits();
    for (int row = 0; row < part.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(pixelRow);
        int x = left;
        for (; x < right && x % 8 != 0; ++x) {
            pixels[x - left] = pixelsOfByte_[byteRow[x / 8]][x % 8];
        }
        for (; x + 8 <= right; x += 8) {
            std::memcpy(pixels + (x - left), pixelsOfByte_[byteRow[x / 8]].data(),
                        sizeof(QRgb) * 8);
        }
        for (; x < right; ++x) {
            pixels[x - left] = pixelsOfByte_[byteRow[x / 8]][x % 8];
        }
        byteRow += bits_.bytesPerLine();
        pixelRow += strip_.bytesPerLine();
    }
}

void Picture1::keyPressEvent(QKeyEvent* event) {
    // Characters, not keys: a key that types nothing sends nothing, and text that carries several
    // characters (an input method, a composed key) is handed on one character at a time.
    for (const QChar character : event->text()) {
        emit characterTyped(character.unicode());
    }
}

void Picture1::mouseMoveEvent(QMouseEvent* event) {
    const QPointF position = toUserScale(event->position());
    emit pointerMoved(static_cast<float>(position.x()), static_cast<float>(position.y()));
}

void Picture1::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = true;
    }
}

void Picture1::mouseReleaseEvent(QMouseEvent* event) {
    // A click is the left button pressed and released over the area, as with any button; the
    // part of the area below the window's edge cannot be seen, so a release there is outside.
    if (event->button() == Qt::LeftButton && leftPressed_) {
        leftPressed_ = false;
        const QRect visible = rect() & parentWidget()->rect();
        if (visible.contains(event->position().toPoint())) {
            emit clicked();
        }
    }
}

void Picture1::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = false;
        emit doubleClicked();
    }
}

#include "Picture1.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cstring>

Picture1::Picture1(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    setGeometry(0, 0, pixelWidth, pixelHeight);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every visible pixel is covered by the frame, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture1::showFrame(const QPixmap& frame) {
    setPicture(frame);
    repaint();
}

void Picture1::showFrame(const QPixmap& frame, const QRegion& changed) {
    setPicture(frame);
    if (!changed.isEmpty()) {
        repaint(changed);
    }
}

void Picture1::setPicture(const QPixmap& frame) {
    picture_ = frame;
    // The pixmap's own pixels: Qt keeps a pixmap of this platform as an image and hands it out
    // shared.
    bits_ = frame.toImage();
    if (bits_.depth() != 1) {
        return;
    }
    const QRgb colours[2] = {bits_.color(0), bits_.color(1)};
    if (colours[0] != expandedColours_[0] || colours[1] != expandedColours_[1]) {
        const bool leastBitFirst = bits_.format() == QImage::Format_MonoLSB;
        for (int byte = 0; byte < 256; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                const int mask = leastBitFirst ? 1 << bit : 0x80 >> bit;
                expanded_[byte][bit] = colours[(byte & mask) != 0 ? 1 : 0];
            }
        }
        expandedColours_[0] = colours[0];
        expandedColours_[1] = colours[1];
    }
}

QPointF Picture1::toUserScale(QPointF pixels) {
    return {static_cast<float>(double{scaleWidth} * pixels.x() / pixelWidth),
            static_cast<float>(double{scaleHeight} * pixels.y() / pixelHeight)};
}

namespace {

// The image the painter draws into when it is a plain 32-bit one that this area's pixels map onto
// one to one (Qt's own window surfaces and pixmaps on the usual platforms), or null.
QImage* plainScreen(QPainter& painter, QPoint& offset) {
    QPaintDevice* device = painter.paintEngine()->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image ||
        painter.deviceTransform().type() > QTransform::TxTranslate) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        offset = painter.deviceTransform().map(QPoint(0, 0));
        return image;
    default:
        return nullptr;
    }
}

} // namespace

void Picture1::paintEvent(QPaintEvent* event) {
    ++paintCount_;
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // The frames are kept at one bit a pixel. Qt's painter would turn every such picture it draws
    // into 32-bit pixels first, ten times the work of copying them; writing the two colours
    // straight into the window's surface is less work than the copy. Anything else (another pixel
    // format, a scaled screen) is left to the painter.
    const QRegion region = event->region() & bits_.rect();
    QPoint offset;
    QImage* screen = bits_.depth() == 1 ? plainScreen(painter, offset) : nullptr;
    for (const QRect& part : region) {
        if (screen != nullptr) {
            expandInto(*screen, offset, part);
        } else {
            painter.drawImage(part.topLeft(), bits_, part);
        }
    }
}

void Picture1::expandInto(QImage& screen, QPoint offset, const QRect& part) const {
    const QRect onScreen = part.translated(offset) & screen.rect();
    if (onScreen.isEmpty()) {
        return;
    }
    const QRect drawn = onScreen.translated(-offset);
    const int right = drawn.right() + 1;
    // Written through its constant bits, as the painter itself writes it: bits() would make a
    // copy of an image that happened to be shared, and the painter would go on with the old one.
    auto* const first = const_cast<uchar*>(screen.constBits());
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        const uchar* source = bits_.constScanLine(y);
        auto* target =
            reinterpret_cast<QRgb*>(first + (y + offset.y()) * screen.bytesPerLine()) + offset.x();
        int x = drawn.left();
        for (; x < right && x % 8 != 0; ++x) {
            target[x] = expanded_[source[x / 8]][x % 8];
        }
        for (; x + 8 <= right; x += 8) {
            std::memcpy(target + x, expanded_[source[x / 8]].data(), sizeof(QRgb) * 8);
        }
        for (; x < right; ++x) {
            target[x] = expanded_[source[x / 8]][x % 8];
        }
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

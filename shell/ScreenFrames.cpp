#include "ScreenFrames.h"

#include "EmbeddedFrames.h"
#include "FrameArt.h"

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cmath>

namespace {
// The picture of frame `index` as it is built in: one bit a pixel, about 19 KB, where a pixmap of
// the screen's depth would take 600 KB.
QPixmap decodeFrame(int index) {
    const auto bmp = frameBmp(index);
    QImage image;
    image.loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    return QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
}

// At a scale that is not a whole number Qt would stretch each pixel of a built-in frame to one or
// two of the screen's as it falls, and lines of one width would come out in two. There the frames
// are drawn for the screen's own pixels instead, from the drawing the built-in ones come from.
bool drawnForScreen(qreal scale) {
    return scale != std::round(scale);
}

// The picture of frame `index` drawn for a screen of that scale: one bit a pixel, about 45 KB at
// 1.5.
QPixmap drawFrameFor(int index, qreal scale) {
    QImage picture = drawFrame(index, scale);
    picture.setDevicePixelRatio(scale);
    return QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion);
}

// Frame `index` as it is shown on a screen of that scale: drawn for it, or as it is built in.
QPixmap frameFor(int index, qreal scale) {
    return drawnForScreen(scale) ? drawFrameFor(index, scale) : decodeFrame(index);
}
} // namespace

ScreenFrames::ScreenFrames(QWidget& pictureArea) : pictureArea_(pictureArea) {
    for (int index = 0; index < frameCount; ++index) {
        QLabel* image = new QLabel(&pictureArea);
        image->setObjectName(QStringLiteral("Image%1").arg(index + 1));
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->hide();
        images_[index] = image;
    }
}

qreal ScreenFrames::scaleOf(const QWidget& widget) {
    return widget.devicePixelRatioF();
}

// Each holder is given its picture, and its size, as the frames are loaded.
void ScreenFrames::hold(int index, const QPixmap& picture) {
    QLabel* image = images_[index];
    image->setPixmap(picture);
    image->resize(picture.deviceIndependentSize().toSize());
    frames.set(index, image->pixmap());
}

void ScreenFrames::takeBuiltIn(int index) {
    hold(index, decodeFrame(index));
}

void ScreenFrames::takeFor(int index, qreal scale) {
    hold(index, frameFor(index, scale));
}

bool ScreenFrames::finishLoading(qreal scale) {
    scale_ = scale;
    if (!drawnForScreen(scale)) {
        return false;
    }
    // Frame 0 went on screen as it is built in, stretched by Qt: now it is drawn too.
    hold(0, drawFrameFor(0, scale));
    return true;
}

void ScreenFrames::learnChanges() {
    std::array<QImage, frameCount> bits;
    for (int index = 0; index < frameCount; ++index) {
        bits[index] = frames.lookup(index).toImage().convertToFormat(QImage::Format_Mono,
                                                                     Qt::ThresholdDither);
    }
    changes_ = ChangeRegions(bits);
}

bool ScreenFrames::fitTo(qreal scale) {
    if (scale == scale_) {
        return false;
    }
    const bool builtInBoth = !drawnForScreen(scale) && !drawnForScreen(scale_);
    scale_ = scale;
    if (builtInBoth) {
        return false; // the built-in frames serve every whole scale
    }
    for (int index = 0; index < frameCount; ++index) {
        takeFor(index, scale);
    }
    learnChanges();
    return true;
}

qreal ScreenFrames::stretch(int index) const {
    return scaleOf(pictureArea_) / picture(index).devicePixelRatio();
}

QRectF ScreenFrames::landing(int index, QPointF corner, const QRectF& pixels) const {
    const qreal stretched = stretch(index);
    if (qFuzzyCompare(stretched, 1)) {
        return pixels.translated(corner.toPoint());
    }
    return {corner + pixels.topLeft() * stretched, pixels.size() * stretched};
}

QRegion ScreenFrames::pixelsLandingOn(int index, QPointF corner, const QRegion& surface) const {
    const QRect whole(QPoint(0, 0), picture(index).size());
    const qreal stretched = stretch(index);
    if (qFuzzyCompare(stretched, 1)) {
        return surface.translated(-corner.toPoint()) & whole;
    }
    QRegion pixels;
    for (const QRect& rect : surface) {
        pixels +=
            QRectF((QPointF(rect.topLeft()) - corner) / stretched, QSizeF(rect.size()) / stretched)
                .toAlignedRect();
    }
    return pixels & whole;
}

#pragma once

#include "AnimationState.h"

#include <QImage>
#include <QRegion>
#include <array>

// Where each frame differs from each other one, worked out once when the frames are loaded, so
// that a tick repaints, and Qt hands the window system, only the pixels that change on screen.
class ChangeRegions {
  public:
    ChangeRegions() = default;
    // The pictures by frame index, all of one bit a pixel (QImage::Format_Mono), the same size
    // and the same two colours.
    explicit ChangeRegions(const std::array<QImage, frameCount>& frames);

    // Every pixel where frame `to` differs from frame `from`, and nothing outside the picture.
    const QRegion& between(int from, int to) const {
        return regions_.at(static_cast<std::size_t>(from * frameCount + to));
    }

    // Where two such pictures differ, as bands of rows, each as wide as the differences in its
    // rows.
    static QRegion differences(const QImage& from, const QImage& to);

  private:
    std::array<QRegion, frameCount * frameCount> regions_{};
};

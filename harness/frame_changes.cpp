// Prints the region a tick repaints for every ordered pair of frames, as the program's window shows
// it: only the 277 x 522 pixels of the picture it has room for. One line a pair, as
//   FROM TO X,Y,W,H X,Y,W,H ...
// in the picture's pixels. The harness reads it on Wayland to tell, from the damage of
// each picture the program hands the compositor, which frame it moved to (commits.py).
#include "ChangeRegions.h"
#include "EmbeddedFrames.h"

#include <QImage>
#include <QRect>
#include <array>
#include <cstdio>

int main() {
    std::array<QImage, frameCount> frames;
    for (int index = 0; index < frameCount; ++index) {
        const auto bmp = frameBmp(index);
        frames[index].loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
        frames[index] = frames[index].convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    }
    const ChangeRegions changes(frames);
    const QRect shown(0, 0, 277, 522);
    for (int from = 0; from < frameCount; ++from) {
        for (int to = 0; to < frameCount; ++to) {
            std::printf("%d %d", from, to);
            for (const QRect& part : changes.between(from, to) & shown) {
                std::printf(" %d,%d,%d,%d", part.x(), part.y(), part.width(), part.height());
            }
            std::printf("\n");
        }
    }
    return 0;
}

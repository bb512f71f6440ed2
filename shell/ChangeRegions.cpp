#include "ChangeRegions.h"

#include <cstring>

ChangeRegions::ChangeRegions(const std::array<QImage, frameCount>& frames) {
    for (int from = 0; from < frameCount; ++from) {
        for (int to = 0; to < frameCount; ++to) {
            regions_[from * frameCount + to] = differences(frames[from], frames[to]);
        }
    }
}

// Rows a few apart share a band: a few more pixels to paint, but fewer pieces to paint and for Qt
// to hand to the window system.
QRegion ChangeRegions::differences(const QImage& from, const QImage& to) {
    constexpr int mergedGap = 8;
    const int rowBytes = (from.width() + 7) / 8;
    QRegion region;
    QRect band;
    for (int y = 0; y < from.height(); ++y) {
        const uchar* a = from.constScanLine(y);
        const uchar* b = to.constScanLine(y);
        if (std::memcmp(a, b, static_cast<std::size_t>(rowBytes)) == 0) {
            continue;
        }
        int first = 0;
        while (a[first] == b[first]) {
            ++first;
        }
        int last = rowBytes - 1;
        while (a[last] == b[last]) {
            --last;
        }
        const QRect row(first * 8, y, (last - first + 1) * 8, 1);
        if (!band.isNull() && y - band.bottom() <= mergedGap) {
            band = band.united(row);
        } else {
            region += band;
            band = row;
        }
    }
    region += band;
    return region & from.rect();
}

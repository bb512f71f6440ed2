// The least a Qt Widgets program does to put the program's ticks on screen: the same frames in
// the same order (0, 1, ... 23, as the program with no input), each tick repainting the region
// where the next frame differs from the one shown and painting it with QPainter, then one pass of
// event processing. Its frames are held as 32-bit pixels ready for the painter (14 MB, where the
// program keeps one bit a pixel and makes the 32-bit pixels of what it paints), so it paints with
// a plain copy. Timed like tick_bench, its median tick is the floor the toolkit sets for a tick.
//   toolkit_tick <ticks>    (under an X server, or natively on Wayland: bench/wayland.py)
// Prints: ticks, median_us (of one tick), ticks_per_s, one `name=value` a line.
#include "BenchStats.h"
#include "ChangeRegions.h"
#include "EmbeddedFrames.h"
#include "Workarounds.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class Frames : public QWidget {
  public:
    Frames() {
        std::array<QImage, frameCount> bits;
        for (int index = 0; index < frameCount; ++index) {
            const auto bmp = frameBmp(index);
            bits[index] = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP")
                              .convertToFormat(QImage::Format_Mono);
            pixels_[index] = bits[index].convertToFormat(QImage::Format_RGB32);
        }
        changes_ = ChangeRegions(bits);
        setFixedSize(277, 522);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Shows the next frame, repainting only where it differs from the one shown.
    void step() {
        const int next = (shown_ + 1) % frameCount;
        const QRegion& changed = changes_.between(shown_, next);
        shown_ = next;
        repaint(changed);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // In bands of a few rows: Qt's painter shares a copy of many rows out to its thread pool,
        // and on Wayland handing it over took as long again as the copy (a tick of 140 us against
        // 72 us in bands). Copied in bands, it stays on this thread, as the program's strips do.
        constexpr int bandRows = 64;
        for (const QRect& part : event->region()) {
            for (int top = part.top(); top <= part.bottom(); top += bandRows) {
                const QRect band(part.left(), top, part.width(),
                                 std::min(bandRows, part.bottom() + 1 - top));
                painter.drawImage(band.topLeft(), pixels_[shown_], band);
            }
        }
    }

  private:
    std::array<QImage, frameCount> pixels_;
    ChangeRegions changes_;
    int shown_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::atol(argv[1]) : 10'000;
    if (ticks < 1) {
        std::fprintf(stderr, "usage: toolkit_tick <ticks>\n");
        return 2;
    }
    drawOwnWindowDecoration(); // as the program does: the window has no decoration from Qt
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Frames window;
    window.show();
    // On screen and settled, as the program is once its frames are loaded.
    while (!window.windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();

    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(ticks));
    const Clock::time_point first = Clock::now();
    Clock::time_point last = first;
    for (long tick = 0; tick < ticks; ++tick) {
        window.step();
        QApplication::processEvents();
        const Clock::time_point now = Clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        last = now;
    }
    std::printf("ticks=%ld\n", ticks);
    std::printf("median_us=%.3f\n", bench::median(times));
    std::printf("ticks_per_s=%.1f\n",
                static_cast<double>(ticks) / std::chrono::duration<double>(last - first).count());
    return 0;
}

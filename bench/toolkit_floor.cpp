// The least a Qt Widgets program does to show what the program shows at start-up: a frameless
// window with a one-pixel border, the title in bold on a bar along its top, and frame 0 under it,
// the frame's BMP bytes built into the binary, decoded by Qt into a pixmap and painted unscaled at
// the top-left corner of a 277 x 522 area. On a screen whose scale is not 1, Qt stretches it, each
// of the screen's pixels from the nearest of the frame's, as the program shows frame 0 until it
// has drawn the frames for the screen. (A QLabel would stretch it smoothly, in shades of grey.)
// Nothing else: no further frames, no icon, no animation. Its start-up time and memory, watched
// from outside like the program's, are the floor the toolkit sets.
//   toolkit_floor    (under an X server or a Wayland compositor)
#include "EmbeddedFrames.h"
#include "Workarounds.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {
class Picture : public QWidget {
  public:
    Picture(const QPixmap& frame, QWidget* parent) : QWidget(parent), frame_(frame) {}

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, frame_); }

  private:
    QPixmap frame_;
};
} // namespace

int main(int, char** argv) {
    drawOwnWindowDecoration(); // as the program does: the window has no decoration from Qt
    int argc = 1;
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Vantrel  SpaceBar+-/*mouse,. ESC"));

    QLabel title(window.windowTitle(), &window);
    QFont bold = title.font();
    bold.setBold(true);
    title.setFont(bold);
    title.setAlignment(Qt::AlignCenter);
    const int titleHeight = QFontMetrics(bold).height() + 8;
    title.setGeometry(1, 1, 277, titleHeight);

    const auto bmp = frameBmp(0);
    QPixmap frame;
    frame.loadFromData(bmp.data(), static_cast<uint>(bmp.size()), "BMP");
    Picture picture(frame, &window);
    picture.setGeometry(1, 1 + titleHeight, 277, 522);

    window.setFixedSize(277 + 2, titleHeight + 522 + 2);
    window.show();
    return application.exec();
}

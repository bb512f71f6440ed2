// The least a Qt Widgets program does to show frame 0 the way the program does: the frame's BMP
// bytes built into the binary, decoded by Qt into a pixmap, shown unscaled at the top-left corner
// of a fixed 277 x 522 window. Nothing else: no further frames, no icon, no animation. Its start-up
// time and memory, watched from outside like the program's, are the floor the toolkit sets.
//   toolkit_floor    (under an X server: DISPLAY must be set)
#include "EmbeddedFrames.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int, char** argv) {
    int argc = 1;
    QApplication application(argc, argv);
    const auto bmp = frameBmp(0);
    QPixmap frame;
    frame.loadFromData(bmp.data(), static_cast<uint>(bmp.size()), "BMP");
    QLabel window;
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setPixmap(frame);
    window.setFixedSize(277, 522);
    window.show();
    return application.exec();
}

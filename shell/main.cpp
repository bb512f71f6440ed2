#include "Display.h"
#include "Form1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int, char** argv) {
    const auto variable = [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return std::string(value ? value : "");
    };
    if (!displayNamed(variable)) {
        std::fprintf(stderr, "%s\n", noWindowMessage(variable).c_str());
        return EXIT_FAILURE;
    }
    drawOwnWindowFrame();
    // Vantrel takes no command line: Qt is given the program's name and nothing else.
    int argc = 1;
    // Qt picks the platform and connects to the display as the application object is made; where
    // none answers (a server that is gone, a socket that is not there) the program says so in one
    // line there.
    WatchedStart start;
    QApplication application(argc, argv);
    start.started();
    // Every pointer motion must reach the picture area, one at a time and in order. The animation
    // reads its input only once a tick, after a pause that is busy all along, so motions queue up
    // during every pause. In scrub mode each one asks for a step, down or up from `yyy`, the
    // position of the motion before it, and becomes the new `yyy`; the last one of a pause
    // decides. Merged into the last position, a motion down and one back up would be compared as
    // one with the position before the pause, and the step would go the wrong way. Qt's X11
    // platform turns merging on as the application object is made, so it is turned off here;
    // Qt's Wayland platform does not merge.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    Form1 form;
    form.show();
    return application.exec();
}

#include "Display.h"
#include "Form1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

int main(int, char** argv) {
    const auto variable = [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return std::string(value ? value : "");
    };
    const auto socketExists = [](const std::string& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    };
    if (!displayReachable(variable, socketExists)) {
        std::fprintf(stderr, "%s\n", noDisplayMessage);
        return 1;
    }
    drawOwnWindowFrame();
    // Vantrel takes no command line: Qt is given the program's name and nothing else.
    int argc = 1;
    QApplication application(argc, argv);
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

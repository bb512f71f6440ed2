#include "Display.h"
#include "Form1.h"
#include "Workarounds.h"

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
    drawOwnWindowDecoration();
    // Vantrel takes no command line: Qt is given the program's name and nothing else.
    int argc = 1;
    // Qt picks the platform and connects to the display as the application object is made; where
    // none answers (a server that is gone, a socket that is not there) the program says so in one
    // line there.
    WatchedStart start;
    QApplication application(argc, argv);
    start.started();
    keepEveryPointerMotion();
    Form1 form;
    form.show();
    return application.exec();
}

#include "Display.h"
#include "Form1.h"
#include "Workarounds.h"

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
    drawOwnWindowDecoration();
    // Vantrel takes no command line: Qt is given the program's name and nothing else.
    int argc = 1;
    QApplication application(argc, argv);
    keepEveryPointerMotion();
    Form1 form;
    form.show();
    return application.exec();
}

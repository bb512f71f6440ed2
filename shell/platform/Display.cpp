/*
 * Decides whether the environment names a display, words the one-line message for a window that
 * cannot open, and watches the making of the application object. WatchedStart installs holdOrEnd
 * as Qt's message handler, which keeps each message in held until started() puts the earlier
 * handler back and replays them through it. A fatal message instead prints noWindowMessage and
 * exits at once. The watch lives in file-wide state, so only one can run at a time.
 */
#include "Display.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <optional>
#include <vector>

bool displayNamed(const std::function<std::string(const std::string&)>& variable) {
    // Any one of the four that is set and non-empty is enough: QT_QPA_PLATFORM=offscreen alone
    // gives true.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"}) {
        if (!variable(name).empty()) {
            return true;
        }
    }
    return false;
}

std::string noWindowMessage(const std::function<std::string(const std::string&)>& variable) {
    const std::string x11 = variable("DISPLAY");
    const std::string wayland = variable("WAYLAND_DISPLAY");
    std::string where;
    // With DISPLAY=":0" and no WAYLAND_DISPLAY, the message reads "vantrel: could not open its
    // window on X display :0".
    if (!x11.empty() && !wayland.empty()) {
        where = " on X display " + x11 + " or Wayland display " + wayland;
    } else if (!x11.empty()) {
        where = " on X display " + x11;
    } else if (!wayland.empty()) {
        where = " on Wayland display " + wayland;
    } else {
        where = ": no display named (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    const std::string platform = variable("QT_QPA_PLATFORM");
    if (!platform.empty()) {
        where += " with Qt platform " + platform;
    }
    return "vantrel: could not open its window" + where;
}

namespace {

// One message of Qt's, held back while the start is watched.
struct HeldMessage {
    QtMsgType type;
    std::optional<std::string> category;
    QString text;
};

// A message handler is a plain function, so what it needs lives here.
QtMessageHandler handlerBefore = nullptr;
// Engaged only from construction until started(), which tests it, so a second call, or the
// destructor's, does nothing.
std::optional<std::vector<HeldMessage>> held;

std::string environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", noWindowMessage(environmentVariable).c_str());
        std::fflush(stderr);
        // At once, as Qt's abort would have: Qt is half made, and nothing of the program's is yet.
        std::_Exit(EXIT_FAILURE);
    }
    // The category is copied into the message, and a replayed message's context carries only that
    // category, with no file, line or function.
    held->push_back({type,
                     context.category ? std::optional<std::string>(context.category) : std::nullopt,
                     text});
}

} // namespace

WatchedStart::WatchedStart() {
    held.emplace();
    handlerBefore = qInstallMessageHandler(holdOrEnd);
}

WatchedStart::~WatchedStart() {
    started();
}

void WatchedStart::started() {
    if (!held) {
        return;
    }
    qInstallMessageHandler(handlerBefore);
    for (const HeldMessage& message : *held) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category ? message.category->c_str() : nullptr);
        handlerBefore(message.type, context, message.text);
    }
    held.reset();
}

#include "Display.h"
#include "Workarounds.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    bool waylandZeroSocket; // the compositor's default socket is in /run/user/1000
    bool reachable;
};

const Case cases[] = {
    {"NothingSet", {}, false, false},
    {"X11", {{"DISPLAY", ":0"}}, false, true},
    {"Wayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, false, true},
    {"WaylandSocketHandedOver", {{"WAYLAND_SOCKET", "5"}}, false, true},
    {"EmptyDisplay", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false, false},
    {"RuntimeFolderWithoutSocket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, false, false},
    {"DefaultWaylandSocket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, true, true},
    {"SocketButNoRuntimeFolder", {}, true, false},
    {"X11Asked", {{"QT_QPA_PLATFORM", "xcb"}}, false, false},
    {"WaylandThenX11Asked", {{"QT_QPA_PLATFORM", "wayland-egl;xcb:nograb"}}, false, false},
    {"OffscreenAsked", {{"QT_QPA_PLATFORM", "offscreen"}}, false, true},
    {"VncAfterX11Asked", {{"QT_QPA_PLATFORM", "xcb;vnc"}}, false, true},
};

void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

class DisplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayTest, ReachableAsTheEnvironmentTells) {
    const Case& test = GetParam();
    const auto variable = [&](const std::string& name) {
        const auto found = test.environment.find(name);
        return found == test.environment.end() ? std::string() : found->second;
    };
    const auto socketExists = [&](const std::string& path) {
        return test.waylandZeroSocket && path == "/run/user/1000/wayland-0";
    };
    EXPECT_EQ(displayReachable(variable, socketExists), test.reachable);
}

INSTANTIATE_TEST_SUITE_P(Environments, DisplayTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's Wayland platform is told not to set up a frame of its own, unless the user said otherwise.
TEST(DrawOwnWindowFrameTest, TellsQtUnlessTheUserHasSaid) {
    const struct {
        const char* userSetting; // nullptr: unset
        const char* expected;
    } cases[] = {{nullptr, "1"}, {"0", "0"}, {"1", "1"}, {"", ""}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.userSetting ? test.userSetting : "unset");
        unsetenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
        if (test.userSetting) {
            setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", test.userSetting, 1);
        }
        drawOwnWindowDecoration();
        const char* value = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, test.expected);
    }
}

} // namespace

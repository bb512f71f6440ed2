/*
 * Tests the display checks declared in Display.h and the decoration setting from Workarounds.h.
 * displayNamed and noWindowMessage read the environment through a lookup function they are given.
 * Each case therefore feeds them a map, and any name the map lacks is read as an empty string. The
 * message cases are shared by one parameterized suite, whose instance names come from each case's
 * name field. The decoration test works on the real process environment, because
 * drawOwnWindowDecoration calls setenv.
 */
#include "Display.h"
#include "Workarounds.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Whether the environment names a display: with none named, the program opens no window.
TEST(DisplayNamedTest, AnXOrWaylandDisplayOrAPlatformAskedFor) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        bool named;
    } cases[] = {
        {"nothing set", {}, false},
        {"a runtime folder only, whatever socket is in it",
         {{"XDG_RUNTIME_DIR", "/run/user/1000"}},
         false},
        {"empty variables", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
        {"X11", {{"DISPLAY", ":0"}}, true},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, true},
        {"a Wayland socket handed over", {{"WAYLAND_SOCKET", "5"}}, true},
        {"a platform asked for", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
    };
    for (const auto& test : cases) {
        // A missing name and a name set to empty both give an empty string. So "empty variables"
        // has to give the same answer as "nothing set".
        const auto variable = [&](const std::string& name) {
            const auto found = test.environment.find(name);
            return found == test.environment.end() ? std::string() : found->second;
        };
        EXPECT_EQ(displayNamed(variable), test.named) << test.name;
    }
}

// What the program says when its window cannot open, for each environment: the display it tried,
// as the environment names it.
struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* said;
};

// Shared by the three environments that name no display. A runtime folder alone, or DISPLAY and
// WAYLAND_DISPLAY set to empty, says the same as nothing set at all.
const char* const noneNamed =
    "vantrel: could not open its window: no display named (neither DISPLAY nor WAYLAND_DISPLAY is "
    "set)";

const Case cases[] = {
    {"NothingSet", {}, noneNamed},
    {"RuntimeFolderOnly", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, noneNamed},
    {"EmptyDisplays", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, noneNamed},
    {"X11", {{"DISPLAY", ":77"}}, "vantrel: could not open its window on X display :77"},
    {"Wayland",
     {{"WAYLAND_DISPLAY", "wayland-9"}},
     "vantrel: could not open its window on Wayland display wayland-9"},
    {"Both",
     {{"DISPLAY", ":77"}, {"WAYLAND_DISPLAY", "wayland-9"}},
     "vantrel: could not open its window on X display :77 or Wayland display wayland-9"},
    {"PlatformAsked",
     {{"DISPLAY", ":77"}, {"QT_QPA_PLATFORM", "xcb"}},
     "vantrel: could not open its window on X display :77 with Qt platform xcb"},
};

// gtest finds this through argument-dependent lookup and prints a failing parameter by its name,
// rather than as the bytes of the struct.
void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

class NoWindowMessageTest : public ::testing::TestWithParam<Case> {};

TEST_P(NoWindowMessageTest, NamesTheDisplayTried) {
    const Case& test = GetParam();
    const auto variable = [&](const std::string& name) {
        const auto found = test.environment.find(name);
        return found == test.environment.end() ? std::string() : found->second;
    };
    EXPECT_EQ(noWindowMessage(variable), test.said);
}

// Each instance is named after its case, as in NamesTheDisplayTried/X11. gtest allows only
// letters, digits and underscores in these names, which is why the names here are written without
// spaces.
INSTANTIATE_TEST_SUITE_P(Environments, NoWindowMessageTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's Wayland platform is told not to set up a frame of its own, unless the user said otherwise.
TEST(DrawOwnWindowFrameTest, TellsQtUnlessTheUserHasSaid) {
    const struct {
        const char* userSetting; // nullptr: unset
        const char* expected;
    } cases[] = {{nullptr, "1"}, {"0", "0"}, {"1", "1"}, {"", ""}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.userSetting ? test.userSetting : "unset");
        // Unsetting first makes each case start from an unset variable, not from whatever value
        // the case before left behind.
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

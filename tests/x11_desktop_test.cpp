/*
 * Checks that focusNews turns X focus events, passed as Qt's native event type name plus a
 * pointer, into keys gained or lost, and ignores pointer-detail focus, other event types and other
 * platforms' events.
 */
#include "X11Desktop.h"

#include <QByteArray>
#include <cstdint>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

// What the X server's focus events, as Qt hands them to the window, say of the keys.
TEST(FocusNewsTest, FocusInBringsTheKeysAndFocusOutTakesThemAway) {
    const struct {
        const char* name;
        std::uint8_t type;
        std::uint8_t detail;
        FocusNews news;
    } cases[] = {
        {"focus in", XCB_FOCUS_IN, XCB_NOTIFY_DETAIL_NONLINEAR, FocusNews::gained},
        {"focus out", XCB_FOCUS_OUT, XCB_NOTIFY_DETAIL_NONLINEAR, FocusNews::lost},
        {"focus out to the window manager's frame", XCB_FOCUS_OUT, XCB_NOTIFY_DETAIL_ANCESTOR,
         FocusNews::lost},
        {"sent by another client", XCB_FOCUS_OUT | 0x80, XCB_NOTIFY_DETAIL_NONLINEAR,
         FocusNews::lost},
        {"focus in, only as the pointer is over the window", XCB_FOCUS_IN,
         XCB_NOTIFY_DETAIL_POINTER, FocusNews::none},
        {"focus out, only as the pointer is over the window", XCB_FOCUS_OUT,
         XCB_NOTIFY_DETAIL_POINTER, FocusNews::none},
        {"a key", XCB_KEY_PRESS, 0, FocusNews::none},
    };
    for (const auto& test : cases) {
        // Zeroed first, so the fields a case does not set are the same in every case.
        xcb_focus_in_event_t event{};
        // Some types carry the 0x80 bit that X sets on events another client sent, and focus out
        // must still count as lost with it.
        event.response_type = test.type;
        event.detail = test.detail;
        EXPECT_EQ(focusNews("xcb_generic_event_t", &event), test.news) << test.name;
    }
    // Another platform's event, whatever its bytes.
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_OUT;
    // These bytes make a real focus out, so only the type name can make the answer none.
    EXPECT_EQ(focusNews("windows_generic_MSG", &event), FocusNews::none);
}

} // namespace

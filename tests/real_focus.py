#!/usr/bin/python3
"""Two Vantrel windows side by side, as a user who opened a second one meets them: the window with
the keys shows an active title bar and the other an inactive one that looks different, and when
the keys go from one window to the other and back, each bar follows, read from the screen within a
few ticks of that window's own processor time.
    real_focus.py <vantrel binary> <metacity or sway>
VANTREL_SCREENSHOTS=<folder> keeps the screen with both bars there, as focus-<desktop>.png."""
import os

from harness import Box, Sway, XServer, fail, main
from harness.picture import plain_title_bar_fault

# A window reads its events once a tick, half a second of its own processor time at start-up
# pace: its bar shows a change of the keys within this much of that time.
BAR_SECONDS = 3


class OnX11:
    """Two windows under an X11 window manager."""

    def __init__(self, name):
        self.session = XServer(name)

    def start(self, desktop, place):
        vantrel = desktop.start_vantrel(watch=False)
        vantrel.xdotool("windowmove", "--sync", "WINDOW", *place)
        return vantrel

    def box(self, vantrel):
        return vantrel.box()

    def give_keys_to(self, vantrel):
        """As a user's click or the window manager's keys would."""
        vantrel.xdotool("windowactivate", "--sync", "WINDOW")


class OnSway:
    """Two windows on sway."""

    def __init__(self, name):
        self.session = Sway()

    def start(self, desktop, place):
        vantrel = desktop.start_vantrel(debug=False)
        desktop.wait_or_fail(lambda: desktop.node(vantrel.pid) or not vantrel.running(), 10,
                             lambda: f"no Vantrel window on sway; it said: {vantrel.said()}",
                             poll=0.05)
        desktop.swaymsg(f"[pid={vantrel.pid}]", "move", "position", *map(str, place))
        return vantrel

    def box(self, vantrel):
        rect = vantrel.desktop.node(vantrel.pid)["rect"]
        return Box(rect["x"], rect["y"], rect["width"], rect["height"])

    def give_keys_to(self, vantrel):
        vantrel.desktop.swaymsg(f"[pid={vantrel.pid}]", "focus")
        if not vantrel.desktop.node(vantrel.pid)["focused"]:
            fail(f"sway did not give the keys to {vantrel.pid}")


DESKTOPS = {"metacity": OnX11, "sway": OnSway}


def look_different(a, b):
    """Two colours look different: 20 or more apart in one of the channels."""
    return any(abs(x - y) >= 20 for x, y in zip(a, b))


def story(name):
    if name not in DESKTOPS:
        fail(f"no desktop called '{name}' here: {', '.join(DESKTOPS)}")
    desktop_kind = DESKTOPS[name](name)
    with desktop_kind.session as desktop:
        last = {}

        def bar_of(vantrel):
            """The bar of the window on a fresh screenshot: the colour at its left end, where the
            bar has no text; None while the screen shows no bar there with its title on it (a
            window still coming up)."""
            box = desktop_kind.box(vantrel)
            title_height = box.height - 522 - 2
            title = Box(box.left + 1, box.top + 1, 277, title_height)
            shot = desktop.screenshot()
            last["shot"] = shot
            if title_height < 12 or plain_title_bar_fault(shot, title):
                return None
            return shot.pixel(box.left + 3, box.top + 1 + title_height // 2)

        def wait_for_bar(vantrel, want, what):
            """Waits until the bar of the window shows the colour `want` (or one that looks
            different from it, with different=True), within BAR_SECONDS of that window's own
            processor time; the time it took."""
            seen = {}
            start = vantrel.time()

            def shows():
                seen["bar"] = bar_of(vantrel)
                return seen["bar"] is not None and want(seen["bar"])
            if not vantrel.wait(shows, BAR_SECONDS, poll=0.05):
                fail(f"the bar of {what} shows {seen['bar']}")
            return seen["bar"], vantrel.time() - start

        print(f"== {name}: two windows")
        first = desktop_kind.start(desktop, (40, 40))
        # The window has the keys now; the program hears of it at its next pass of event
        # processing, a tick of its own time away, and by two ticks the bar shows it.
        desktop_kind.give_keys_to(first)
        first.sleep(1)
        active = bar_of(first)
        if active is None:
            fail("no title bar on the first window")
        print(f"first window alone, with the keys: bar {active}")

        # The second window comes up beside the first and takes the keys, as a new window does.
        second = desktop_kind.start(desktop, (380, 40))
        desktop_kind.give_keys_to(second)
        wait_for_bar(second, lambda bar: bar == active, "the second window, which has the keys")
        inactive, took = wait_for_bar(first, lambda bar: look_different(bar, active),
                                      "the first window, without the keys, which still looks active")
        print(f"first window without the keys: bar {inactive}, {took:.2f} s of its time")
        if os.environ.get("VANTREL_SCREENSHOTS"):
            last["shot"].save(f"{os.environ['VANTREL_SCREENSHOTS']}/focus-{name}.png")

        print("== the keys go back to the first window, and to the second again")
        desktop_kind.give_keys_to(first)
        wait_for_bar(first, lambda bar: bar == active, "the first window, which has the keys back")
        wait_for_bar(second, lambda bar: bar == inactive, "the second window, without the keys")
        desktop_kind.give_keys_to(second)
        wait_for_bar(first, lambda bar: bar == inactive, "the first window, without the keys again")
        wait_for_bar(second, lambda bar: bar == active, "the second window, which has the keys again")


main(story)

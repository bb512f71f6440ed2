#!/usr/bin/python3
"""Two Vantrel windows side by side, as a user who opened a second one meets them: the window with
the keys shows an active title bar and the other an inactive one that looks different. Then the
keys go from one window to the other and back, six times, and each time both bars follow at once:
the window that loses the keys shows the inactive bar, and the one that gains them the active bar,
in the pass of event processing that brings the news or the next, within a limit of that window's
own processor time (turn_seconds below).
    real_focus.py <vantrel binary> <metacity or sway>
VANTREL_SCREENSHOTS=<folder> keeps the screen with both bars there, as focus-<desktop>.png."""
import os

from harness import Box, Sway, XServer, fail, main
from harness.picture import plain_title_bar_fault

# A window reads its events once a tick, half a second of its own processor time at start-up
# pace: while the windows come up, its bar shows a change of the keys within this much of that
# time.
BAR_SECONDS = 3


class OnX11:
    """Two windows under an X11 window manager. Each bar is followed as it is drawn, by
    frame_watch, and the news comes in one pass: a tick and a half is the limit of a turn."""
    turn_seconds = 0.75

    def __init__(self, name):
        self.session = XServer(name)
        self.bars = {}

    def start(self, desktop, place):
        vantrel = desktop.start_vantrel(watch=False)
        vantrel.xdotool("windowmove", "--sync", "WINDOW", *place)
        watcher = desktop.spawn(f"bar_watch-{vantrel.pid}",
                                [vantrel.tool("frame_watch"), vantrel.window, "--title-bar"],
                                lines="stdout")
        desktop.wait_or_fail(lambda: watcher.lines or not watcher.running(), 10,
                             lambda: f"frame_watch does not follow the bar; it said: "
                             f"{watcher.said()}")
        self.bars[vantrel.pid] = watcher.lines
        return vantrel

    def bar(self, vantrel, on_screen):
        """The bar as frame_watch last saw it drawn."""
        return tuple(int(value) for value in self.bars[vantrel.pid][-1].split())

    def box(self, vantrel):
        return vantrel.box()

    def give_keys_to(self, vantrel):
        """As a user's click or the window manager's keys would."""
        vantrel.xdotool("windowactivate", "--sync", "WINDOW")


class OnSway:
    """Two windows on sway, where no program can follow another's drawing: each look at a bar is a
    screenshot, which takes a few tenths of a second of the program's time too, and Qt's Wayland
    platform tells the window that it lost the keys only in the pass after the news (it first
    waits for the compositor to answer a sync): three ticks are the limit of a turn."""
    turn_seconds = 1.5

    def __init__(self, name):
        self.session = Sway()

    def start(self, desktop, place):
        vantrel = desktop.start_vantrel(debug=False)
        desktop.wait_or_fail(lambda: desktop.node(vantrel.pid) or not vantrel.running(), 10,
                             lambda: f"no Vantrel window on sway; it said: {vantrel.said()}",
                             poll=0.05)
        desktop.swaymsg(f"[pid={vantrel.pid}]", "move", "position", *map(str, place))
        return vantrel

    def bar(self, vantrel, on_screen):
        return on_screen(vantrel)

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

        def wait_for_bar(vantrel, want, what, seconds=BAR_SECONDS, look=bar_of):
            """Waits until the bar of the window, as `look` sees it, shows a colour for which
            `want` holds, within `seconds` of that window's own processor time; the colour and the
            time it took."""
            seen = {}
            start = vantrel.time()

            def shows():
                seen["bar"] = look(vantrel)
                return seen["bar"] is not None and want(seen["bar"])
            if not vantrel.wait(shows, seconds, poll=0.05):
                fail(f"the bar of {what} shows {seen['bar']} after {seconds} s of its "
                     "processor time")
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

        limit = desktop_kind.turn_seconds
        print(f"== the keys go back and forth six times; both bars follow within {limit} s each "
              "time")

        def followed(vantrel):
            return desktop_kind.bar(vantrel, bar_of)

        has_keys, without = second, first
        for turn in range(1, 7):
            desktop_kind.give_keys_to(without)
            has_keys, without = without, has_keys
            _, lost_took = wait_for_bar(without, lambda bar: bar == inactive,
                                        f"the window that lost the keys (turn {turn})", limit,
                                        followed)
            _, gained_took = wait_for_bar(has_keys, lambda bar: bar == active,
                                          f"the window that gained the keys (turn {turn})", limit,
                                          followed)
            print(f"turn {turn}: inactive bar after {lost_took:.2f} s of the losing window's "
                  f"processor time, active after {gained_took:.2f} s of the gaining one's")


main(story)

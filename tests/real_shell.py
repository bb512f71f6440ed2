#!/usr/bin/python3
"""The built program natively on the Wayland desktops people run, GNOME Shell and KDE Plasma's
KWin, looked at on their own screenshots and driven by their own keyboard and pointer: the exact
title, one title bar (Vantrel's) and no frame from the desktop, the picture black and white with
even guide bars, the animation for a whole turn, the keys, the pointer's speed, scrub mode, a drag
on the title bar, the focus shown with two windows, a double-click and ESC ending it with 0, and
the end when the desktop goes away.
    real_shell.py <vantrel binary> gnome|kwin
With a scale after the desktop's name (1.5), the desktop runs at that scale instead, and the
picture and the border are looked at there, the window moved to a whole pixel of the screen.
    real_shell.py <vantrel binary> gnome|kwin 1.5"""
import os
import shutil
import sys

from harness import fail, main
from harness.gnome import GnomeShell
from harness.kwin import KWin
from harness.picture import (PICTURE_HEIGHT, PICTURE_WIDTH, TITLE, Box, expect_crisp_picture,
                             expect_plain_title_bar, frame_shapes, window_layout)
from harness.releases import LOST_COMPOSITOR_STATUSES

DESKTOPS = {"gnome": GnomeShell, "kwin": KWin}
# A test whose desktop is not installed is skipped: scripts/install-deps installs them on Debian 13
# only.
SKIPPED = 77

# A window reads its events once a tick, half a second of its own processor time at start-up
# pace or less: its bar shows a change of the keys by the pass after the news, within a tick, and
# is seen on the next screenshot, which takes up to half a second more of that time. Before the
# window heard the compositor's news itself, a window that lost the keys took 0.76 to 0.98 s under
# GNOME Shell now and then, and once kept its active bar for good.
BAR_SECONDS = 1.0

# The steps the frames go by, from frame 0 on, once the keys below have been typed.
AFTER_KEYS = ("1+", "-1", "1", "2", "1+", "-2", "-1+", "2")


def story(name, scale=None):
    if name not in DESKTOPS:
        fail(f"no desktop called '{name}' here: {', '.join(DESKTOPS)}")
    program = DESKTOPS[name].PROGRAM
    if not shutil.which(program):
        print(f"SKIP: {program} is not installed; scripts/install-deps installs it on Debian 13 "
              "only")
        sys.exit(SKIPPED)
    if scale:
        scaled(DESKTOPS[name], float(scale))
        return
    with DESKTOPS[name](size=(1000, 800)) as desktop:
        print(f"== {name}")
        vantrel = desktop.start_vantrel()
        shapes = frame_shapes(str(vantrel.build / "frames"))
        found = {}

        def window_of(program):
            """The desktop's window of the program, and the screen, once the window shows a
            frame: its title bar's height, and where the bar and the picture lie (Boxes)."""
            def shows_a_frame():
                if not program.running():
                    fail(f"the program ended; it said: {program.said()}")
                window = desktop.windows().get(program.pid)
                if window is None or window.box.width == 0:
                    return False
                shot = desktop.screenshot()
                found.update(window=window, shot=shot)
                if window.box.width != PICTURE_WIDTH + 2:
                    return True  # a frame of the desktop's, or of Qt's: window_layout says
                found["layout"] = window_layout(window.box)
                return shot.shape(found["layout"][2]) in shapes
            if not desktop.wait(shows_a_frame, 30, poll=0.1):
                fail(f"no Vantrel window showing a frame; it said: {program.said()}")
            return (found["window"], found["shot"], *window_layout(found["window"].box))

        window, shot, title_height, title, picture = window_of(vantrel)
        print(f"window: {window}; title bar {title_height} pixels high")
        if window.title != desktop.title_as_kept(TITLE):
            fail(f"the desktop's title is '{window.title}', expected "
                 f"'{desktop.title_as_kept(TITLE)}'")
        if window.client != window.box:
            fail(f"the desktop framed the window: {window.box}, the program's part {window.client}")
        expect_plain_title_bar(shot, title)
        expect_crisp_picture(shot, picture.left, picture.top, 1, PICTURE_WIDTH, PICTURE_HEIGHT)
        expect_border(shot, window.box, shot.pixel(title.left + 3, title.top + title_height // 2))
        vantrel.expect_own_title_bar_requests()
        vantrel.expect_running_forward(24)
        # A whole turn ends near frame 0, whose steps either way look alike in the commits: the
        # keys come a few frames on.
        vantrel.wait_for_frames(vantrel.frames_shown() + 3)

        print("== keys")
        desktop.type("slash")  # stops the run one frame back
        vantrel.wait_for_frames_to_go("1+", "-1")
        vantrel.expect_still(1.5)
        desktop.type("asterisk")
        vantrel.wait_for_frames_to_go("1+", "-1", "1")
        vantrel.expect_still(1.5)
        desktop.type("plus")  # the key's own tick moves two frames on
        vantrel.wait_for_frames_to_go("1+", "-1", "1", "2", "1")
        desktop.type("slash")  # stops a run where it is
        vantrel.expect_still(1.5)
        desktop.type("minus")
        vantrel.wait_for_frames_to_go("1+", "-1", "1", "2", "1+", "-2", "-1")
        desktop.type("plus")
        vantrel.wait_for_frames_to_go(*AFTER_KEYS, "1")

        pointer = desktop.pointer
        box = window.box

        def move_to_picture(x, y):
            """Moves the pointer over the picture's pixel x, y and waits until the program has
            read a motion there."""
            motions = vantrel.events("motion")
            pointer.move(box.left + 1 + x, box.top + 1 + title_height + y)
            vantrel.wait_for_events("motion", motions + 1)

        def click_read():
            buttons = vantrel.events("button")
            pointer.click()
            vantrel.wait_for_events("button", buttons + 2)

        print("== the pointer's position sets the speed")
        # The pointer comes into the window, which a program hears of with no motion.
        pointer.move(box.left + 2, box.top + 1 + title_height + 2)
        move_to_picture(2, 2)
        fast = vantrel.frames_per_second()
        move_to_picture(274, 519)
        slow = vantrel.frames_per_second()
        print(f"frames a second: {fast} at the top-left, {slow} at the bottom-right")
        if fast <= 5 * slow:
            fail(f"not much faster at the top-left: {fast} against {slow} frames a second")

        print("== a click on the picture, then the pointer steps frame by frame")
        click_read()  # scrub mode on: the run goes on until the pointer moves
        move_to_picture(138, 300)  # down: one frame on, and the run stops
        vantrel.wait_until_still(0.4)
        move_to_picture(138, 280)  # up: one frame back
        vantrel.wait_for_frames_to_go(*AFTER_KEYS, "1+", "-1")
        vantrel.wait_until_still(0.4)
        move_to_picture(150, 280)  # sideways: one frame on
        vantrel.wait_for_frames_to_go(*AFTER_KEYS, "1+", "-1", "1")
        vantrel.wait_until_still(0.4)
        click_read()  # scrub mode off: the run goes on
        vantrel.wait_for_frames(vantrel.frames_shown() + 3)
        vantrel.wait_for_frames_to_go(*AFTER_KEYS, "1+", "-1", "1+")

        # The bar's colour with the keys, read while the window has had them since the keys above:
        # a drag takes them away for its length on GNOME Shell.
        active = desktop.screenshot().pixel(box.left + 4, box.top + 1 + title_height // 2)

        print("== a drag on the title bar moves the window, the pointer holding it where it took it")
        grab = (60, title_height // 2)
        pointer.move(box.left + 1 + grab[0], box.top + 1 + grab[1])
        pointer.press()
        # The press held for a tick is a drag: the program asks the desktop to move the window.
        vantrel.wait_for_requests(r"^-> xdg_toplevel@\d+\.move\(")
        for step in range(1, 6):
            pointer.move(box.left + 1 + grab[0] + 20 * step, box.top + 1 + grab[1] + 12 * step)
        want = (box.left + 100, box.top + 60)
        desktop.wait(lambda: desktop.windows()[vantrel.pid].box.left == want[0], 5, poll=0.05)
        pointer.release()
        moved = desktop.windows()[vantrel.pid].box
        print(f"window moved from {box.left},{box.top} to {moved.left},{moved.top}")
        if (moved.left, moved.top) != want:
            fail(f"the drag by 100,60 moved the window from {box.left},{box.top} to "
                 f"{moved.left},{moved.top}")
        box = moved
        _, shot, *_ = window_of(vantrel)
        expect_plain_title_bar(shot, window_layout(box)[1])

        print("== two windows: the one with the keys shows it")
        def bar(box):
            return desktop.screenshot().pixel(box.left + 4, box.top + 1 + title_height // 2)

        def wait_for_bar(program, box, want, what):
            start = program.time()
            seen = {}

            def shows():
                seen["bar"] = bar(box)
                return want(seen["bar"])
            if not program.wait(shows, BAR_SECONDS, poll=0.05):
                fail(f"the bar of {what} shows {seen['bar']}")
            return seen["bar"], program.time() - start

        def look_different(a, b):
            return any(abs(x - y) >= 20 for x, y in zip(a, b))

        # The keys came back to the first window when the drag ended.
        wait_for_bar(vantrel, box, lambda seen: seen == active, "the first window after the drag")
        second = desktop.start_vantrel(debug=False)
        second_window, *_ = window_of(second)
        desktop.move_window(second.pid, box.left + box.width + 40, box.top)
        second_box = desktop.windows()[second.pid].box

        for keys, other, what in ((second, vantrel, "the second window"),
                                  (vantrel, second, "the first window"),
                                  (second, vantrel, "the second window")):
            desktop.give_keys_to(keys.pid)
            keys_box = second_box if keys is second else box
            other_box = box if keys is second else second_box
            _, took = wait_for_bar(keys, keys_box, lambda seen: seen == active,
                                   f"{what}, which has the keys")
            inactive, lost = wait_for_bar(other, other_box,
                                          lambda seen: look_different(seen, active),
                                          "the window without the keys, which still looks active")
            print(f"{what} has the keys: its bar {active} in {took:.2f} s of its time, the "
                  f"other's {inactive} in {lost:.2f} s")

        print("== a double-click ends the second, ESC the first, each with 0")
        pointer.move(second_box.left + 100, second_box.top + 1 + title_height + 200)
        second.sleep(1)
        pointer.double_click()
        second.expect_exit(0)
        desktop.give_keys_to(vantrel.pid)
        vantrel.sleep(1)
        desktop.type("Escape")
        vantrel.expect_exit(0)

        # Qt's Wayland platform ends the program itself, with one of the statuses its releases
        # give.
        print("== the desktop goes away")
        third = desktop.start_vantrel(debug=False)
        window_of(third)
        desktop.forget(desktop.compositor)
        third.expect_exit(LOST_COMPOSITOR_STATUSES)


# 40 logical pixels is a whole number of the screen's at 1.5, and below GNOME Shell's top bar.
PLACE = 40


def scaled(kind, scale):
    """The window at the scale: Qt draws for it (Qt 6.5 and later take fractional scales from
    the compositor), and on a whole pixel of the screen the picture is black and white with each
    guide bar's sides round(scale) pixels wide, the border as wide."""
    size = (int(1000 * scale), int(800 * scale))  # a whole number of logical pixels
    with kind(scale=scale, size=size) as desktop:
        print(f"== {kind.PROGRAM} at scale {scale}")
        vantrel = desktop.start_vantrel()
        # Its frames are not followed here: the regions they change are the ones at scale 1.
        vantrel.wait_for_requests(r"^-> wl_surface@\d+\.commit\(\)", count=3)
        if not vantrel.requests(r"^-> wp_fractional_scale_manager_v1@\d+\.get_fractional_scale\("):
            fail("Qt asked for no fractional scale")

        def shown():
            window = desktop.windows().get(vantrel.pid)
            return window is not None and window.box.width > 0
        # The desktop places a new window as it first shows it: a move before that is undone.
        desktop.wait_or_fail(shown, 30, lambda: f"no window; it said: {vantrel.said()}", poll=0.1)
        for round_ in ("where it opened", "after a drag"):
            if round_ == "after a drag":
                box = desktop.windows()[vantrel.pid].box
                grab = (int((box.left + 60) * scale), int((box.top + 8) * scale))
                desktop.pointer.move(*grab)
                desktop.pointer.press()
                vantrel.wait_for_requests(r"^-> xdg_toplevel@\d+\.move\(")
                for step in range(1, 4):
                    desktop.pointer.move(grab[0] + 31 * step, grab[1] + 17 * step)
                desktop.pointer.release()
                vantrel.sleep(1)
            desktop.move_window(vantrel.pid, PLACE, PLACE)

            def placed():
                box = desktop.windows()[vantrel.pid].box
                return (box.left, box.top) == (PLACE, PLACE)
            if not vantrel.wait(placed, 1.5, poll=0.05):
                box = desktop.windows()[vantrel.pid].box
                fail(f"the window is at {box.left},{box.top}, not where it was moved")
            # A few ticks there, for the desktop to show it there.
            vantrel.sleep(1.5)
            box = desktop.windows()[vantrel.pid].box
            shot = desktop.screenshot()
            if os.environ.get("KEEP_SHOTS"):
                shot.save(f"{os.environ['KEEP_SHOTS']}/{kind.PROGRAM}-scale-{scale}.png")
            line = int(scale + 0.5)
            title = box.height - 524
            left = int(box.left * scale + line)
            top = int(box.top * scale + int((1 + title) * scale + 0.5))
            width = int((box.left + 279) * scale - line - left)
            height = int((box.top + box.height) * scale - line - top)
            print(f"{round_}: window {box}, title bar {title} logical pixels high")
            expect_crisp_picture(shot, left, top, scale, width, height)
            # The window on the screen, on the plain background around it.
            around = Box(int(box.left * scale) - 10, int(box.top * scale) - 10,
                         int(box.width * scale) + 20, int(box.height * scale) + 20)
            found = shot.crop(around).content_box()
            on_screen = Box(around.left + found.left, around.top + found.top, found.width,
                            found.height)
            if (on_screen.left, on_screen.top) != (PLACE * scale, PLACE * scale):
                fail(f"the window shows at {on_screen}, not at {PLACE * scale} on both axes")
            for inset in range(line):
                ring = Box(on_screen.left + inset, on_screen.top + inset,
                           on_screen.width - 2 * inset, on_screen.height - 2 * inset)
                expect_border(shot, ring, shot.pixel(left + 3, int(box.top * scale) + line + 3))
            inside = Box(on_screen.left + line, on_screen.top + line, on_screen.width - 2 * line,
                         on_screen.height - 2 * line)
            if expect_border(shot, inside, None, quiet=True):
                fail(f"at scale {scale} the border is more than {line} pixels wide")
            print(f"border {line} pixels wide")
        desktop.type("Escape")
        vantrel.expect_exit(0)


def expect_border(shot, box, bar, quiet=False):
    """The window's border: one line of one colour on every side, not the title bar's."""
    lines = [Box(box.left, box.top, box.width, 1), Box(box.left, box.top + box.height - 1, box.width, 1),
             Box(box.left, box.top, 1, box.height), Box(box.left + box.width - 1, box.top, 1, box.height)]
    colours = set().union(*(shot.colours(line) for line in lines))
    if quiet:
        return len(colours) == 1
    if len(colours) != 1 or bar in colours:
        fail(f"the border has the colours {sorted(colours)}, the title bar {bar}")
    return True


main(story)

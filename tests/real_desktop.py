#!/usr/bin/python3
"""The built program under one X11 window manager, as a user meets its window there: one title bar,
Vantrel's own, with the whole title and nothing at its ends; no frame of the window manager's; the
exact picture under the bar; a drag on the bar moves the window, with the point grabbed under the
pointer even when the pointer moves on before the program reads the press; a quick click on it
moves nothing; ESC ends the program.
    real_desktop.py <vantrel binary> <metacity, openbox, icewm, xfwm4 or kwin>
VANTREL_SCREENSHOTS=<folder> keeps the screen there, as <manager>.png."""
import os
import re

from harness import XServer, fail, main, window_manager
from harness.picture import Box, TITLE, expect_plain_title_bar, frame_shapes


def story(manager):
    window_manager(manager)
    with XServer(manager) as desktop:
        print(f"== {manager}: the window")
        vantrel = desktop.start_vantrel()
        vantrel.expect_property("WM_NAME", f'WM_NAME(STRING) = "{TITLE}"')
        vantrel.expect_property("_NET_WM_NAME", f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"')

        def top_level_window():
            """The window the window manager put on the root window to hold Vantrel's: its
            frame, or Vantrel's own window where it adds none."""
            window = vantrel.window
            root = re.search(r"Window id: (0x[0-9a-f]+)", desktop.run(["xwininfo", "-root"]))[1]
            for _ in range(6):
                parent = re.search(r"Parent window id: (0x[0-9a-f]+)",
                                   desktop.run(["xwininfo", "-tree", "-id", window]))[1]
                if int(parent, 16) == int(root, 16):
                    break
                window = parent
            return window

        def expect_no_frame():
            """No frame of the window manager's: the window it put on the screen is just as
            large as Vantrel's and in the same place, and it says it drew nothing around it."""
            holder, own = top_level_window(), vantrel.box()
            held = desktop.box(holder)
            if held != own:
                fail(f"{manager} holds the window in a larger one: {held}, the window {own}")
            extents = vantrel.property("_NET_FRAME_EXTENTS")
            if not (extents.endswith("not found.") or extents.endswith(" = 0, 0, 0, 0")):
                fail(f"frame: {extents}")

        expect_no_frame()
        shapes = frame_shapes(str(vantrel.build / "frames"))
        screen = {}

        def screen_shows_a_frame():
            screen["shot"] = desktop.screenshot()
            box = vantrel.box()
            screen["title"] = Box(box.left + 1, box.top + 1, 277, vantrel.title_height)
            screen["border"] = Box(box.left, box.top, 279, 1)
            picture = Box(box.left + 1, box.top + 1 + vantrel.title_height, 277, 522)
            return screen["shot"].shape(picture) in shapes
        desktop.wait_or_fail(screen_shows_a_frame, 10, "the screen shows no frame under the title bar",
                             poll=0.05)
        # Vantrel's title bar with the bar's own colour at both ends, where a frame's buttons or
        # window menu would be, and the title between them, under a plain border line.
        expect_plain_title_bar(screen["shot"], screen["title"])
        if len(screen["shot"].colours(screen["border"])) != 1:
            fail("no plain border line above the title bar")
        if os.environ.get("VANTREL_SCREENSHOTS"):
            screen["shot"].save(f"{os.environ['VANTREL_SCREENSHOTS']}/{manager}.png")
        print(f"title bar: {vantrel.title_height} pixels high")

        # Stops the running animation with "/" once it has been seen to run.
        vantrel.focus()
        before = vantrel.count()
        if not vantrel.wait(lambda: vantrel.count() - before >= 3, 5):
            fail(f"the animation does not run: {vantrel.frames_after(before)}")
        vantrel.key("slash")
        frame = vantrel.settled_frame()
        if frame == "?":
            fail("the animation stopped on no frame")
        frame = int(frame)
        if manager == "metacity":
            # metacity publishes what it lets the user do with the window.
            actions = vantrel.property("_NET_WM_ALLOWED_ACTIONS")
            if "_NET_WM_ACTION_MOVE" not in actions:
                fail(f"metacity does not let the window move: {actions}")
            for action in ("CLOSE", "MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"):
                if f"_NET_WM_ACTION_{action}" in actions:
                    fail(f"metacity offers {action}: {actions}")

        def then_step(*words):
            """Carries out the xdotool commands on the window and then types "*", which steps the
            stopped animation one frame on, and waits for that frame: by then the program has
            handled what the commands did, in the same event pass or before."""
            nonlocal frame
            vantrel.xdotool(*words, "key", "asterisk")
            frame = (frame + 1) % 24
            vantrel.wait_for_frame(frame)

        def place():
            box = vantrel.box()
            return box.left, box.top

        # The program reads the press at its next event pass and asks the window manager to move
        # the window, which then follows the pointer until the button is released. The pointer
        # goes to a place on the screen and the window must follow it there, the bar's point under
        # the pointer as when the drag began. The place is well away from the screen's edges and
        # from icewm's task bar, to which window managers snap a window that comes near, and so is
        # the place the next drag takes the window to, 100 pixels right and 60 down from there.
        print("== a drag on the title bar moves the window")
        grab_x, grab_y = vantrel.title_bar_point()
        # No key after the press to learn that the program has read it: once the program has
        # asked for the move, the window manager holds the keyboard, and a key that comes late
        # (xdotool is slow on a busy machine) goes to it. The window following the pointer says
        # that the program has read the press.
        vantrel.xdotool("mousemove", "--window", "WINDOW", grab_x, grab_y, "mousedown", "1")
        expected = (250, 40)
        target = (250 + grab_x, 40 + grab_y)

        def at_target():
            # A window manager moves the window on the pointer's motion: back and forth by a pixel.
            desktop.xdotool("mousemove", target[0] + 1, target[1], "mousemove", *target)
            return place() == expected
        if not vantrel.wait(at_target, 5, poll=0.02):
            fail(f"the window did not follow the pointer: it is at {place()}, expected {expected}")
        desktop.xdotool("mouseup", "1")
        desktop.xdotool("mousemove", 700, 650)
        if place() != expected:
            fail(f"the window moved on after the drag: {place()}")
        expect_no_frame()

        # A press released before the program reads it: the program must start no move, or the
        # window would stay on the pointer, and the keyboard with the window manager, with no
        # button held.
        print("== a quick click on the title bar moves nothing")
        then_step("mousemove", "--window", "WINDOW", grab_x, grab_y, "click", "1")
        placed = place()

        def moved_off():
            desktop.xdotool("mousemove", 700, 650, "mousemove", 20, 600)
            return place() != placed
        # A move would start within a tick of the program's time; it is given two.
        if vantrel.wait(moved_off, 1.2, poll=0.02):
            fail(f"the window followed the pointer after a click: {place()}")

        # A drag made at once: the pointer has moved on by the time the program reads the press,
        # a pause later. The move must start from where the press was, so that the point grabbed
        # ends under the pointer: the window manager moves the window by as much as the pointer
        # has moved since the press (or puts the pointer back there, as KWin does). Started where
        # the pointer is by then, the window would trail behind the pointer by the whole drag.
        print("== a drag made at once keeps the point grabbed under the pointer")
        left, top = place()
        press = (left + grab_x, top + grab_y)
        target = (press[0] + 100, press[1] + 60)
        desktop.xdotool("mousemove", *press, "mousedown", "1", "mousemove", *target)

        def pointer_on_window():
            where = desktop.run(["xdotool", "getmouselocation"])
            x, y = map(int, re.match(r"x:(-?\d+) y:(-?\d+)", where).groups())
            left, top = place()
            return x - left, y - top

        def grabbed_point_under_pointer():
            x, y = pointer_on_window()
            return abs(x - grab_x) <= 3 and abs(y - grab_y) <= 3

        def follows_from_the_press():
            desktop.xdotool("mousemove", target[0] + 1, target[1], "mousemove", *target)
            return grabbed_point_under_pointer()
        if not vantrel.wait(follows_from_the_press, 5, poll=0.02):
            fail(f"the point grabbed at {grab_x} {grab_y} is at {pointer_on_window()} under the "
                 f"pointer, the window at {place()}")
        desktop.xdotool("mouseup", "1")
        if not grabbed_point_under_pointer():
            fail(f"after the release the point grabbed at {grab_x} {grab_y} is at "
                 f"{pointer_on_window()} under the pointer")
        print(f"point grabbed at {grab_x} {grab_y}, under the pointer after the release: "
              f"{pointer_on_window()}")

        # The window manager took the release that ended the move, and the program never saw it:
        # the pointer's motions over the picture must still reach it, with no click in between,
        # and its top-left corner sets the fastest pace for the animation, run on again.
        print("== after a drag the pointer still sets the speed")
        vantrel.xdotool("windowfocus", "--sync", "WINDOW", "key", "plus")  # runs it on
        vantrel.xdotool("mousemove", "--window", "WINDOW", *vantrel.picture_point(3, 3),
                        "mousemove", "--window", "WINDOW", *vantrel.picture_point(4, 4))
        if not vantrel.wait(vantrel.runs_fast, 2):
            fail("after a drag the pointer at the picture's top-left did not set a fast pace: "
                 f"{vantrel.frames_after(vantrel.count() - 5)}")

        print("== ESC")
        vantrel.key("Escape")
        vantrel.expect_exit(0)


main(story)

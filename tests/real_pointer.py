#!/usr/bin/python3
"""The built program natively on sway or mutter, driven by a pointer as a user drives it: a quick
click on the title bar moves nothing, a click on the picture and motions step it frame by frame,
where the pointer is sets the speed, a drag on the title bar moves the window, and a double-click
ends the program. The frames are followed from what the program draws (commits.py), so every frame
is seen at any speed.
    real_pointer.py <vantrel binary> sway|mutter"""
import re

from harness import fail, main
from harness.releases import MUTTER_NEW_WINDOW_POINTS
from harness.wayland import Mutter, Sway

COMPOSITORS = {"sway": Sway, "mutter": Mutter}


def story(name):
    if name not in COMPOSITORS:
        fail(f"no pointer tests on '{name}'")
    with COMPOSITORS[name]() as desktop:
        print(f"== {name}")
        pointer = desktop.start_pointer() if name == "sway" else desktop.pointer
        vantrel = desktop.start_vantrel()
        vantrel.wait_for_frames(2)
        geometry = vantrel.requests(r"set_window_geometry\(0, 0, 279, \d+\)")
        if not geometry:
            fail("no window geometry")
        title_height = int(re.search(r"(\d+)\)$", geometry[-1])[1]) - 522 - 2
        at = {"x": 0, "y": 0}  # where the pointer is

        def point_at(x, y):
            pointer.move(x, y)
            at["x"], at["y"] = x, y

        def window_at():
            """Where the window's top-left corner is on the screen. sway says so; mutter says
            nothing to a plain program, so there the pointer, put on the window, shows it: the
            program learns where the pointer is in its window. The position counts once it has
            held for a tick at start-up speed: by then the program has read every motion sent so
            far."""
            if name == "sway":
                rect = desktop.node(vantrel.pid)["rect"]
                return rect["x"], rect["y"]
            seen, last = vantrel.pointer_place, None
            while seen != last:
                last = seen
                vantrel.sleep(0.6)
                seen = vantrel.pointer_place
            return at["x"] - seen[0], at["y"] - seen[1]

        def move_to(x, y):
            """Moves the pointer to the screen position and waits until the program has read the
            motion. On sway, a pointer that enters the window with no motion inside gets no
            motion event, so it moves on by a pixel there, once the program has seen it arrive:
            wayvnc may pass two moves that come close together on as one, which would enter the
            window with no motion. mutter sends a motion (or an enter) with each move into or in
            the window."""
            motions = vantrel.events("motion")
            if name == "sway":
                arrivals = vantrel.events("enter") + motions
                point_at(x, y)
                if not vantrel.wait(lambda: vantrel.events("enter") + vantrel.events("motion")
                                    > arrivals, 30):
                    fail(f"the pointer's arrival at {x},{y} did not reach the program")
                motions = vantrel.events("motion")
                point_at(x + 1, y + 1)
                vantrel.wait_for_events("motion", motions + 1)
            else:
                # After a move of the window the pointer enters it anew: the first of the two
                # may come as an enter.
                arrivals = vantrel.events("enter") + motions
                point_at(x, y)
                point_at(x + 1, y + 1)
                if not vantrel.wait(lambda: vantrel.events("enter") + vantrel.events("motion")
                                    >= arrivals + 2, 30):
                    fail(f"the pointer's moves to {x},{y} did not reach the program")

        def move_to_picture(x, y):
            move_to(window["x"] + 1 + x, window["y"] + 1 + title_height + y)

        def step_to_picture(x, y):
            """One motion, of a pointer already in the window, to the picture's pixel x, y."""
            motions = vantrel.events("motion")
            point_at(window["x"] + 1 + x, window["y"] + 1 + title_height + y)
            vantrel.wait_for_events("motion", motions + 1)

        def click_read():
            """A click (press and release) that the program has read."""
            buttons = vantrel.events("button")
            pointer.click()
            vantrel.wait_for_events("button", buttons + 2)

        if name == "mutter":
            # Where mutter puts a new window depends on its release: the pointer looks for it at
            # each place. The first long moves of its new pointer can land a few pixels short, so
            # the window is where two moves in a row place it.
            probe = None
            for place in MUTTER_NEW_WINDOW_POINTS:
                motions = vantrel.events("motion")
                point_at(*place)
                point_at(place[0] + 1, place[1] + 1)
                if vantrel.wait(lambda: vantrel.events("motion") > motions, 3):
                    probe = place
                    break
            if probe is None:
                fail(f"the pointer finds no window of the program's at {MUTTER_NEW_WINDOW_POINTS}")
            for shift in (10, 20, 30, 40, 50):
                found = window_at()
                move_to(probe[0] + shift, probe[1] + shift)
                if window_at() == found:
                    break
            if window_at() != found:
                fail(f"the pointer finds mutter's window at {found}, then at {window_at()}")
        window = dict(zip("xy", window_at()))
        print(f"window at {window['x']},{window['y']}; title bar {title_height} pixels high")

        print("== a quick click on the title bar moves nothing")
        # At start-up speed, a press and its release reach the program in one pass between two
        # pauses.
        move_to(window["x"] + 40, window["y"] + 1 + title_height // 2)
        buttons = vantrel.events("button")
        pointer.click()
        # The press; a compositor that took the click for a move keeps the release to itself.
        vantrel.wait_for_events("button", buttons + 1)
        vantrel.sleep(1.5)  # three ticks: the program has handled the click
        # The pointer moves on, over the picture: the program reads the motion, unless the
        # compositor took the click for the start of a move and moves the window instead.
        motions = vantrel.events("motion")
        point_at(window["x"] + 200, window["y"] + 300)
        point_at(window["x"] + 201, window["y"] + 301)
        place = (window["x"], window["y"])

        def motion_or_move():
            if window_at() != place:
                fail(f"after a quick click on the title bar, the window followed the pointer to "
                     f"{window_at()}")
            return vantrel.events("motion") > motions
        if not vantrel.wait(motion_or_move, 30, poll=0.02):
            fail("after a quick click on the title bar, the pointer's motions no longer reach the "
                 "program")
        if window_at() != place:
            fail(f"after a quick click on the title bar, the window followed the pointer to {window_at()}")

        print("== a click on the picture, then the pointer steps frame by frame")
        move_to_picture(138, 200)
        click_read()
        step_to_picture(138, 210)  # down: one frame on, and the run stops
        vantrel.wait_for_frames_to_go("1+")
        vantrel.wait_until_still(0.4)
        step_to_picture(138, 190)  # up: one frame back
        vantrel.wait_for_frames_to_go("1+", "-1")
        vantrel.wait_until_still(0.4)
        step_to_picture(138, 205)
        vantrel.wait_for_frames_to_go("1+", "-1", "1")
        vantrel.wait_until_still(0.4)
        click_read()  # the run goes on as it was
        vantrel.wait_for_frames(vantrel.frames_shown() + 24)
        vantrel.wait_for_frames_to_go("1+", "-1", "1+")

        print("== the pointer's position sets the speed")
        move_to_picture(2, 2)
        fast = vantrel.frames_per_second()
        move_to_picture(274, 519)
        slow = vantrel.frames_per_second()
        print(f"frames a second: {fast} at the top-left, {slow} at the bottom-right")
        if fast <= 5 * slow:
            fail(f"not much faster at the top-left: {fast} against {slow} frames a second")
        vantrel.wait_for_frames_to_go("1+", "-1", "1+")

        print("== a drag on the title bar moves the window")
        move_to(window["x"] + 60, window["y"] + 1 + title_height // 2)
        leaves = {kind: vantrel.events(kind) for kind in ("keyboard leave", "leave")}
        pointer.press()
        vantrel.wait_for_requests(r"^-> xdg_toplevel@\d+\.move\(")
        # The compositor starts the move a moment after the program asks, and takes the pointer's
        # motions before that for motions over the window: the drag goes on once it has begun.
        # mutter takes the keys from the window as it begins, sway the pointer. sway, where the
        # window's place can be read, has the pointer go back and forth by a pixel at the end
        # until the window is there.
        started = "keyboard leave" if name == "mutter" else "leave"
        vantrel.wait_for_events(started, leaves[started] + 1)
        for step in range(1, 6):
            point_at(window["x"] + 60 + 20 * step, window["y"] + 1 + title_height // 2 + 12 * step)
        if name == "sway":
            target = (window["x"] + 100, window["y"] + 60)

            def moved_there():
                point_at(at["x"] + 1, at["y"])
                point_at(at["x"] - 1, at["y"])
                return window_at() == target
            vantrel.wait(moved_there, 5, poll=0.05)
        enters = vantrel.events("keyboard enter")
        pointer.release()
        if name == "mutter":
            # The move has ended once the window has the keys back. mutter tells the program
            # where the pointer is in the window from where the window was at its last update
            # of the screen: motions that come between the release and the next update are
            # told from there, which may be a step or three of the drag back. So the pointer
            # moves on once mutter has updated the screen since the window has the keys.
            vantrel.wait_for_events("keyboard enter", enters + 1)
            vantrel.wait_for_compositor_updates(2)
            move_to(at["x"] + 20, at["y"] + 100)
        # mutter tells the program where the pointer is to a fraction of a pixel: a pixel either
        # way.
        x, y = window_at()
        if abs(x - window["x"] - 100) > 1 or abs(y - window["y"] - 60) > 1:
            fail(f"a drag by 100,60 from {window['x']},{window['y']} moved the window to {x},{y}")
        window = dict(zip("xy", window_at()))

        # The compositor took the release that ended the move, which the program may never see:
        # the pointer's motions over the picture must still reach it.
        print("== after the drag the pointer still sets the speed")
        move_to_picture(2, 2)
        fast = vantrel.frames_per_second()
        print(f"frames a second at the top-left: {fast}")
        if fast <= 5 * slow:
            fail(f"after the drag, not much faster at the top-left: {fast} against {slow} "
                 "frames a second")

        print("== a double-click on the picture ends the program")
        move_to_picture(138, 300)
        pointer.double_click()
        vantrel.expect_exit(0)


main(story)

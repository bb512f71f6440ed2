#!/usr/bin/python3
"""The controls as a user meets them: typed characters and keypad keys, the pointer, clicks and
scrub mode, driven through a real X server and checked on the frames the window shows.
    real_controls.py <vantrel binary>"""
from harness import XServer, fail, main


def story():
    with XServer("metacity") as desktop:
        vantrel = desktop.start_vantrel()
        vantrel.focus()
        frame = None

        def expect_step(key, change):
            """Presses a key and checks the frame the animation settles on, `change` frames from
            where it was."""
            nonlocal frame
            want = str((int(frame) + change) % 24)
            vantrel.key(key)
            vantrel.wait_for_frame(want)
            frame = vantrel.settled_frame()
            if frame != want:
                fail(f"after {key} the animation moved on from {want} to {frame}")

        def expect_run(key, direction):
            """Presses a key and checks the animation runs from there: the key's own tick moves two
            frames, each further tick one more, in the direction given."""
            vantrel.key(key)
            vantrel.wait_for_frame((int(frame) + 2 * direction) % 24)
            vantrel.wait_for_frame((int(frame) + 3 * direction) % 24)

        def changing():
            """The window shows another frame within 0.4 s of the program's time: at the
            scrub-mode pace (about 40 ms a tick) ten ticks."""
            before = vantrel.count()
            vantrel.sleep(0.4)
            return vantrel.count() > before

        print("== keyboard")
        vantrel.key("slash")
        frame = vantrel.settled_frame()
        if frame == "?":
            fail("no frame shown")
        for key in ("asterisk", "period", "space", "KP_Multiply"):
            expect_step(key, +1)
        for key in ("slash", "KP_Divide"):
            expect_step(key, -1)
        for key in ("a", "5", "equal", "F1", "Shift_L", "Left"):
            expect_step(key, 0)
        for key in ("plus", "comma", "KP_Add"):
            expect_run(key, +1)
            vantrel.key("slash")
            frame = vantrel.settled_frame()
            if vantrel.settled_frame(0.6) != frame:
                fail(f"/ after {key} did not stop the animation")
        for key in ("minus", "KP_Subtract"):
            expect_run(key, -1)
            vantrel.key("period")
            frame = vantrel.settled_frame()

        print("== mouse")
        vantrel.point_at(20, 20)  # fast, but stopped
        frame = vantrel.settled_frame(0.5)
        vantrel.xdotool("click", "1")  # scrub mode on
        vantrel.sleep(0.5)

        def scrub(x, y, change):
            """Moves the pointer to x, y and expects the frame `change` steps on."""
            nonlocal frame
            vantrel.point_at(x, y)
            frame = str((int(frame) + change) % 24)
            vantrel.wait_for_frame(frame)
            if vantrel.settled_frame(0.4) != frame:
                fail(f"scrubbing to {x},{y} did not stop on {frame}")
        scrub(20, 60, +1)  # down
        scrub(20, 100, +1)  # down
        scrub(20, 80, -1)  # up
        scrub(120, 80, +1)  # sideways
        vantrel.xdotool("click", "1")  # leave scrub mode: it was stopped, so it stays stopped
        if vantrel.settled_frame(0.6) != frame:
            fail("leaving scrub mode from a stop started a run")

        vantrel.key("plus")
        vantrel.sleep(0.3)
        if not changing():
            fail("+ did not start a run")
        vantrel.xdotool("click", "1")  # scrub mode on: runs on until the pointer moves
        if not changing():
            fail("entering scrub mode stopped the run by itself")
        vantrel.point_at(30, 120)
        vantrel.sleep(0.3)
        if changing():
            fail("the first scrub motion did not stop the run")
        vantrel.xdotool("click", "1")  # leaving scrub mode resumes the run
        vantrel.sleep(0.3)
        if not changing():
            fail("leaving scrub mode did not resume the run")

        print("== double-click")
        vantrel.double_click()
        vantrel.expect_exit(0)


main(story)

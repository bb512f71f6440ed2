#!/usr/bin/python3
"""The built program natively on sway, which draws title bars of its own for the windows that ask:
one title bar (Vantrel's), the exact title, the picture, and the keys, typed as a user would.
    real_sway.py <vantrel binary>"""
from harness import Sway, fail, main
from harness.picture import TITLE, expect_plain_title_bar


def story():
    with Sway() as desktop:
        print("== sway")
        vantrel = desktop.start_vantrel()
        vantrel.wait_for_window()
        # How sway sees the window: a native one that floats, as a fixed-size window does there,
        # drawn all by itself (csd), so sway adds no title bar of its own.
        node = desktop.node(vantrel.pid)
        for field, expected in (("name", TITLE), ("shell", "xdg_shell"), ("type", "floating_con"),
                                ("border", "csd")):
            if node.get(field) != expected:
                fail(f"sway's {field} is '{node.get(field)}', expected '{expected}'")
        size = (node["rect"]["width"], node["rect"]["height"])
        if size != (279, vantrel.title_height + 524):
            fail(f"sway's window is {size}, expected 279 x {vantrel.title_height + 524}")
        expect_plain_title_bar(desktop.screenshot(), vantrel.title)
        vantrel.expect_running_forward(24)
        # Frames 0 and 12 are their own mirror images, so from them a step forward and one back
        # change the same region and look alike in the commits. A whole turn ends near frame 0:
        # the keys come a few frames on, where every step tells its way.
        vantrel.wait_for_frames(vantrel.frames_shown() + 3)

        print("== keys")
        # The steps the frames have gone by, from frame 0 on, grow with each key. A start-up tick
        # is half a second of the program's time, and a key acts within two.
        desktop.type("slash")  # stops the run one frame back
        vantrel.wait_for_frames_to_go("1+", "-1")
        vantrel.expect_still(1.5)
        desktop.type("slash")
        vantrel.wait_for_frames_to_go("1+", "-1", "-1")
        vantrel.expect_still(1.5)
        desktop.type("plus")  # the key's own tick moves two frames on
        vantrel.wait_for_frames_to_go("1+", "-1", "-1", "2", "1")
        desktop.type("slash")  # stops a run where it is
        vantrel.expect_still(1.5)
        desktop.type("minus")
        vantrel.wait_for_frames_to_go("1+", "-1", "-1", "2", "1+", "-2", "-1")
        desktop.type("Escape")
        vantrel.expect_exit(0)


main(story)

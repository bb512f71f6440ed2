#!/usr/bin/python3
"""The built program natively on GNOME's compositor, which draws no frames for Wayland windows. It
takes no screenshots for a plain program, so the program's own requests (WAYLAND_DEBUG) show what
it draws: its own title bar and no frame of Qt's, and frame after frame of the animation.
    real_mutter.py <vantrel binary>"""
import re

from harness import Mutter, fail, main

ESCAPE = 0xff1b


def story():
    with Mutter() as desktop:
        print("== mutter")
        vantrel = desktop.start_vantrel()
        # The first picture goes out once mutter has said how it shows the window.
        vantrel.wait_for_requests(r"^-> wl_surface@\d+\.attach\(")
        vantrel.expect_own_title_bar_requests()
        geometry = vantrel.requests(r"set_window_geometry\(0, 0, \d+, \d+\)")
        size = geometry and re.search(r"\(0, 0, (\d+), (\d+)\)", geometry[-1]).groups()
        if not size or int(size[0]) != 279 or int(size[1]) < 522 + 2 + 12:
            fail(f"window geometry: {geometry[-1:]}, expected 279 wide with a title bar over "
                 "522 rows")
        print(f"window: {size[0]} x {size[1]}")
        vantrel.expect_running_forward(5)

        print("== ESC")
        desktop.type(ESCAPE)
        vantrel.expect_exit(0)


main(story)

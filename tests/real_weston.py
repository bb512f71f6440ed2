#!/usr/bin/python3
"""The built program natively on weston, a compositor that draws no window frames: Vantrel's own
title bar, the picture under it, the animation, and the end when the compositor goes away.
    real_weston.py <vantrel binary>"""
from harness import Weston, fail, main
from harness.picture import expect_plain_title_bar
from harness.releases import LOST_COMPOSITOR_STATUSES


def story():
    with Weston() as desktop:
        print("== weston")
        vantrel = desktop.start_vantrel()
        vantrel.wait_for_window()
        vantrel.expect_own_title_bar_requests()
        expect_plain_title_bar(desktop.screenshot(), vantrel.title)
        print(f"title bar: {vantrel.title_height} pixels high; picture at {vantrel.picture}")
        vantrel.expect_running_forward(24)

        # The program ends with a word on why and a status that says it failed, one of the two
        # its Qt releases give.
        print("== the compositor goes away")
        desktop.forget(desktop.compositor)
        vantrel.expect_exit(LOST_COMPOSITOR_STATUSES)
        if "Wayland connection broke" not in vantrel.said():
            fail("no word on the broken connection")


main(story)

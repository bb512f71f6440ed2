#!/usr/bin/python3
"""The built program natively on sway while the output's scale changes under it, 1 → 1.5 → 2 →
1.25 → 1.75, as when a user changes the desktop's scale or moves the window to another screen: at
each scale, once the animation has run a few ticks there, the picture is black and white only and
the guide bars' sides are each round(scale) pixels wide, as on X11; the program says nothing on the
way, and the animation runs on after each change.

Fractional scales need Qt 6.5 or later (Debian 13's Qt 6.8), which takes them from the compositor
(wp_fractional_scale_v1) and draws for them. Qt 6.4 (Debian 12) knows whole scales only: at 1.25,
1.5 or 1.75 it draws at 2 and sway shrinks the picture, which no program can keep crisp, so there
only 1 and 2 are looked at.

sway puts a window whose logical position falls between two of the screen's pixels there, and
shrinks or stretches every window's picture by a fraction of a pixel when the output's size in
logical pixels is not a whole number (1600 / 1.5), greying the edges of every line of every program.
So at each scale the output's mode is one whose logical size is whole, and the window is moved to a
place that falls on a whole pixel.
    real_sway_scale.py <vantrel binary>
KEEP_SHOTS=<folder> keeps the screenshots there, as sway-scale-<scale>.png."""
import os

from harness import Sway, fail, main
from harness.picture import expect_crisp_picture
from harness.releases import QT_WORDS_ON_SCALE_CHANGE

MODE_FOR = {1: "1600x1400", 1.5: "1500x1350", 2: "1600x1400", 1.25: "1600x1400", 1.75: "1400x1400"}
# 20 logical pixels is a whole number of the screen's at every scale here.
PLACE = 20


def story():
    with Sway() as desktop:
        print("== sway")
        vantrel = desktop.start_vantrel()
        vantrel.wait_for_requests(r"^-> wl_surface@\d+\.attach\(")
        vantrel.sleep(1)
        if vantrel.requests(r"^-> wp_fractional_scale_manager_v1@\d+\.get_fractional_scale\("):
            scales = [1, 1.5, 2, 1.25, 1.75]
        else:
            print("Qt draws for whole scales only here: 1 and 2")
            scales = [1, 2]
        commits = r"^-> wl_surface@\d+\.commit\(\)"

        for scale in scales:
            print(f"== scale {scale}, while running")
            desktop.swaymsg("output", "HEADLESS-1", "mode", MODE_FOR[scale], "scale", str(scale))
            desktop.swaymsg(f"[pid={vantrel.pid}]", "move", "position", str(PLACE), str(PLACE))
            # Runs on for a few ticks at start-up speed, the first of which makes the frames for
            # the scale.
            before = len(vantrel.requests(commits))
            vantrel.sleep(2)
            after = len(vantrel.requests(commits))
            if after <= before + 2:
                fail(f"at scale {scale} the animation did not run on ({before}, then {after} pictures)")
            desktop.type("slash")
            vantrel.sleep(1.2)

            rect = desktop.node(vantrel.pid)["rect"]
            x, y, height = rect["x"], rect["y"], rect["height"]
            if (x, y) != (PLACE, PLACE):
                fail(f"the window is at {x} {y}, not where it was moved")
            title = height - 524
            shot = desktop.screenshot()
            if os.environ.get("KEEP_SHOTS"):
                shot.save(f"{os.environ['KEEP_SHOTS']}/sway-scale-{scale}.png")
            # The picture's corner: the window's, and on the whole pixel where the picture's
            # corner falls in the window (a border line in, a border line and the title bar
            # down). It shows as far as the border line, round(scale) pixels, on the right and at
            # the bottom.
            line = int(scale + 0.5)
            left = int(x * scale + int(scale + 0.5))
            top = int(y * scale + int((1 + title) * scale + 0.5))
            width = int((x + 279) * scale - line - left)
            picture_height = int((y + height) * scale - line - top)
            expect_crisp_picture(shot, left, top, scale, width, picture_height)
            words = [line for line in vantrel.words
                     if line.strip() and not any(allowed in line for allowed in QT_WORDS_ON_SCALE_CHANGE)]
            if words:
                fail(f"at scale {scale} the program said: {' | '.join(words)}")
            desktop.type("plus")

        desktop.type("Escape")
        vantrel.expect_exit(0)


main(story)

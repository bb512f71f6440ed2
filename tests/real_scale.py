#!/usr/bin/python3
"""The program on a screen scaled as desktops set it between 1x and 2x, Qt taking the scale from
QT_SCALE_FACTOR as it would from Xft.dpi: once the animation runs, the border line is round(scale)
pixels of one colour on every side, and the picture is black and white only, the guide bars' six
sides (frame columns 59, 85, 187 and 214, rows 173 and 487) each as wide as a line of the frame
drawn at that scale, round(scale) pixels. Under a window manager the window is the size the window
manager gives it, which need not be the size Qt asked for: the border must still be round(scale)
pixels on every side.
    real_scale.py <vantrel binary> [--window-manager [name]] [scale...]
        (1.5 unless given; the window manager metacity unless named)
KEEP_SHOTS=<folder> keeps the screenshots there, as scale-<scale>.png."""
import os

from harness import XServer, fail, main
from harness.picture import expect_crisp_picture

# A row: the scale, and the window manager the window runs under (None: a bare server).
ROWS = [(1.5, None)]


def check(scale, manager):
    print(f"== scale {scale}" + (f" under {manager}" if manager else ""))
    with XServer(manager, size=(1600, 1400), env={"QT_SCALE_FACTOR": str(scale)}) as desktop:
        vantrel = desktop.start_vantrel(watch=False, check_layout=False)
        # The frames are drawn for the screen while the program starts; by 1.2 s of its own
        # processor time the animation has run a few ticks on them.
        vantrel.sleep(1.2)
        vantrel.focus()
        vantrel.key("slash")
        vantrel.sleep(1.2)
        shot = desktop.screenshot(vantrel.window)
        if os.environ.get("KEEP_SHOTS"):
            shot.save(f"{os.environ['KEEP_SHOTS']}/scale-{scale}.png")
        width, height = shot.width, shot.height
        print(f"scale {scale}: window {width} x {height} pixels")
        # The border line: round(scale) pixels of one colour on every side, the window's edge
        # outside it, and inside it the title bar's colour or the picture's white, crossed on
        # each side.
        line = int(scale + 0.5)
        border = shot.pixel(0, 0)
        for side, x, y, dx, dy in (("left", 0, height // 2, 1, 0),
                                   ("right", width - 1, height // 2, -1, 0),
                                   ("top", width // 2, 0, 0, 1),
                                   ("bottom", width // 2, height - 1, 0, -1)):
            seen = [shot.pixel(x + step * dx, y + step * dy) for step in range(line + 1)]
            if seen[:line] != [border] * line or seen[line] == border:
                fail(f"at scale {scale} the {side} border is {seen} from the edge, expected "
                     f"{line} of {border}")
        print(f"scale {scale}: border {line} pixels of {border} on every side")
        # The picture's top-left corner: where Qt puts the client area's corner, a border line and
        # the title bar's height in, on the nearest pixel; it shows as far as the border line.
        title_height = int(height / scale + 0.5 - 524)
        top = int((1 + title_height) * scale + 0.5)
        expect_crisp_picture(shot, line, top, scale, width - 2 * line, height - line - top)
        vantrel.key("Escape")
        vantrel.expect_exit(0)


def story(*words):
    words = list(words)
    manager = None
    if words and words[0] == "--window-manager":
        words.pop(0)
        manager = words.pop(0) if words and words[0][:1].isalpha() else "metacity"
    rows = [(float(scale), manager) for scale in words] or [(scale, manager) for scale, _ in ROWS]
    for scale, manager in rows:
        check(scale, manager)


main(story)

#!/usr/bin/python3
"""The program on X servers of other depths than the usual 24 bits a pixel. At 16 and 30 bits it
shows exactly its frames, whichever way it moves. At 8 bits (256 colours) Qt has no pixel format
to paint the window in: the program stays up all the same, quiet after Qt's first complaint, and
ESC and a double-click still end it.
    real_depths.py <vantrel binary>"""
from harness import XServer, fail, main


def warnings(vantrel):
    """Qt's warnings so far, in lines."""
    lines = vantrel.process.log.read_text(errors="replace").splitlines()
    return len([line for line in lines if "XDG_RUNTIME_DIR" not in line])


def story():
    for depth in (16, 30):
        print(f"== {depth} bits a pixel")
        with XServer("metacity", depth=depth) as desktop:
            vantrel = desktop.start_vantrel()
            vantrel.focus()
            # Stopped where it is, then a frame forward, back, back: each must be on screen
            # exactly.
            vantrel.key("slash")
            frame = vantrel.settled_frame()
            if frame == "?":
                fail(f"at {depth} bits the window shows no one frame")
            frame = int(frame)
            for step in (1, -1, -1):
                vantrel.key("asterisk" if step > 0 else "slash")
                frame = (frame + step) % 24
                vantrel.wait_for_frame(frame)
            # Full speed forward, then stopped: whatever frame it stops on is whole.
            vantrel.point_at(2, 2, "key", "plus")
            vantrel.sleep(0.5)
            vantrel.key("slash")
            if vantrel.settled_frame() == "?":
                fail(f"at {depth} bits, after running, no one frame is shown")
            vantrel.key("Escape")
            vantrel.expect_exit(0)

    print("== 8 bits a pixel: ESC")
    with XServer("metacity", depth=8) as desktop:
        # Qt has no pixel format to paint in on an 8-bit screen: there is no picture to follow.
        vantrel = desktop.start_vantrel(watch=False)
        vantrel.focus()
        # At full speed, thousands of ticks a second; the program must neither die nor say so each
        # time. Focus and the pointer are handled, and whatever Qt repaints for them tried, within
        # the first ticks; after them, thousands of ticks must add nothing.
        vantrel.point_at(2, 2)
        vantrel.sleep(1)
        said_before = warnings(vantrel)
        vantrel.sleep(2)
        if not vantrel.running():
            fail(f"at 8 bits the program died: {vantrel.said(600)}")
        if warnings(vantrel) != said_before:
            fail(f"at 8 bits every tick adds warnings: {said_before} lines, then {warnings(vantrel)}")
        vantrel.key("Escape")
        vantrel.expect_exit(0)

    print("== 8 bits a pixel: double-click")
    with XServer("metacity", depth=8) as desktop:
        vantrel = desktop.start_vantrel(watch=False)
        vantrel.double_click()
        vantrel.expect_exit(0)


main(story)

#!/usr/bin/python3
"""The built program in a real X server: its window as a window manager sees it, the animation on
screen, and the ways out. Then once more on a bare server with no window manager.
    real_window.py <vantrel binary>"""
from harness import XServer, fail, main

TITLE = "Vantrel  SpaceBar+-/*mouse,. ESC"


def expect_running_from_start(vantrel, count):
    """Runs forward from the start, one frame after another, at start-up speed (about half a
    second of the program's processor time a frame), for `count` frames. The first is frame 0,
    shown while the others load, or frame 1 when the watch began later; a window not yet drawn may
    show none before it. 25 frames, a whole turn and one more, show every frame and every step
    between two of them."""
    if not vantrel.wait(lambda: any(frame != "?" for frame in vantrel.frames), 5):
        fail("the window shows no frame")
    unknown = next(i for i, frame in enumerate(vantrel.frames) if frame != "?")
    seen = vantrel.expect_frames_forward(count, unknown, count + 10)
    if seen[0] not in ("0", "1"):
        fail(f"the animation began at frame {seen[0]} ({' '.join(seen)})")
    print("start-up frames:", " ".join(seen))


def story():
    # The window as the window manager is told of it: the exact title, for taskbars and window
    # switchers; no frame (Vantrel draws its own title bar and border) and only the move function;
    # a plain normal window; and a fixed size, the title bar's height and 524 rows.
    print("== with a window manager")
    with XServer("metacity") as desktop:
        vantrel = desktop.start_vantrel()
        vantrel.expect_property("WM_NAME", f'WM_NAME(STRING) = "{TITLE}"')
        vantrel.expect_property("_NET_WM_NAME", f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"')
        vantrel.expect_property("_MOTIF_WM_HINTS",
                                "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0x0, 0x0, 0x0")
        vantrel.expect_property("_NET_WM_WINDOW_TYPE",
                                "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL")
        hints = vantrel.property("WM_NORMAL_HINTS")
        size = f"279 by {vantrel.title_height + 524}"
        for bound in ("minimum", "maximum"):
            if f"program specified {bound} size: {size}" not in hints:
                fail(f"{bound} size: {hints}")
        print(f"title bar: {vantrel.title_height} pixels high")
        expect_running_from_start(vantrel, 25)

        # Ticks draw only what changes from one frame to the next, and put it on screen past the
        # copy of the window Qt keeps; what comes back after being hidden must still be the frame
        # shown last, not the one Qt last drew. Stopped five frames on from where the keys came,
        # the two differ.
        print("== hidden and shown again")
        vantrel.focus()
        vantrel.key("slash", *["asterisk"] * 6)
        frame = vantrel.settled_frame()
        if frame == "?":
            fail("no frame shown after stopping")
        vantrel.xdotool("windowminimize", "--sync", "WINDOW")
        vantrel.xdotool("windowactivate", "--sync", "WINDOW")
        desktop.wait_or_fail(vantrel.viewable, 5, "the window did not come back", poll=0.02)
        shown = vantrel.settled_frame(0.5)
        if shown != frame:
            fail(f"shown again, the window shows frame {shown}, not {frame}")
        # The same while it runs at full speed, the pointer at the picture's top-left corner: the
        # ticks after the window comes back change only what differs from the frame before, so an
        # older picture put back would stay on screen mixed with the new frames.
        vantrel.point_at(2, 2, "key", "plus")
        vantrel.sleep(0.3)
        for _ in range(3):
            vantrel.xdotool("windowminimize", "--sync", "WINDOW")
            vantrel.xdotool("windowactivate", "--sync", "WINDOW")
        vantrel.key("slash")
        if vantrel.settled_frame() == "?":
            fail("hidden and shown while running, the window shows no one frame")
        vantrel.key("Escape")
        vantrel.expect_exit(0)

    # Each way out on a session of its own: metacity now and then dies of a BadWindow error (an X
    # request for a window that is already gone) just after a window it managed disappears, as
    # Vantrel's does the moment it ends, and the next run would find no window manager.
    print("== the window manager asks it to close")
    with XServer("metacity") as desktop:
        vantrel = desktop.start_vantrel(watch=False)
        desktop.run(["wmctrl", "-i", "-c", vantrel.window])
        vantrel.expect_exit(0)

    print("== double-click")
    with XServer("metacity") as desktop:
        vantrel = desktop.start_vantrel(watch=False)
        vantrel.double_click()
        vantrel.expect_exit(0)

    print("== bare X server, no window manager")
    with XServer() as desktop:
        vantrel = desktop.start_vantrel()
        expect_running_from_start(vantrel, 5)
        vantrel.focus()
        vantrel.key("Escape")
        vantrel.expect_exit(0)

        print("== the X server goes away")
        vantrel = desktop.start_vantrel(watch=False)
        vantrel.sleep(1)
        desktop.forget(desktop.xvfb)
        vantrel.expect_exit(1)
        if "X11 connection broke" not in vantrel.said():
            fail("no word on the broken connection")


main(story)

#!/usr/bin/python3
"""Twenty seconds of everything a user can throw at the window short of quitting: typed characters
(non-ASCII too), function keys, thousands of pointer motions, drags far outside, clicks. The
program must stay up, its memory must stay flat, and the keys must still work.
    real_storm.py <vantrel binary>
    VANTREL_STORM_SEED=<n> real_storm.py <vantrel binary>   plays the storm of an earlier run"""
import os
import random
import time

from harness import XServer, fail, main

CHARACTERS = ["a", "Z", "7", "=", "+", "-", ",", ".", "*", "/", " ", "é", "ß", "Ж", "€", "字", "🙂",
              "?", "~"]
STORM_SECONDS = 20
# Far enough apart that two clicks never make a double-click.
CLICK_SPACING = 0.7


def story():
    # The storm is random, but the seed of its choices is printed, so that a failing one can be
    # played again (the timing of the events will differ, their order and places will not).
    seed = int(os.environ.get("VANTREL_STORM_SEED") or random.getrandbits(30))
    print(f"storm seed: {seed}")
    choose = random.Random(seed)
    with XServer("metacity") as desktop:
        vantrel = desktop.start_vantrel()
        vantrel.focus()
        box = vantrel.box()

        def rss_kb():
            status = open(f"/proc/{vantrel.pid}/status").read()
            return int(status.split("VmRSS:")[1].split()[0])

        last_click = 0.0

        def spaced_click(*words):
            """A click only when the last was long enough ago."""
            nonlocal last_click
            if time.monotonic() - last_click > CLICK_SPACING:
                vantrel.xdotool(*words)
                last_click = time.monotonic()

        def lone_click():
            """A click that is never the second of a double-click: made once enough time has
            passed since the last, by the wall clock, as a double-click is timed."""
            nonlocal last_click
            desktop.wait(lambda: time.monotonic() - last_click > CLICK_SPACING, 2)
            vantrel.xdotool("click", "1")
            last_click = time.monotonic()

        storm_until = time.monotonic() + STORM_SECONDS
        rss_at_5 = None
        events = 0
        while time.monotonic() < storm_until:
            kind = choose.randrange(8)
            if kind in (0, 1):
                text = "".join(choose.choice(CHARACTERS) for _ in range(3))
                vantrel.xdotool("type", "--delay", "1", "--", text)
            elif kind == 2:
                vantrel.key(f"F{choose.randrange(12) + 1}")
            elif kind in (3, 4):
                moves = []
                for _ in range(20):
                    moves += ["mousemove", box.left + choose.randrange(320) - 20,
                              box.top + choose.randrange(560) - 20]
                vantrel.xdotool(*moves)
            elif kind == 5:
                # Dragged out of the window, where positions run far past the picture's edges.
                spaced_click("mousemove", "--window", "WINDOW", *vantrel.picture_point(100, 100),
                             "mousedown", "1", "mousemove", 0, 0, "mousemove", 799, 699,
                             "mousemove", 5, 690, "mouseup", "1")
            else:
                spaced_click("mousemove", "--window", "WINDOW",
                             *vantrel.picture_point(choose.randrange(270), choose.randrange(500)),
                             "click", "1")
            events += 1
            if rss_at_5 is None and time.monotonic() >= storm_until - 15:
                rss_at_5 = rss_kb()
            if not vantrel.running():
                fail("the program ended during the storm")
        vantrel.sleep(1)
        if not vantrel.running():
            fail("the program ended after the storm")
        growth = rss_kb() - rss_at_5
        print(f"storm: {events} bursts, memory grew by {growth} kB after second 5")
        if growth > 5120:
            fail(f"memory grew by {growth} kB")

        # Leave the program stopped, in normal mode, with the slow scrub-mode delay: then "+" must
        # run it forward, one frame after another. Each wait is in the program's processor time,
        # well over a tick at the scrub-mode pace (about 40 ms).
        vantrel.sleep(0.8)
        vantrel.point_at(40, 40, "key", "slash")
        stopped = vantrel.settled_frame()
        vantrel.point_at(40, 90)
        vantrel.sleep(0.8)
        if vantrel.shown() != stopped:
            lone_click()  # a motion stepped the frame: scrub mode was on, turn it off
            vantrel.sleep(0.8)
        lone_click()  # scrub mode on
        vantrel.sleep(0.3)
        vantrel.point_at(40, 120)  # fixes the delay at the scrub value
        vantrel.sleep(0.8)
        lone_click()  # scrub mode off, the delay kept
        # Leaving scrub mode resumes the run it saved when it was turned on, which may be one the
        # storm started: stop it.
        vantrel.key("slash")
        start = vantrel.settled_frame()
        before = vantrel.count()
        vantrel.key("plus")
        # The key's own tick moves two frames on, every tick after it one.
        if not vantrel.wait(lambda: vantrel.count() > before, 2):
            fail("+ did not run the animation")
        first = vantrel.frames[before]
        seen = vantrel.expect_frames_forward(12, before + 1, 3)
        if start == "?" or first != str((int(start) + 2) % 24) or \
                seen[0] != str((int(first) + 1) % 24):
            fail(f"after + the frames went from {start} to {vantrel.frames_after(before)}")
        print(f"after + from {start}: {first} {' '.join(seen)}")


main(story)

#!/usr/bin/python3
"""Scrub mode with a quick hand: the pointer goes down and, before the next tick, back up a little.
Each motion asks for a step, down forward and up back, and of two in one pause the last one
decides, so the animation must move one frame back, however far down the hand went first.
    real_scrub.py <vantrel binary>"""
from harness import XServer, fail, main


def story():
    with XServer("metacity") as desktop:
        vantrel = desktop.start_vantrel()
        vantrel.focus()

        def stopped_frame():
            """The frame the animation has stopped on: no new picture for half a second of the
            program's time, many ticks in scrub mode (about 40 ms each)."""
            for _ in range(20):
                before = vantrel.count()
                vantrel.sleep(0.5)
                if vantrel.count() == before and vantrel.shown() != "?":
                    return int(vantrel.shown())
            fail(f"the animation did not stop in scrub mode; it showed {vantrel.frames_after(before)}")

        # At 100, 40 over the picture k is about 600: a tick well under a millisecond (runs_fast).
        x, y = 100, 40
        vantrel.xdotool("mousemove", "--window", "WINDOW", x, y)
        if not vantrel.wait(vantrel.runs_fast, 2):
            fail("the pointer over the picture did not set a fast pace")
        vantrel.xdotool("click", "1")  # scrub mode on
        y += 10
        vantrel.xdotool("mousemove", "--window", "WINDOW", x, y)  # a step, and the animation stops
        frame = stopped_frame()

        # One trial: 60 pixels down, then 20 up, sent together. --sync waits until the X server
        # has moved the pointer, so it has taken in the first motion before the second comes: the
        # server merges motions it has not yet taken in, and that is not the program's to
        # prevent. A pause in scrub mode lasts about 40 ms (80,000 counts; a busy machine only
        # stretches it), and the two motions come within a few milliseconds, so most trials put
        # both in one pause. Then the program must step one frame back. Had it merged them, it
        # would see only the net motion, 40 down, and step forward. A trial can also straddle the
        # end of a pause: the first motion's step forward is made on one tick, the second's step
        # back on the next, and the animation settles where it was, merged or not (stopped_frame
        # looks past the one tick in between). That outcome says nothing either way, and the
        # trial is made again; the first that shows anything else decides. Eight trials all
        # straddling is next to impossible; every trial ends 40 pixels lower, well inside the
        # window.
        for trial in range(1, 9):
            vantrel.xdotool("mousemove", "--window", "WINDOW", "--sync", x, y + 60,
                            "mousemove", "--window", "WINDOW", x, y + 40)
            y += 40
            settled = stopped_frame()
            change = (settled - frame) % 24
            if change == 23:
                print(f"real scrub: one frame back, from {frame} to {settled}, on trial {trial}")
                return
            if change == 0:
                print(f"trial {trial} straddled two pauses: frame {settled}, where it was")
            elif change == 1:
                fail(f"down and back up in one pause stepped forward, from {frame} to {settled}")
            else:
                fail(f"down and back up in one pause went from frame {frame} to {settled}")
        fail("all eight trials straddled two pauses")


main(story)

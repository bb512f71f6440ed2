#!/usr/bin/python3
"""The tick with no pause and the memory natively on Wayland, under headless sway, beside the floor
the toolkit sets there; bench/run.sh runs it and prints its figures beside the X11 ones. Named
after the runs, the desktop is GNOME Shell (gnome) or KWin (kwin) instead, and the floor is left
out: their figures go beside sway's. First a
check that the frames the program puts on screen at that pace are each the next one: tick_bench runs
with WAYLAND_DEBUG=1 and its commits are followed from frame 0 (harness/commits.py). The timed
runs, without the log, take turns with the toolkit floor.
    bench/wayland.py <bench build folder> <runs> [sway|gnome|kwin]
Prints name=value lines: checked_ticks, pictures (commits that changed the picture), frames (the
last few followed), and for each timed run, in lists: tick_us and toolkit_tick_us (its median
tick), ticks_per_s and toolkit_ticks_per_s, rss_kb and toolkit_rss_kb (resident memory)."""
import sys
from pathlib import Path

from harness import Failure, Sway, fail
from harness.gnome import GnomeShell
from harness.kwin import KWin

CHECKED = 2000


def figures(text):
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


DESKTOPS = {"sway": Sway, "gnome": GnomeShell, "kwin": KWin}


def run_on_sway(desktop, program, command, debug=False):
    """Runs a benchmark program on the desktop until it ends; what it printed."""
    vantrel = desktop.start_vantrel(program, command=command, debug=debug)
    vantrel.expect_exit(0, 600)
    return vantrel, vantrel.process.out.read_text()


def main(build, runs, name="sway"):
    build = Path(build).resolve()
    floor = name == "sway"
    program, programs = str(build / "vantrel"), build / "bench"
    out = {key: [] for key in ("tick_us", "toolkit_tick_us", "ticks_per_s", "toolkit_ticks_per_s",
                               "rss_kb", "toolkit_rss_kb")}
    with DESKTOPS[name]() as desktop:
        vantrel, _ = run_on_sway(desktop, program, [str(programs / "tick_bench"), str(CHECKED)],
                                 debug=True)
        run = vantrel.frames_go("1+")
        if run is None:
            fail(vantrel._why_not(["1+"]))
        print(f"checked_ticks={CHECKED}")
        print(f"pictures={vantrel.frames_shown()}")
        print("frames=" + " ".join(map(str, run[-24:])))
        for _ in range(2 * runs + 1):
            if floor:
                _, text = run_on_sway(desktop, program, [str(programs / "toolkit_tick"), "10000"])
                out["toolkit_tick_us"].append(figures(text)["median_us"])
                out["toolkit_ticks_per_s"].append(figures(text)["ticks_per_s"])
            _, text = run_on_sway(desktop, program, [str(programs / "tick_bench"), "10000"])
            out["tick_us"].append(figures(text)["median_us"])
            out["ticks_per_s"].append(figures(text)["ticks_per_s"])

        # Resident memory natively on the desktop: the program's and the toolkit floor's, run in
        # turns, each taken a second after its window is on screen.
        def shown_on(pid):
            if name == "sway":
                return (node := desktop.node(pid)) and node.get("visible")
            return pid in desktop.windows()

        def rss_on_sway(command, key):
            running = desktop.start_vantrel(program, command=command, debug=False)
            shown = lambda: shown_on(running.pid)  # noqa: E731
            if not desktop.wait(shown, 10, poll=0.05):
                fail(f"no window on sway from {command}: {running.said(1000)}")
            # A second of the program's processor time or of the clock on the wall, whichever
            # comes first: the toolkit floor shows one picture and then waits for events, and
            # would never have a second of its own.
            desktop.wait(lambda: False, 1, clock=running.clock, stall=1)
            status = open(f"/proc/{running.pid}/status").read()
            out[key].append(status.split("VmRSS:")[1].split()[0])
            desktop.forget(running.process)
        for _ in range(runs):
            rss_on_sway(None, "rss_kb")
            if floor:
                rss_on_sway([str(programs / "toolkit_floor")], "toolkit_rss_kb")
    for key, values in out.items():
        print(f"{key}={' '.join(values)}")


if __name__ == "__main__":
    try:
        main(sys.argv[1], int(sys.argv[2]), *sys.argv[3:4])
    except Failure as failure:
        print(f"bench/wayland.py: {failure}", file=sys.stderr)
        sys.exit(1)

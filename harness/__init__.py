"""Desktop sessions for running the built program in real windows, shared by the real-window tests
(tests/) and the benchmarks (bench/). A session is a context manager that starts its server and
whatever runs on it, checks that each really runs (failing with its own words when it does not) and
stops everything it started however the block ends:

    with XServer("metacity") as desktop:   # Xvfb and a window manager, or none (x11.py)
    with Sway() as desktop:                # a Wayland compositor, headless (wayland.py)
        vantrel = desktop.start_vantrel()

Watchers' output and the program's messages are read as they come; every wait is a condition with
a limit, counted in the program's own processor time where the animation's pace matters."""
from .picture import Box, Picture
from .program import Vantrel, binary
from .session import Failure, Session, fail
from .wayland import Mutter, Sway, Weston, compositor
from .x11 import WINDOW_MANAGERS, XServer, window_manager


def main(story):
    """Runs a test's story: a failed check ends it with its words and status 1, once every
    session it started has stopped."""
    import sys
    try:
        story(*sys.argv[2:])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"{sys.argv[0].rsplit('/', 1)[-1].removesuffix('.py')}: all passed")

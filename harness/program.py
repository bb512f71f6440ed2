"""The program as the tests run it: the built binary on a desktop session, its words, its exit,
and its own processor time as the clock of every wait for the animation."""
import os
import sys
from pathlib import Path

from .session import fail

def binary():
    """The built program: the first command-line argument of a test, or $VANTREL."""
    path = os.environ.get("VANTREL") or (sys.argv[1] if len(sys.argv) > 1 else None)
    if not path or not Path(path).is_file():
        fail(f"no program at {path}: give the built binary (build/vantrel)")
    return str(Path(path).resolve())


def build_folder(program=None):
    return Path(program or binary()).parent


class Vantrel:
    """The program running on a desktop session, what it writes to standard error read as it
    comes (parse: each line, when given)."""

    def __init__(self, desktop, program=None, env=None, command=None, parse=None, prefix=()):
        self.desktop = desktop
        self.program = program or binary()
        self.build = build_folder(self.program)
        args = [*prefix, *(command or [self.program])]
        self.process = desktop.spawn(f"vantrel-{len(desktop.processes)}", args, env=env,
                                     lines="stderr", parse=parse)
        self.pid = self.process.pid
        self.clock = self.process.clock

    def tool(self, name):
        """One of the harness's watchers, as the build left it."""
        path = self.build / "harness" / name
        if not path.is_file():
            fail(f"no {path}: build the target {name}")
        return str(path)

    def running(self):
        return self.process.running()

    def said(self, characters=2000):
        return self.process.log.read_text(errors="replace")[-characters:].replace("\n", " ")

    def time(self):
        return self.clock.now()

    def sleep(self, seconds):
        """Waits until the program has had `seconds` more of its processor time, or has ended.
        Its pause is a count of that time, so this is a number of ticks however busy the machine
        is."""
        self.desktop.wait(lambda: False, seconds, clock=self.clock)

    def wait(self, condition, seconds, poll=None):
        """Whether `condition()` holds within `seconds` of the program's processor time (or once
        it has ended, or stood still for two minutes)."""
        return self.desktop.wait(condition, seconds, clock=self.clock, poll=poll)

    def expect_exit(self, status=0, seconds=15):
        """Waits for the program to end and checks its exit status, one of `status` when that is a
        tuple. It reads its events between pauses, so it ends within one pause: half a second at
        start-up speed on an idle machine, a busy one stretches it."""
        actual = self.process.wait_for_exit(seconds)
        if actual is None:
            fail(f"still running {seconds} s after it should have ended")
        wanted = status if isinstance(status, tuple) else (status,)
        if actual not in wanted:
            fail(f"exit status {actual}, expected {status}; it said: {self.said(600)}")

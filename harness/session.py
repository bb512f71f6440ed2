"""What every desktop session shares: a folder of its own, the processes it started, each in a
process group of its own and stopped newest first however the test ends, the lines they write
read as they come, and waits on conditions with a limit."""
import os
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from pathlib import Path


class Failure(Exception):
    """A check that did not hold, or a server that did not start: the test ends with its words."""


def fail(message):
    raise Failure(message)


def _end_on_signal(number, frame):
    raise SystemExit(128 + number)


# ctest ends a test that runs too long with SIGTERM: raised as an exception here, it unwinds every
# session as a failure or Ctrl-C does.
signal.signal(signal.SIGTERM, _end_on_signal)
signal.signal(signal.SIGHUP, _end_on_signal)

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class News:
    """A count of the lines the session's readers have taken in: a wait wakes when it changes."""

    def __init__(self):
        self._changed = threading.Condition()
        self._count = 0

    def tell(self):
        with self._changed:
            self._count += 1
            self._changed.notify_all()

    @property
    def count(self):
        return self._count

    def wait(self, seen, timeout):
        with self._changed:
            self._changed.wait_for(lambda: self._count != seen, timeout)


class WallClock:
    def now(self):
        return time.monotonic()


WALL = WallClock()


class ProcessorClock:
    """A program's own processor time, utime and stime, in seconds; None once it has ended. Its
    pause is a busy count of this time, so a wait on it is a number of ticks however busy the
    machine is: by the wall clock a tick takes longer when the program shares its core."""

    def __init__(self, pid):
        self.pid = pid

    def now(self):
        try:
            stat = Path(f"/proc/{self.pid}/stat").read_text()
        except OSError:
            return None
        # The fields after the command name, which may hold spaces: utime and stime are the
        # 14th and 15th of the whole line.
        fields = stat[stat.rindex(")") + 2:].split()
        if fields[0] == "Z":
            return None
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


class Process:
    """A program the session started, in a process group of its own (with whatever it starts),
    what it writes kept in <folder>/<name>.log. With `lines` ("stdout" or "stderr"), that stream is
    also read as it comes, line by line, each line kept in `lines` or handed to `parse`; with
    "stderr", standard output goes to <folder>/<name>.out."""

    def __init__(self, session, name, args, env, lines=None, parse=None, **options):
        self.session = session
        self.name = name
        self.args = args
        self.log = session.folder / f"{name}.log"
        self.out = session.folder / f"{name}.out"
        self.lines = []
        self._parse = parse
        self._ended = threading.Event()
        with open(self.log, "ab") as log, open(self.out, "ab") as out:
            streams = {"stdout": log, "stderr": subprocess.STDOUT}
            if lines == "stdout":
                streams = {"stdout": subprocess.PIPE, "stderr": log}
            elif lines == "stderr":
                streams = {"stdout": out, "stderr": subprocess.PIPE}
            try:
                self.popen = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                              start_new_session=True, **streams, **options)
            except OSError as error:
                fail(f"{name} did not start: {args[0]}: {error.strerror}")
        self.pid = self.popen.pid
        self.clock = ProcessorClock(self.pid)
        if lines:
            stream = self.popen.stdout if lines == "stdout" else self.popen.stderr
            threading.Thread(target=self._read, args=(stream,), daemon=True).start()
        else:
            self._ended.set()

    def _read(self, stream):
        pending = b""
        with open(self.log, "ab", buffering=0) as log:
            while chunk := os.read(stream.fileno(), 1 << 16):
                log.write(chunk)
                pending += chunk
                *complete, pending = pending.split(b"\n")
                for line in complete:
                    text = line.decode(errors="replace")
                    if self._parse:
                        self._parse(text)
                    else:
                        self.lines.append(text)
                self.session.news.tell()
        stream.close()
        self._ended.set()
        self.session.news.tell()

    def running(self):
        return self.popen.poll() is None

    def said(self, lines=8):
        """The last lines it wrote to its log, on one line."""
        try:
            text = self.log.read_text(errors="replace")
        except OSError:
            return ""
        return " ".join(text.splitlines()[-lines:])

    def wait_for_exit(self, seconds):
        """Its exit status, once it has ended within `seconds`; None if it is still running."""
        try:
            status = self.popen.wait(seconds)
        except subprocess.TimeoutExpired:
            return None
        self._ended.wait(5)  # the last of its output read
        return status

    def stop(self):
        """Ends the process and everything in its group, and waits until they have gone."""
        group = self.pid
        try:
            os.killpg(group, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.popen.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(group, signal.SIGKILL)
            self.popen.wait()
        members = _group_members(group)
        for pid in members:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if not _wait_gone(members, 5):
            for pid in members:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            _wait_gone(members, 5)
        self._ended.wait(5)


def _group_members(group):
    members = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                stat = (entry / "stat").read_text()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[2]) == group and fields[0] != "Z":
                members.append(int(entry.name))
    return members


def _wait_gone(pids, seconds):
    """Whether the processes (not children of this one: a bus's services) all end within
    `seconds`, each watched through a descriptor that says when it has."""
    handles = []
    for pid in pids:
        try:
            handles.append(os.pidfd_open(pid))
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + seconds
    try:
        while handles:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return False
            ended, _, _ = select.select(handles, [], [], remaining)
            for handle in ended:
                handles.remove(handle)
                os.close(handle)
        return True
    finally:
        for handle in handles:
            os.close(handle)


class Session:
    """A desktop: start() brings up its server and whatever runs on it, and everything started is
    stopped again, newest first, when the `with` block ends, however it ends. Subclasses say what
    to start; everything they start goes through spawn()."""

    def __init__(self):
        self.folder = None
        self.processes = []
        self.news = News()
        self.env = dict(os.environ)

    def __enter__(self):
        self.folder = Path(tempfile.mkdtemp(prefix="vantrel-session-"))
        self.folder.chmod(0o755)
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exception):
        self.stop()

    def start(self):
        pass

    def spawn(self, name, args, env=None, **options):
        """Starts `args` with the session's environment and `env` on top, its output in
        <folder>/<name>.log (see Process)."""
        process = Process(self, name, args, {**self.env, **(env or {})}, **options)
        self.processes.append(process)
        return process

    def start_bus(self, name="bus"):
        """A bus of its own with a session bus's rules, its socket `name` in the session's folder,
        for a desktop that wants one; its address."""
        bus = self.spawn(f"dbus-{name}", ["dbus-daemon", "--session", "--nofork",
                                          f"--address=unix:path={self.folder}/{name}",
                                          "--print-address=1"], lines="stdout")
        self.wait(lambda: bus.lines or not bus.running(), 10)
        if not bus.lines:
            fail(f"no {name}; dbus-daemon said: {bus.said()}")
        return bus.lines[0]

    def run(self, args, env=None, check=True):
        """Runs a short command in the session and gives what it printed."""
        done = subprocess.run(args, env={**self.env, **(env or {})}, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, errors="replace")
        if check and done.returncode != 0:
            fail(f"{' '.join(args)}: status {done.returncode}: {done.stderr.strip()}")
        return done.stdout

    def run_bytes(self, args):
        """The same, for a command that prints a picture."""
        done = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True)
        if done.returncode != 0:
            fail(f"{' '.join(args)}: status {done.returncode}: "
                 f"{done.stderr.decode(errors='replace').strip()}")
        return done.stdout

    def forget(self, process):
        """Stops one process now, as when the session ends."""
        if process in self.processes:
            self.processes.remove(process)
            process.stop()

    def stop(self):
        """Stops everything started, newest first (a program before its window manager, both
        before their server), each waited for until it has gone, then removes the folder. A
        second signal meanwhile waits until this is done."""
        blocked = {signal.SIGTERM, signal.SIGINT, signal.SIGHUP}
        signal.pthread_sigmask(signal.SIG_BLOCK, blocked)
        try:
            while self.processes:
                self.processes.pop().stop()
            if self.folder is not None:
                shutil.rmtree(self.folder, ignore_errors=True)
                self.folder = None
        finally:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, blocked)

    def wait(self, condition, seconds, clock=WALL, poll=None, stall=120):
        """Whether `condition()` holds within `seconds` of `clock`. It is looked at again whenever
        one of the session's readers takes in a line, and every `poll` seconds when it looks at
        something that tells no reader (a window's place). A clock that stops (a program that has
        ended) or stands still for `stall` seconds of the wall clock ends the wait: one last look
        then, as the last drawing may just have come in."""
        start = clock.now()
        wall_start = time.monotonic()
        while True:
            seen = self.news.count
            if condition():
                return True
            now = clock.now()
            if now is None or now - start >= seconds or time.monotonic() - wall_start > stall:
                return bool(condition())
            # The program's time runs no faster than the wall clock: the rest of the limit is the
            # longest the wait can be by the wall clock. Halved near the end, so that a wait for
            # time alone does not overshoot by much.
            remaining = seconds - (now - start)
            timeout = min(remaining, max(remaining / 2, 0.01))
            if poll is not None:
                timeout = min(timeout, poll)
            self.news.wait(seen, timeout)

    def wait_or_fail(self, condition, seconds, message, **options):
        if not self.wait(condition, seconds, **options):
            fail(message() if callable(message) else message)

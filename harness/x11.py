"""X11 desktops: an Xvfb server of their own, with one of the window managers on it or none, and
the program's window there, followed from outside by frame_watch.

    with XServer(Metacity) as desktop:
        vantrel = desktop.start_vantrel()
        vantrel.key("slash")
"""
import os
import re
import select

from . import picture
from .program import Vantrel
from .session import Session, fail

# A window manager is one small class: the command that starts it on its own (no session, no
# panel, no settings daemon) and the name it gives its check window.


class WindowManager:
    says = ""  # its check window's _NET_WM_NAME as xprop shows it: the name in quotes, or its start
    command = []
    env = {}
    needs_bus = False

    def start(self, server):
        env = dict(self.env)
        if self.needs_bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = server.start_bus()
        self.process = server.spawn(type(self).__name__.lower(), self.command, env=env)
        server.wait(lambda: self.ready(server) or not self.process.running(), 10, poll=0.02)
        if not self.ready(server):
            fail(f"{self.command[0]} did not take over {server.display}; "
                 f"it said: {self.process.said()}")

    def ready(self, server):
        """It has taken over the screen once it names its own check window on the root window."""
        if not self.process.running():
            return False
        check = server.run(["xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK"], check=False)
        match = re.search(r"window id # (0x[0-9a-f]+)", check)
        if not match:
            return False
        name = server.run(["xprop", "-id", match[1], "-notype", "_NET_WM_NAME"], check=False)
        return f"= {self.says}" in name


class Metacity(WindowManager):
    says = '"Metacity"'
    command = ["metacity", "--sm-disable", "--replace"]


class Openbox(WindowManager):
    says = '"Openbox"'
    command = ["openbox"]


class IceWM(WindowManager):
    says = '"IceWM '
    command = ["icewm"]


class Xfwm4(WindowManager):
    """Xfce's: it reads its settings over a session bus, here one of its own, whose settings
    service ends with it. No accessibility bus."""
    says = '"Xfwm4"'
    command = ["xfwm4", "--compositor=off"]
    env = {"NO_AT_BRIDGE": "1"}
    needs_bus = True


class KWin(WindowManager):
    """KDE's, without compositing, as on a machine with no graphics hardware. It gets no session
    bus: on the user's own it would claim the name of a KDE session's KWin, and on one of its own it
    starts a service for its global shortcuts that outlives the bus and ends only with the X
    server. It manages and moves windows without one."""
    says = '"KWin"'
    command = ["kwin_x11", "--replace"]
    env = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/vantrel-no-bus", "KWIN_COMPOSE": "N"}


WINDOW_MANAGERS = {"metacity": Metacity, "openbox": Openbox, "icewm": IceWM, "xfwm4": Xfwm4,
                   "kwin": KWin}


def window_manager(name):
    if name not in WINDOW_MANAGERS:
        fail(f"no window manager called '{name}' here: {', '.join(WINDOW_MANAGERS)}")
    return WINDOW_MANAGERS[name]


class XServer(Session):
    """An Xvfb server of its own, on a display it picks itself, with the window manager given (a
    class above, or its name) or none.

    -noreset matters. By default Xvfb resets itself whenever its last client disconnects, and
    drops any client that connects while it resets: a short-lived client (xprop) that disconnected
    just as the window manager or Vantrel connected made them fail to open the display."""

    def __init__(self, manager=None, depth=24, size=(800, 700), env=None):
        super().__init__()
        if isinstance(manager, str):
            manager = window_manager(manager)
        self.manager = manager() if manager else None
        self.depth = depth
        self.size = size
        self.env.update(env or {})
        self.env.pop("WAYLAND_DISPLAY", None)
        self.display = None

    def start(self):
        # The server writes its display's number once it takes clients.
        reading, writing = os.pipe()
        width, height = self.size
        try:
            self.xvfb = self.spawn("Xvfb", ["Xvfb", "-displayfd", str(writing), "-noreset",
                                            "-screen", "0", f"{width}x{height}x{self.depth}",
                                            "-nolisten", "tcp"], pass_fds=(writing,))
        finally:
            os.close(writing)
        with os.fdopen(reading) as numbers:
            # The line comes once it takes clients; at its exit, nothing.
            ready, _, _ = select.select([numbers], [], [], 10)
            number = numbers.readline().strip() if ready else ""
        if not number:
            fail(f"Xvfb took no display; it said: {self.xvfb.said()}")
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display
        if not self.run(["xdpyinfo"], check=False):
            fail(f"no client can connect to Xvfb on {self.display}; it said: {self.xvfb.said()}")
        if self.manager:
            self.manager.start(self)
        # The pointer off the window until a test moves it there.
        self.xdotool("mousemove", width - 10, height - 10)

    def xdotool(self, *words):
        return self.run(["xdotool", *map(str, words)])

    def xprop(self, window, *words):
        return self.run(["xprop", "-id", str(window), *words]).strip()

    def screenshot(self, window="root"):
        return picture.Picture.from_ppm(
            self.run_bytes(["import", "-window", str(window), "-depth", "8", "ppm:-"]))


    def box(self, window):
        """Where a window lies on the screen."""
        info = self.run(["xwininfo", "-id", str(window)])
        value = {key: int(number) for key, number in re.findall(
            r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)", info, re.M)}
        return picture.Box(value["Absolute upper-left X"], value["Absolute upper-left Y"],
                           value["Width"], value["Height"])

    def start_vantrel(self, binary=None, env=None, watch=True, check_layout=True):
        """Starts the program and waits until its window is on screen, and managed when a window
        manager runs; then finds its title bar (unless told not to: a scaled window is larger)
        and, unless told not to, follows what its picture shows."""
        return XVantrel(self, binary, env, watch, check_layout)


# How long the program's window may take to come up, be mapped and be managed, by the wall clock.
WINDOW_SECONDS = 30


class XVantrel(Vantrel):
    """The program on an X server: its window, the frames it shows (from frame_watch), and a user's
    keys and pointer through xdotool."""

    def __init__(self, desktop, binary, env, watch, check_layout):
        super().__init__(desktop, binary, env)
        self.window = None
        # Each limit only ends a wait that would never end: on a machine busy with other work a
        # window manager can take seconds to map a window.
        desktop.wait(self._find_window, WINDOW_SECONDS, poll=0.02)
        if not self.window:
            fail(f"no Vantrel window appeared; it said: {self.said()}")
        desktop.wait_or_fail(self.viewable, WINDOW_SECONDS, "the Vantrel window was never mapped",
                             poll=0.02)
        if desktop.manager:
            desktop.wait_or_fail(
                self.managed, WINDOW_SECONDS, lambda: f"{desktop.manager.command[0]} does not manage the "
                f"Vantrel window; it said: {desktop.manager.process.said()}", poll=0.02)
        if check_layout:
            self.title_height, _, _ = picture.window_layout(self.box())
        if watch:
            self.watch_frames()

    def _find_window(self):
        found = self.desktop.run(["xdotool", "search", "--all", "--pid", str(self.pid), "--name",
                                  "^Vantrel  SpaceBar"], check=False).split()
        self.window = found[0] if found else None
        return self.window or not self.running()

    def viewable(self):
        info = self.desktop.run(["xwininfo", "-id", self.window], check=False)
        return "Map State: IsViewable" in info

    def managed(self):
        """A window manager marks each window it manages with WM_STATE."""
        return "window state" in self.desktop.run(["xprop", "-id", self.window, "WM_STATE"],
                                                  check=False)

    def watch_frames(self):
        """Follows the picture from outside with frame_watch, which reads it after every drawing
        the X server reports and writes the frame it shows each time that changes (? for no
        frame). So a check sees every frame the window shows, however slow a screenshot would
        be."""
        self.watcher = self.desktop.spawn(f"frame_watch-{self.pid}",
                                          [self.tool("frame_watch"), self.window], lines="stdout")
        self.frames = self.watcher.lines
        self.desktop.wait(lambda: self.frames or not self.watcher.running(), 10)
        if not self.frames:
            fail(f"frame_watch does not follow the window; it said: {self.watcher.said()}")

    def property(self, name):
        return self.desktop.xprop(self.window, name)

    def expect_property(self, name, expected):
        actual = self.property(name)
        if actual != expected:
            fail(f"{name} is '{actual}', expected '{expected}'")

    def box(self):
        """Where the window lies on the screen."""
        return self.desktop.box(self.window)

    def picture_point(self, x, y):
        """A point of the picture area, in its pixels, as a point of the window for xdotool."""
        return 1 + x, 1 + self.title_height + y

    def title_bar_point(self):
        return 139, 1 + self.title_height // 2

    # A user at the keyboard and the pointer: xdotool's commands, the window's ones on it.

    def focus(self):
        self.desktop.xdotool("windowfocus", "--sync", self.window)

    def key(self, *keys):
        self.desktop.xdotool("key", *keys)

    def xdotool(self, *words):
        """xdotool's words, where "WINDOW" stands for this window."""
        self.desktop.xdotool(*(self.window if word == "WINDOW" else word for word in words))

    def point_at(self, x, y, *then):
        """The pointer to the picture's pixel x, y, then the xdotool commands `then`."""
        self.xdotool("mousemove", "--window", "WINDOW", *self.picture_point(x, y), *then)

    def double_click(self, x=100, y=100):
        self.point_at(x, y, "click", "--repeat", "2", "--delay", "80", "1")

    # The frames the window shows, as frame_watch reports them: a frame's index, or ? for no
    # frame, a line each change.

    def shown(self):
        return self.frames[-1] if self.frames else "?"

    def count(self):
        """How many pictures the window has shown so far: frames_after takes it."""
        return len(self.frames)

    def frames_after(self, before):
        return " ".join(self.frames[before:])

    def wait_for_frame(self, want, seconds=6):
        """Waits until the window shows frame `want`, or has shown it since this call began (a
        key's frame may be gone again at full speed). A frame a tick or two away comes within
        about a second of the program's own processor time; a wrong frame or a run the wrong way
        shows up as the frame that never comes (a run the wrong way at start-up speed takes 11 s
        to come round)."""
        want = str(want)
        before = self.count()
        if not self.wait(lambda: want in self.frames[before:] or self.shown() == want, seconds):
            fail(f"expected frame {want}, the window shows {self.shown()} "
                 f"(since then: {self.frames_after(before)})")

    def settled_frame(self, seconds=0.8):
        """The frame shown once the animation has settled (call it while stopped). There is
        nothing to wait for but time: a stopped animation shows no change for longer than a tick,
        and 0.8 s of the program's time are more than a tick and a half at start-up speed."""
        self.sleep(seconds)
        return self.shown()

    def runs_fast(self):
        """Whether the animation runs fast, as the pointer near the picture's top-left corner sets
        it: five frames or more within 0.1 s of the program's time. At start-up pace a tick takes
        half a second."""
        before = self.count()
        self.sleep(0.1)
        return self.count() - before >= 5

    def expect_frames_forward(self, count, before, seconds):
        """Waits until the window has shown `count` pictures after the first `before`, and checks
        that they are frames one after another, forward: none left out, none out of order."""
        if not self.wait(lambda: self.count() - before >= count, seconds):
            fail(f"only {self.count() - before} of {count} frames in {seconds} s of the "
                 f"program's time: {self.frames_after(before)}")
        seen = self.frames[before:]
        expected = None
        for frame in seen:
            if frame == "?":
                fail(f"the window showed no frame: {' '.join(seen)}")
            if expected is not None and int(frame) != expected:
                fail(f"frames not one after another: {' '.join(seen)}")
            expected = (int(frame) + 1) % 24
        return seen

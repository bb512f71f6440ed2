"""Wayland desktops: a compositor of their own, headless, on a socket of its own in a runtime
folder of its own, and the program natively on it (never through Xwayland), its frames followed
from its own requests (commits.py).

    with Sway() as desktop:
        vantrel = desktop.start_vantrel()
        desktop.type("slash")
"""
import json
import os
import pwd
import re
import shutil
import socket
import struct
import subprocess

from . import picture
from .commits import Follower, match, read_table
from .program import Vantrel, build_folder, binary
from .session import CLOCK_TICKS, Session, fail
from .wayland_log import message

# sway refuses to run as root: it, and the program on it, run as this user there.
UNPRIVILEGED = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


class Compositor(Session):
    """What the compositors share. A new one is a subclass with launch(): start the compositor
    with spawn(), then wait_for_socket()."""

    user = None  # the user the compositor and the program run as, when not this one

    def __init__(self, size=(800, 700), env=None):
        super().__init__()
        self.size = size
        self.env.update(env or {})
        self.env.pop("DISPLAY", None)
        self.compositor = None
        self._table = None

    def start(self):
        runtime = self.folder / "runtime"
        runtime.mkdir(mode=0o700)
        if self.user:
            entry = pwd.getpwnam(self.user)
            for folder in (self.folder, runtime):
                os.chown(folder, entry.pw_uid, entry.pw_gid)
        self.runtime = runtime
        self.env["XDG_RUNTIME_DIR"] = str(runtime)
        self.env["WAYLAND_DISPLAY"] = f"wayland-vantrel-{os.getpid()}"
        self.launch()

    def wait_for_socket(self, process):
        """Waits until the compositor listens on its socket; fails with its own words if it ends
        or never does. One that names its socket itself (sway) has the only one in the folder."""
        def listening():
            sockets = [entry for entry in self.runtime.glob("wayland-*") if entry.is_socket()]
            if sockets:
                self.env["WAYLAND_DISPLAY"] = sockets[0].name
            return sockets or not process.running()
        self.wait(listening, 10, poll=0.02)
        if not process.running():
            fail(f"{process.name} ended at start-up; it said: {process.said(30)}")
        if "WAYLAND_DISPLAY" not in self.env or not (self.runtime / self.env["WAYLAND_DISPLAY"]).is_socket():
            fail(f"{process.name} did not open its socket; it said: {process.said(30)}")

    def frame_changes(self, program):
        """The region between each two frames, from the build's frame_changes (commits.py)."""
        if self._table is None:
            tool = build_folder(program) / "harness" / "frame_changes"
            self._table = read_table(self.run([str(tool)]))
        return self._table

    def start_vantrel(self, program=None, env=None, command=None, debug=True):
        """Starts the program on the compositor, with WAYLAND_DEBUG=1 unless `debug` is false
        (then its frames are not followed). `command` runs another program built on the same
        window in its place (the benchmarks)."""
        return WaylandVantrel(self, program, env, command, debug)

    def screenshot(self):
        fail(f"no screenshots from {type(self).__name__}")


class Weston(Compositor):
    """weston with its desktop shell on a plain background and no panel, so that the program's
    window is the only thing on screen that is not background. --debug lets weston-screenshooter
    in."""

    CONFIG = """[core]
idle-time=0
[shell]
background-color=0xff306040
panel-position=none
locking=false
animation=none
startup-animation=none
"""

    def launch(self):
        config = self.folder / "weston.ini"
        config.write_text(self.CONFIG)
        width, height = self.size
        self.compositor = self.spawn("weston", [
            "weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
            f"--socket={self.env['WAYLAND_DISPLAY']}", f"--width={width}", f"--height={height}",
            f"--config={config}"])
        self.wait_for_socket(self.compositor)

    def screenshot(self):
        # weston-screenshooter names its file itself, in the folder it runs in.
        shots = self.folder / "shots"
        shutil.rmtree(shots, ignore_errors=True)
        shots.mkdir()
        done = subprocess.run(["weston-screenshooter"], cwd=shots, env=self.env,
                              capture_output=True, text=True)
        files = list(shots.glob("*.png"))
        if done.returncode != 0 or not files:
            fail(f"weston-screenshooter failed: {done.stderr.strip()}")
        return picture.Picture.load(files[0])


class Sway(Compositor):
    """sway on a headless output, as an unprivileged user: no Xwayland, and its ordinary title
    bars, so that a frame it drew would show."""

    user = "nobody"
    CONFIG = """xwayland disable
output HEADLESS-1 mode {width}x{height} position 0 0
default_border normal
default_floating_border normal
"""

    def launch(self):
        config = self.folder / "sway.config"
        width, height = self.size
        config.write_text(self.CONFIG.format(width=width, height=height))
        self.compositor = self.spawn("sway", [*UNPRIVILEGED, "sway", "--config", str(config)], env={
            "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
            "HOME": str(self.folder)})
        self.wait_for_socket(self.compositor)
        uid = pwd.getpwnam(self.user).pw_uid
        self.env["SWAYSOCK"] = f"{self.runtime}/sway-ipc.{uid}.{self.compositor.pid}.sock"
        answers = lambda: self.run(["swaymsg", "-t", "get_version"], check=False)  # noqa: E731
        if not self.wait(answers, 5, poll=0.02):
            fail(f"sway does not answer; it said: {self.compositor.said(30)}")
        # A headless seat has no keyboard until wtype brings one, and a program learns of it only
        # in its next pass of event processing, after wtype's keys have gone nowhere. One virtual
        # keyboard that stays (it only waits) makes the seat a seat with a keyboard from the
        # start.
        keyboard = self.spawn("wtype", ["wtype", "-s", "86400000"])
        self.wait(lambda: self.has_input("keyboard") or not keyboard.running(), 5, poll=0.02)
        if not self.has_input("keyboard"):
            fail(f"no keyboard on sway's seat; wtype said: {keyboard.said()}")
        self.pointer = None

    def swaymsg(self, *words):
        return self.run(["swaymsg", *words])

    def has_input(self, kind):
        inputs = self.run(["swaymsg", "-t", "get_inputs", "-r"], check=False)
        return any(device.get("type") == kind for device in json.loads(inputs or "[]"))

    def node(self, pid):
        """The node of sway's tree that holds the program `pid`'s window, or None."""
        def nodes(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from nodes(child)
        tree = json.loads(self.run(["swaymsg", "-t", "get_tree", "-r"]))
        return next((node for node in nodes(tree) if node.get("pid") == pid), None)

    def type(self, key):
        self.run(["wtype", "-k", key])

    def screenshot(self):
        return picture.Picture.from_ppm(self.run_bytes(["grim", "-t", "ppm", "-"]))


    def start_pointer(self):
        """A pointer on sway's seat: wayvnc's virtual pointer, driven through its socket as a VNC
        client. wayvnc 0.8 adds its pointer to the seat as it starts, 0.9 only once a client has
        connected: so the client connects first."""
        path = self.runtime / "vnc"
        wayvnc = self.spawn("wayvnc", [*UNPRIVILEGED, "env", f"HOME={self.folder}", "wayvnc",
                                       "--unix-socket", str(path)])
        self.wait(lambda: path.is_socket() or not wayvnc.running(), 10, poll=0.02)
        if not path.is_socket():
            fail(f"wayvnc opened no socket; it said: {wayvnc.said()}")
        self.pointer = VncPointer(path)
        self.wait(lambda: self.has_input("pointer") or not wayvnc.running(), 10, poll=0.02)
        if not self.has_input("pointer"):
            fail(f"no pointer on sway's seat; wayvnc said: {wayvnc.said()}")
        return self.pointer

    def stop(self):
        if getattr(self, "pointer", None):
            self.pointer.close()
        super().stop()


class VncPointer:
    """A VNC client (RFB 3.8, no security) of wayvnc, whose virtual pointer is one of sway's
    seat's devices. A press and its release can go in one message, which reaches the program in
    one piece."""

    def __init__(self, path):
        self.connection = socket.socket(socket.AF_UNIX)
        self.connection.settimeout(10)
        self.connection.connect(str(path))
        version = self._receive(12)
        if not version.startswith(b"RFB 003.00"):
            fail(f"not a VNC server: {version!r}")
        self.connection.sendall(b"RFB 003.008\n")
        count, = self._receive(1)
        if count == 0:
            length, = struct.unpack(">I", self._receive(4))
            fail("wayvnc refused: " + self._receive(length).decode(errors="replace"))
        if 1 not in self._receive(count):
            fail("wayvnc wants security, not none")
        self.connection.sendall(bytes([1]))
        if struct.unpack(">I", self._receive(4))[0] != 0:
            fail("wayvnc refused the connection")
        self.connection.sendall(bytes([1]))  # ClientInit: shared
        self._receive(4 + 16)  # the screen's size, the pixel format
        length, = struct.unpack(">I", self._receive(4))
        self._receive(length)  # the desktop's name
        self.x = self.y = 0
        self.buttons = 0

    def _receive(self, size):
        data = b""
        while len(data) < size:
            part = self.connection.recv(size - len(data))
            if not part:
                fail("wayvnc closed the connection")
            data += part
        return data

    def _event(self):
        return struct.pack(">BBHH", 5, self.buttons, self.x, self.y)

    def move(self, x, y):
        self.x, self.y = x, y
        self.connection.sendall(self._event())

    def press(self):
        self.buttons = 1
        self.connection.sendall(self._event())

    def release(self):
        self.buttons = 0
        self.connection.sendall(self._event())

    def click(self, clicks=1):
        self.buttons = 1
        pressed = self._event()
        self.buttons = 0
        self.connection.sendall((pressed + self._event()) * clicks)

    def double_click(self):
        self.click(2)

    def close(self):
        self.connection.close()


class Mutter(Compositor):
    """GNOME's compositor on a virtual monitor, with a session bus of its own, and a keyboard and a
    pointer on its seat through its remote-desktop interface, as a remote user has."""

    def launch(self):
        address = self.start_bus()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        width, height = self.size
        self.compositor = self.spawn("mutter", [
            "mutter", "--wayland", "--headless", "--no-x11", "--virtual-monitor",
            f"{width}x{height}", f"--wayland-display={self.env['WAYLAND_DISPLAY']}"])
        self.wait_for_socket(self.compositor)
        self.pointer = MutterInput(address)
        self.keyboard = self.pointer

    def type(self, keysym):
        """Types the X keysym, a number (0xff1b for Escape)."""
        self.keyboard.key(keysym)


class MutterInput:
    """A remote-desktop session of mutter's: its keyboard and pointer, there from the start (a
    program learns of a new device only at its next pass of event processing, after the first
    keys would have gone nowhere). mutter adds the keyboard to the seat at its first key, a Shift,
    which types nothing, and the pointer at its first motion, which moves nothing; the next puts
    the pointer in the screen's top-left corner, where a long move up and left stops it. The
    pointer only takes moves: move(x, y) moves it there from where it is."""

    def __init__(self, address):
        from gi.repository import Gio, GLib
        self.GLib = GLib
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        try:
            self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
            self.session, = self._call("/org/gnome/Mutter/RemoteDesktop",
                                       "org.gnome.Mutter.RemoteDesktop", "CreateSession").unpack()
            self._call(self.session, self.INTERFACE, "Start")
        except GLib.Error as error:
            fail(f"no keyboard on mutter's seat: {error.message}")
        self.key(0xffe1)
        self._motion(0, 0)
        self._motion(-10000, -10000)
        self.x = self.y = 0

    INTERFACE = "org.gnome.Mutter.RemoteDesktop.Session"

    def _call(self, path, interface, method, args=None):
        from gi.repository import Gio
        return self.bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method, args,
                                  None, Gio.DBusCallFlags.NONE, 5000, None)

    def key(self, keysym):
        for pressed in (True, False):
            self._call(self.session, self.INTERFACE, "NotifyKeyboardKeysym",
                       self.GLib.Variant("(ub)", (keysym, pressed)))

    def _motion(self, dx, dy):
        self._call(self.session, self.INTERFACE, "NotifyPointerMotionRelative",
                   self.GLib.Variant("(dd)", (float(dx), float(dy))))

    def move(self, x, y):
        self._motion(x - self.x, y - self.y)
        self.x, self.y = x, y

    def _button(self, pressed):
        self._call(self.session, self.INTERFACE, "NotifyPointerButton",
                   self.GLib.Variant("(ib)", (272, pressed)))  # BTN_LEFT

    def press(self):
        self._button(True)

    def release(self):
        self._button(False)

    def click(self):
        self.press()
        self.release()

    def double_click(self):
        self.click()
        self.click()


COMPOSITORS = {"weston": Weston, "sway": Sway, "mutter": Mutter}


def compositor(name):
    if name not in COMPOSITORS:
        fail(f"no compositor called '{name}' here: {', '.join(COMPOSITORS)}")
    return COMPOSITORS[name]


LOG_LINE = re.compile(r"^\[\s*\d+\.\d+\]")
INPUT_EVENT = re.compile(r"^wl_(pointer|keyboard)@\d+\.(\w+)\(")
POINTER_PLACE = re.compile(
    r"^wl_pointer@\d+\.(?:enter\(\d+, wl_surface@\d+|motion\(\d+), (-?[\d.]+), (-?[\d.]+)\)")
FRAME_REQUEST = re.compile(r"^-> wl_surface@\d+\.frame\(new id wl_callback@(\d+)\)")
CALLBACK_DONE = re.compile(r"^wl_callback@(\d+)\.done\(")


class WaylandVantrel(Vantrel):
    """The program natively on a compositor. With WAYLAND_DEBUG=1 every message it exchanges with
    the compositor is read as it comes: its requests, the pointer events it reads, and each
    commit of a new picture, which names the two frames it moves between (commits.py), so every
    frame is seen at any pace and a wait is a wait for the program's own processor time."""

    def __init__(self, desktop, program, env, command, debug):
        program = program or binary()
        self.messages = []
        self.words = []  # what the program wrote that is no message: Qt's warnings
        self.pointer_events = {}
        self.pointer_place = None
        self._frame_requests = {}  # callback id: the message that asked for it
        self.frames_answered = []  # the message that asked for each frame callback answered
        self.follower = Follower(desktop.frame_changes(program)) if debug else None
        prefix = ()
        command = list(command or [program])
        if desktop.user:
            # Run as another user, it runs from a copy in the session folder: the build folder
            # may lie where only root can reach it (under /root). It needs no file beside it.
            copy = desktop.folder / os.path.basename(command[0])
            if not copy.exists():
                shutil.copy(command[0], copy)
                copy.chmod(0o755)
            command[0] = str(copy)
            prefix = (*UNPRIVILEGED, "env", f"HOME={desktop.folder}")
        env = {"QT_QPA_PLATFORM": "wayland", **({"WAYLAND_DEBUG": "1"} if debug else {}),
               **(env or {})}
        super().__init__(desktop, program, env, command, parse=self._take, prefix=prefix)

    def _take(self, line):
        text = message(line + "\n")
        if text is None:
            if not LOG_LINE.match(line):  # a discarded event is the library's, not the program's
                self.words.append(line)
            return
        self.messages.append(text)
        if event := INPUT_EVENT.match(text):
            kind = event[2] if event[1] == "pointer" else f"keyboard {event[2]}"
            self.pointer_events[kind] = self.pointer_events.get(kind, 0) + 1
            if place := POINTER_PLACE.match(text):
                self.pointer_place = (int(float(place[1])), int(float(place[2])))
        elif request := FRAME_REQUEST.match(text):
            self._frame_requests[request[1]] = len(self.messages) - 1
        elif (done := CALLBACK_DONE.match(text)) and done[1] in self._frame_requests:
            self.frames_answered.append(self._frame_requests.pop(done[1]))
        if self.follower:
            self.follower.take(text)

    def said(self, characters=2000):
        return " ".join(self.words)[-characters:] or super().said(characters)

    def requests(self, pattern):
        found = re.compile(pattern)
        return [text for text in self.messages if found.search(text)]

    def wait_for_requests(self, pattern, count=1, seconds=30):
        if not self.wait(lambda: len(self.requests(pattern)) >= count, seconds):
            fail(f"{len(self.requests(pattern))} requests like '{pattern}', expected {count}; "
                 f"it said: {self.said()}")

    def events(self, kind):
        """How many pointer events of the kind (enter, motion, button) the program has read, or
        keyboard events ("keyboard enter", "keyboard leave")."""
        return self.pointer_events.get(kind, 0)

    def wait_for_events(self, kind, count, seconds=30):
        if not self.wait(lambda: self.events(kind) >= count, seconds):
            if not self.running():
                fail(f"the program ended; it said: {self.said()}")
            fail(f"the program read {self.events(kind)} pointer events '{kind}', expected {count}")

    def wait_for_compositor_updates(self, count, seconds=30):
        """Waits until the compositor has answered `count` of the frame callbacks that the program
        asks for from now on, each one once the compositor has updated its screen after the
        commit that asked. The program asks for its next one only once the last is answered, so
        the second answer follows an update that began after this wait did."""
        mark = len(self.messages)

        def answered():
            return sum(asked >= mark for asked in self.frames_answered)
        if not self.wait(lambda: answered() >= count, seconds):
            fail(f"the compositor answered {answered()} of the program's frame callbacks, "
                 f"expected {count}; it said: {self.said()}")

    def loaded_libraries(self):
        """The libraries the running program has loaded, by file name."""
        maps = open(f"/proc/{self.pid}/maps").read()
        return set(re.findall(r"([^/\s]*\.so[.\d]*)$", maps, re.M))

    def expect_own_title_bar_requests(self):
        """What the program asked of the compositor: its title, and no request for the
        compositor's frame or for Qt's."""
        requests = [text for text in self.messages if text.startswith("-> ")]
        if not any(re.match(r"-> xdg_toplevel@\d+\.", text) for text in requests):
            fail(f"no xdg-shell window: {self.said()}")
        if not any(f'.set_title("{picture.TITLE}")' in text for text in requests):
            fail(f"title not set: {[text for text in requests if 'set_title' in text]}")
        if any("get_toplevel_decoration" in text for text in requests):
            fail("asked for a decoration")
        libraries = self.loaded_libraries()
        if not any(name.startswith("libqwayland-generic.so") for name in libraries):
            fail(f"not on Qt's Wayland platform: {sorted(libraries)}")
        if any(name.startswith("libbradient.so") for name in libraries):
            fail("Qt's own frame with buttons is loaded")
        # Told that it draws no frame, Qt sets up no OpenGL to find out whether it could, and so
        # loads no OpenGL driver (Mesa's, with LLVM, some 55 MB on Debian 12).
        drivers = [name for name in libraries if re.match(
            r"(libEGL_mesa|libLLVM|libgallium|swrast_dri|libqt-plugin-wayland-egl)", name)]
        if drivers:
            fail(f"an OpenGL driver is loaded: {drivers}")

    # The window on screenshots, for the compositors that take them.

    def wait_for_window(self):
        """Waits until the window is on screen, showing a frame, and finds it there: sets
        title_height, title and picture (Boxes on the screen)."""
        shapes = picture.frame_shapes(str(self.build / "frames"))
        found = {}

        def shows_a_frame():
            if not self.running():
                fail(f"the program ended; it said: {self.said()}")
            shot = self.desktop.screenshot()
            box = shot.content_box()
            if box is None or box.width != picture.PICTURE_WIDTH + 2 * picture.BORDER:
                return False
            found["layout"] = picture.window_layout(box)
            found["shot"] = shot
            return shot.shape(found["layout"][2]) in shapes
        if not self.desktop.wait(shows_a_frame, 20, poll=0.05):
            fail(f"no Vantrel window showing a frame; it said: {self.said()}")
        self.title_height, self.title, self.picture = found["layout"]
        return found["shot"]

    # The frames, followed from the commits.

    def frames_shown(self):
        """How many pictures the program has shown so far, the first one (frame 0) included."""
        if self.follower.fault:
            fail(self.follower.fault)
        return len(self.follower.lines)

    def frames_go(self, *steps):
        """The frames shown so far, from frame 0 on, if they go by the steps (words such as 1,
        -1, 2, and 1+ one or more steps of 1, 1* any number), else None."""
        if self.follower.fault:
            fail(self.follower.fault)
        return match(steps, self.follower.lines)

    def _why_not(self, steps):
        lines = self.follower.lines
        shown = lines if len(lines) <= 40 else ["…"] + lines[-40:]
        return f"the frames shown do not go {' '.join(steps)}: " + " | ".join(shown)

    @staticmethod
    def say_frames(frames):
        shown = list(map(str, frames))
        if len(shown) > 30:
            shown = ["…"] + shown[-30:]
        print("frames:", " ".join(shown))

    def wait_for_frames_to_go(self, *steps, seconds=30):
        """Waits until the frames shown go by the steps (as frames_go), within `seconds` of the
        program's processor time, and says which they were."""
        count = [-1]
        found = []

        def goes():
            if self.frames_shown() == count[0]:
                return False  # nothing new to look at
            count[0] = self.frames_shown()
            run = self.frames_go(*steps)
            found[:] = run or []
            return run is not None
        if not self.wait(goes, seconds):
            if not self.running():
                fail(f"the program ended; it said: {self.said()}")
            fail(self._why_not(steps))
        self.say_frames(found)

    def frames_per_second(self):
        """Frames a second of the program's processor time, over half a second of it, once it has
        shown two more: at a new speed from then on, when a motion set one."""
        self.wait_for_frames(self.frames_shown() + 2)
        frames, start = self.frames_shown(), self.time()
        self.sleep(0.5)
        used = max(self.time() - start, 1 / CLOCK_TICKS)
        return int((self.frames_shown() - frames) / used)

    def wait_for_frames(self, count, seconds=30):
        """Waits until the program has shown `count` pictures in all."""
        if not self.wait(lambda: self.frames_shown() >= count, seconds):
            if not self.running():
                fail(f"the program ended; it said: {self.said()}")
            fail(f"only {self.frames_shown()} of {count} pictures in {seconds} s of the "
                 "program's time")

    def expect_running_forward(self, count=24):
        """The animation runs forward from frame 0, every frame after the one before, none left
        out, until the program has shown `count` more pictures."""
        self.wait_for_frames(self.frames_shown() + count)
        run = self.frames_go("1+")
        if run is None:
            fail(self._why_not(["1+"]))
        self.say_frames(run)

    def wait_until_still(self, seconds):
        """Waits until the picture has stayed as it is while the program had `seconds` of
        processor time (the animation has stopped), within 30 seconds of it."""
        start = self.time()
        before = -1
        while self.frames_shown() != before:
            now = self.time()
            if now is None:
                fail(f"the program ended; it said: {self.said()}")
            if now - start >= 30:
                fail(f"the animation did not stop: {' | '.join(self.follower.lines[-3:])}")
            before = self.frames_shown()
            self.sleep(seconds)

    def expect_still(self, seconds):
        """The picture stays as it is while the program has `seconds` of processor time: the
        animation has stopped."""
        before = self.frames_shown()
        self.sleep(seconds)
        if self.frames_shown() != before:
            fail(f"the animation did not stop: {' | '.join(self.follower.lines[-3:])}")

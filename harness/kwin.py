"""KDE Plasma's compositor, KWin, on Wayland: nested in an Xvfb of its own, which shows what KWin
draws (a screenshot of the Xvfb is one of KWin's screen) and takes a user's keys and pointer from
xdotool, which KWin hands on to its Wayland windows. With a window decoration of its own (the
plastik theme from kwin-common), so that a frame it drew would show.

    with KWin() as desktop:
        vantrel = desktop.start_vantrel()
        desktop.windows()[vantrel.pid].box
"""
import json
import os
import re

from . import picture
from .session import fail
from .wayland import Compositor


class Window:
    """A window as the desktop sees it: its box on the screen in the screen's pixels, frame and
    all, the box of what the program draws, its title, and whether it has the keys."""

    def __init__(self, box, client, title, active):
        self.box, self.client, self.title, self.active = box, client, title, active

    def __repr__(self):
        return f"Window({self.box}, client {self.client}, '{self.title}', active={self.active})"


class Bus:
    """A connection to a session bus of the desktop's own, for short calls."""

    def __init__(self, address):
        from gi.repository import Gio
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, name, path, interface, method, signature=None, args=(), seconds=10):
        """The answer's values, a tuple; a failed call raises GLib.Error."""
        from gi.repository import Gio, GLib
        value = GLib.Variant(signature, args) if signature else None
        answer = self.connection.call_sync(name, path, interface, method, value, None,
                                           Gio.DBusCallFlags.NONE, int(seconds * 1000), None)
        return answer.unpack() if answer else ()


# What KWin's script says, one line on KWin's standard error, after this word.
SCRIPT_WORD = "vantrel-windows"
WINDOWS_SCRIPT = """
const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
const moves = %(moves)s;
const found = [];
for (const window of all) {
    if (!window.pid)
        continue;
    const place = moves[window.pid];
    if (place)
        window.frameGeometry = {x: place[0], y: place[1], width: window.frameGeometry.width,
                                height: window.frameGeometry.height};
    if (%(activate)d === window.pid)
        workspace.activeWindow !== undefined ? workspace.activeWindow = window
                                             : workspace.activeClient = window;
    const frame = window.frameGeometry, client = window.clientGeometry;
    found.push({pid: window.pid, title: window.caption, active: window.active,
                frame: [frame.x, frame.y, frame.width, frame.height],
                client: [client.x, client.y, client.width, client.height]});
}
print("%(word)s %(number)d " + JSON.stringify(found));
"""


class KWin(Compositor):
    """kwin_wayland on its X11 backend, its one output a window of an Xvfb exactly its size,
    with a session bus of its own (for its scripting) and a configuration folder of its own:
    KWin keeps each output's scale there and would carry it into the next run."""

    PROGRAM = "kwin_wayland"

    KWINRC = """[org.kde.kdecoration2]
library=org.kde.kwin.aurorae
theme=kwin4_decoration_qml_plastik

[Compositing]
AnimationSpeed=0

[Effect-slide]
Duration=0
"""

    def __init__(self, scale=1, **options):
        super().__init__(**options)
        self.scale = scale
        self._answers = {}
        self._asked = 0
        self.compositor_lines = []

    def launch(self):
        width, height = self.size
        reading, writing = os.pipe()
        try:
            xvfb = self.spawn("Xvfb", ["Xvfb", "-displayfd", str(writing), "-noreset", "-screen",
                                       "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                              pass_fds=(writing,))
        finally:
            os.close(writing)
        with os.fdopen(reading) as numbers:
            number = numbers.readline().strip()
        if not number:
            fail(f"Xvfb took no display; it said: {xvfb.said()}")
        self.x_env = {"DISPLAY": f":{number}"}
        config = self.folder / "config"
        config.mkdir()
        (config / "kwinrc").write_text(self.KWINRC)
        self.env.update({"XDG_CONFIG_HOME": str(config), "HOME": str(self.folder),
                         "XDG_DATA_HOME": str(self.folder / "data")})
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        self.compositor = self.spawn("kwin_wayland", [
            "kwin_wayland", f"--x11-display=:{number}", f"--socket={self.env['WAYLAND_DISPLAY']}",
            f"--width={width}", f"--height={height}", "--no-lockscreen",
            "--no-global-shortcuts"], lines="stderr", parse=self._take)
        self.wait_for_socket(self.compositor)
        if not self.wait(lambda: self._kwin_answers() or not self.compositor.running(), 10,
                         poll=0.05):
            fail(f"KWin does not answer on its bus; it said: {self.compositor.said(30)}")
        # KWin's output fills the Xvfb's screen, and the pointer is over it from the start: the
        # X server gives the keys to the window under the pointer when no window manager says.
        self.xdotool("mousemove", width - 10, height - 10)
        self.pointer = XPointer(self)
        if self.scale != 1:
            self.set_scale(self.scale)

    def set_scale(self, scale):
        """Gives KWin's output the scale, as Plasma's display settings do."""
        outputs = json.loads(self.run(["kscreen-doctor", "--json"]))["outputs"]
        name = outputs[0]["name"]
        self.run(["kscreen-doctor", f"output.{name}.scale.{scale}"])
        scaled = lambda: json.loads(self.run(["kscreen-doctor", "--json"]))["outputs"][0]["scale"] == scale  # noqa: E731
        if not self.wait(scaled, 10, poll=0.1):
            fail(f"KWin's output {name} did not take the scale {scale}")

    def _kwin_answers(self):
        try:
            self.bus.call("org.kde.KWin", "/Scripting", "org.freedesktop.DBus.Peer", "Ping")
            return True
        except Exception:  # GLib.Error, while KWin is not on the bus yet
            return False

    def _take(self, line):
        found = re.search(rf"{SCRIPT_WORD} (\d+) (\[.*\])\s*$", line)
        if found:
            self._answers[int(found[1])] = json.loads(found[2])
        else:
            self.compositor_lines.append(line)

    def script(self, moves=None, activate=0):
        """Runs a script in KWin that moves windows ({pid: (x, y)}) and gives the keys to one
        (by pid), then says where each window is: KWin's scripts print to its standard error."""
        self._asked += 1
        number = self._asked
        path = self.folder / f"script-{number}.js"
        path.write_text(WINDOWS_SCRIPT % {"moves": json.dumps(
            {str(pid): place for pid, place in (moves or {}).items()}), "activate": activate,
            "word": SCRIPT_WORD, "number": number})
        loaded, = self.bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                "loadScript", "(ss)", (str(path), f"vantrel-{number}"))
        if loaded < 0:
            fail(f"KWin did not load the script {path}")
        # KWin 5 names a script's object by its number, KWin 6 too, under /Scripting.
        self.bus.call("org.kde.KWin", f"/Scripting/Script{loaded}", "org.kde.kwin.Script", "run")
        if not self.wait(lambda: number in self._answers or not self.compositor.running(), 10):
            fail(f"KWin's script said nothing; KWin said: {self.compositor.said(20)}")
        self.bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                      "(s)", (f"vantrel-{number}",))
        # In logical pixels, the screen's divided by the scale.
        return {entry["pid"]: Window(picture.Box(*map(round, entry["frame"])),
                                     picture.Box(*map(round, entry["client"])), entry["title"],
                                     entry["active"])
                for entry in self._answers.pop(number)}

    def windows(self):
        return self.script()

    @staticmethod
    def title_as_kept(title):
        """KWin keeps a window's title with each run of spaces made one."""
        return " ".join(title.split())

    def move_window(self, pid, x, y):
        self.script(moves={pid: (x, y)})

    def give_keys_to(self, pid):
        self.script(activate=pid)

    def xdotool(self, *words):
        return self.run(["xdotool", *map(str, words)], env=self.x_env)

    def type(self, key):
        """Types the key, by its X name (slash, Escape)."""
        self.xdotool("key", key)

    def screenshot(self):
        return picture.Picture.from_ppm(self.run_bytes(
            ["env", f"DISPLAY={self.x_env['DISPLAY']}", "import", "-window", "root", "-depth",
             "8", "ppm:-"]))


class XPointer:
    """The Xvfb's pointer, over KWin's output: KWin passes its moves and buttons on."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.x = self.y = None

    def move(self, x, y):
        self.x, self.y = x, y
        self.desktop.xdotool("mousemove", x, y)

    def press(self):
        self.desktop.xdotool("mousedown", 1)

    def release(self):
        self.desktop.xdotool("mouseup", 1)

    def click(self):
        self.desktop.xdotool("click", 1)

    def double_click(self):
        self.desktop.xdotool("click", "--repeat", 2, "--delay", 80, 1)

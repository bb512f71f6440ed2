"""GNOME's desktop, GNOME Shell, on Wayland: headless on a virtual monitor, with buses of its own.
What it shows comes from its own screenshot interface, where the windows are from its own
JavaScript (org.gnome.Shell.Eval), and a user's keys and pointer are a keyboard and a pointer on
its seat, as a remote desktop adds them.

    with GnomeShell() as desktop:
        vantrel = desktop.start_vantrel()
        desktop.windows()[vantrel.pid].box
"""
import json

from . import picture
from .kwin import Bus, Window
from .session import fail
from .wayland import Compositor

# Started with this, the shell leaves the overview it starts in once it is up, shows no banners
# (two that never go would cover the screen's top), and answers org.gnome.Shell.Eval, which only
# a shell in unsafe mode does. The shell ends when run() does: it never does.
AUTOMATION = """
import * as Main from 'resource:///org/gnome/shell/ui/main.js';

export function init() {
    global.context.unsafe_mode = true;
}

export async function run() {
    Main.messageTray.bannerBlocked = true;
    if (Main.layoutManager._startingUp)
        await new Promise(resolve => Main.layoutManager.connect('startup-complete', resolve));
    Main.overview.hide();
    await new Promise(() => {});
}
"""

SETTINGS = """[org/gnome/mutter]
experimental-features=['scale-monitor-framebuffer']

[org/gnome/desktop/interface]
enable-animations=false

[org/gnome/desktop/background]
picture-uri=''
picture-uri-dark=''
primary-color='#306040'
color-shading-type='solid'
"""

# The windows with a program behind them, in the stage's (logical) pixels.
WINDOWS = """JSON.stringify(global.get_window_actors().map(actor => actor.meta_window)
    .filter(window => window.get_pid() > 0).map(window => {
        const frame = window.get_frame_rect(), buffer = window.get_buffer_rect();
        return {pid: window.get_pid(), title: window.get_title(), active: window.has_focus(),
                frame: [frame.x, frame.y, frame.width, frame.height],
                client: [buffer.x, buffer.y, buffer.width, buffer.height]};
    }))"""

# A keyboard and a pointer on the seat, made once.
DEVICES = """
const Clutter = imports.gi.Clutter;
const seat = Clutter.get_default_backend().get_default_seat();
global.vantrelKeys = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
global.vantrelPointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
true
"""


class GnomeShell(Compositor):
    """gnome-shell --headless on a virtual monitor, in a session of its own: a session bus, a
    bus of its own where the shell looks for the system's (there it finds no login manager and
    goes on without one), its settings in a file, and its data folder."""

    PROGRAM = "gnome-shell"

    def __init__(self, scale=1, **options):
        super().__init__(**options)
        self.scale = scale
        self.pointer = None

    def launch(self):
        width, height = self.size
        config = self.folder / "config"
        (config / "glib-2.0" / "settings").mkdir(parents=True)
        (config / "glib-2.0" / "settings" / "keyfile").write_text(SETTINGS)
        data = self.folder / "data"
        (data / "gnome-shell").mkdir(parents=True)
        # The banner that says the screen lock is off comes once per user, until this is there.
        (data / "gnome-shell" / "lock-warning-shown").touch()
        script = self.folder / "automation.js"
        script.write_text(AUTOMATION)
        self.env.update({"XDG_CONFIG_HOME": str(config), "XDG_DATA_HOME": str(data),
                         "HOME": str(self.folder), "GSETTINGS_BACKEND": "keyfile"})
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
        # The shell's system bus: one of its own, with a session bus's rules.
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.start_bus("system-bus")
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        self.compositor = self.spawn("gnome-shell", [
            "gnome-shell", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
            f"{width}x{height}", f"--wayland-display={self.env['WAYLAND_DISPLAY']}",
            "--automation-script", str(script)])
        self.wait_for_socket(self.compositor)

        def up():
            if not self.compositor.running():
                return True
            try:
                return self.eval("!Main.layoutManager._startingUp && !Main.overview.visible "
                                 "&& !Main.overview.animationInProgress")
            except Exception:  # GLib.Error while the shell is not on the bus yet, or starts up
                return False
        self.wait(up, 60, poll=0.1)
        if not self.compositor.running():
            fail(f"gnome-shell ended at start-up; it said: {self.compositor.said(30)}")
        if not up():
            fail(f"gnome-shell did not leave its overview; it said: {self.compositor.said(30)}")
        if self.scale != 1:
            self.set_scale(self.scale)
        self.eval(DEVICES)
        # A program learns of a new keyboard at its next pass of event processing: the seat has
        # one before the program starts, and a Shift, which types nothing, brings it in.
        self.type("Shift_L")
        self.pointer = ShellPointer(self)
        # A second connection, under the name of GNOME's screenshot tool, which the shell lets
        # take screenshots.
        self.screenshot_bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        owned, = self.screenshot_bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "RequestName", "(su)",
                                          ("org.gnome.Screenshot", 4))
        if owned != 1:
            fail(f"the name org.gnome.Screenshot is taken ({owned})")

    def set_scale(self, scale):
        """Gives the monitor the scale, as GNOME's display settings do, for this session only."""
        config = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                  "org.gnome.Mutter.DisplayConfig")
        serial, monitors, _, _ = self.bus.call(*config, "GetCurrentState")
        (connector, *_), modes, _ = monitors[0]
        mode = next(mode for mode in modes if mode[6].get("is-current"))
        if not any(abs(offered - scale) < 0.01 for offered in mode[5]):
            fail(f"gnome-shell offers no scale {scale} for {mode[1]} x {mode[2]}: {mode[5]}")
        offered = min(mode[5], key=lambda offered: abs(offered - scale))
        from gi.repository import GLib
        self.bus.connection.call_sync(
            *config, "ApplyMonitorsConfig", GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (
                serial, 1, [(0, 0, offered, 0, True, [(connector, mode[0], {})])], {})),
            None, 0, 10000, None)

    def eval(self, code):
        """What the JavaScript says, read as JSON (undefined as None)."""
        done, said = self.bus.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                                   "Eval", "(s)", (code,))
        if not done:
            fail(f"gnome-shell's JavaScript failed: {said}; code: {code.strip()[:200]}")
        return json.loads(said) if said else None

    def windows(self):
        """The windows, in logical pixels (the screen's, divided by the scale)."""
        def box(rect):
            return picture.Box(*(round(value) for value in rect))
        return {entry["pid"]: Window(box(entry["frame"]), box(entry["client"]), entry["title"],
                                     entry["active"])
                for entry in json.loads(self.eval(WINDOWS))}

    @staticmethod
    def title_as_kept(title):
        return title

    def _window(self, pid):
        return (f"global.get_window_actors().map(actor => actor.meta_window)"
                f".find(window => window.get_pid() === {int(pid)})")

    def move_window(self, pid, x, y):
        """Moves the window to x, y in logical pixels."""
        self.eval(f"{self._window(pid)}.move_frame(true, {x}, {y})")

    def give_keys_to(self, pid):
        self.eval(f"{self._window(pid)}.activate(global.get_current_time())")

    def type(self, key):
        """Types the key, by its X name (slash, Escape)."""
        self.eval(f"""
            const Clutter = imports.gi.Clutter, GLib = imports.gi.GLib;
            const key = Clutter.KEY_{key};
            global.vantrelKeys.notify_keyval(GLib.get_monotonic_time(), key,
                                             Clutter.KeyState.PRESSED);
            global.vantrelKeys.notify_keyval(GLib.get_monotonic_time(), key,
                                             Clutter.KeyState.RELEASED);
            true""")

    def screenshot(self):
        path = self.folder / "screenshot.png"
        done, written = self.screenshot_bus.call(
            "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
            "org.gnome.Shell.Screenshot", "Screenshot", "(bbs)", (False, False, str(path)))
        if not done:
            fail("gnome-shell took no screenshot")
        return picture.Picture.load(written)


class ShellPointer:
    """The pointer on the shell's seat, moved to places on the screen, in its pixels."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.x = self.y = None

    def _do(self, code):
        self.desktop.eval(f"""
            const Clutter = imports.gi.Clutter, GLib = imports.gi.GLib;
            const pointer = global.vantrelPointer;
            const now = () => GLib.get_monotonic_time();
            {code}
            true""")

    def move(self, x, y):
        self.x, self.y = x, y
        scale = self.desktop.scale
        self._do(f"pointer.notify_absolute_motion(now(), {x / scale}, {y / scale});")

    def _buttons(self, *states):
        self._do(" ".join(f"pointer.notify_button(now(), Clutter.BUTTON_PRIMARY, "
                          f"Clutter.ButtonState.{state});" for state in states))

    def press(self):
        self._buttons("PRESSED")

    def release(self):
        self._buttons("RELEASED")

    def click(self):
        self._buttons("PRESSED", "RELEASED")

    def double_click(self):
        self._buttons("PRESSED", "RELEASED", "PRESSED", "RELEASED")

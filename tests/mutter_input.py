#!/usr/bin/python3
"""A keyboard and a pointer for GNOME's compositor, through its remote-desktop interface, as a
remote user has. It opens a remote-desktop session on the bus in DBUS_SESSION_BUS_ADDRESS, says
"ready", then carries out each command it reads, one a line, and says "typed" after each:

    key KEYSYM          types the X keysym, a number (e.g. 0xff1b for Escape)
    move DX DY          moves the pointer by DX, DY pixels; it stops at the screen's edges
    button CODE 1|0     presses or releases a button (272, BTN_LEFT, is the left one)

The session, and with it the seat's keyboard and pointer, lasts until its input ends: mutter
closes it when this program leaves the bus."""
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(path, interface, method, args=None):
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method, args, None,
                         Gio.DBusCallFlags.NONE, 5000, None)


(session,) = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                  "CreateSession").unpack()
interface = "org.gnome.Mutter.RemoteDesktop.Session"
call(session, interface, "Start")
print("ready", flush=True)
for line in sys.stdin:
    words = line.split()
    if words[0] == "key":
        for pressed in (True, False):
            call(session, interface, "NotifyKeyboardKeysym",
                 GLib.Variant("(ub)", (int(words[1], 0), pressed)))
    elif words[0] == "move":
        call(session, interface, "NotifyPointerMotionRelative",
             GLib.Variant("(dd)", (float(words[1]), float(words[2]))))
    elif words[0] == "button":
        call(session, interface, "NotifyPointerButton",
             GLib.Variant("(ib)", (int(words[1]), words[2] == "1")))
    else:
        sys.exit(f"no such command: {line.strip()}")
    print("typed", flush=True)
call(session, interface, "Stop")

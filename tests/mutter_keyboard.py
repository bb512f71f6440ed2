#!/usr/bin/python3
"""A keyboard for GNOME's compositor, through its remote-desktop interface, as a remote user has.
It opens a remote-desktop session on the bus in DBUS_SESSION_BUS_ADDRESS, says "ready", then types
each X keysym number it reads, one a line (e.g. 0xff1b for Escape), and says "typed" after each.
The session, and with it the seat's keyboard, lasts until its input ends: mutter closes it when
this program leaves the bus."""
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
    for pressed in (True, False):
        call(session, interface, "NotifyKeyboardKeysym",
             GLib.Variant("(ub)", (int(line, 0), pressed)))
    print("typed", flush=True)
call(session, interface, "Stop")

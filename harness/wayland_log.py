"""Reads the messages a program run with WAYLAND_DEBUG=1 exchanged with its compositor, in one form
whatever libwayland printed them.

libwayland prints one line a message, in a form that is not promised and has changed:

    1.21 and 1.22 (Debian 12)  [1234567.890]  -> wl_surface@7.commit()
                               [1234567.891] wl_pointer@12.enter(5, wl_surface@7, 20.0, 30.0)
    1.23 (Debian 13)           [1234567.890] {Default Queue}  -> wl_surface#7.commit()
                               [1234567.891] {Display Queue} wl_pointer#12.enter(5, wl_surface#7, ...)

1.22 and later also print events that were dropped unread, after the word "discarded". This
gives each message as

    -> wl_surface@7.commit()                          a request the program made
    wl_pointer@12.enter(5, wl_surface@7, 20.0, 30.0)  an event it read

and leaves out every other line (what the program itself writes to the same stream, and discarded
events). The harness hands it each line of the program's standard error as it comes.
"""
import re

MESSAGE = re.compile(
    r"^\[\s*\d+\.\d+\]\s+(?:\{[^}]*\}\s+)?(?P<discarded>discarded\s+)?(?P<request>-> )?"
    r"(?P<message>[\w\[\]]+[@#]\d+\.\w+\(.*\))\s*$")
OBJECT = re.compile(r"([A-Za-z_]\w*|\[unknown\])#(\d+)")


def message(line):
    """The message on one line of the log, as "-> iface@id.request(...)" or "iface@id.event(...)",
    or None for a line that is no message, or an event dropped unread."""
    match = MESSAGE.match(line)
    if not match or match["discarded"]:
        return None
    return ("-> " if match["request"] else "") + OBJECT.sub(r"\1@\2", match["message"])

#!/usr/bin/python3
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
events).

    wayland_log.py LOG MESSAGES   appends to the file MESSAGES the messages of the lines LOG has
                                  completed since the last call (see update)
"""
import re
import sys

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


def messages(lines):
    """The messages on complete lines, up to the first line that is not (the log may still be
    growing)."""
    for line in lines:
        if not line.endswith("\n"):
            return
        if (text := message(line)) is not None:
            yield text


def update(log_path, messages_path):
    """Appends to the file at messages_path, one a line, the messages of the lines that the log
    has completed since the last update (the log is read from where the last one stopped, kept
    beside it in messages_path.offset): a test looks again and again at a log that grows by
    thousands of lines a second, and reads only what is new."""
    offset_path = messages_path + ".offset"
    try:
        with open(offset_path) as saved:
            offset = int(saved.read())
    except FileNotFoundError:
        offset = 0
    with open(log_path, "rb") as log:
        log.seek(offset)
        data = log.read()
    complete = data.rfind(b"\n") + 1
    with open(messages_path, "a") as out:
        for text in messages(data[:complete].decode(errors="replace").splitlines(keepends=True)):
            out.write(text + "\n")
    with open(offset_path, "w") as saved:
        saved.write(str(offset + complete))


if __name__ == "__main__":
    update(sys.argv[1], sys.argv[2])

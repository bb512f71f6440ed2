#!/usr/bin/python3
"""A pointer for a headless sway, through wayvnc, whose virtual pointer is one of sway's seat's
devices: a VNC client (RFB 3.8, no security) on wayvnc's Unix socket. It says "ready" once the
server has accepted it, then carries out each command it reads, one a line, and says "sent":

    move X Y        the pointer to screen position X, Y, with the buttons as they are
    press / release the left button, where the pointer is
    click           press and release at once, in one message to the server
    double-click    two clicks at once

    vnc_pointer.py SOCKET
"""
import socket
import struct
import sys


def receive(connection, size):
    data = b""
    while len(data) < size:
        part = connection.recv(size - len(data))
        if not part:
            sys.exit("wayvnc closed the connection")
        data += part
    return data


connection = socket.socket(socket.AF_UNIX)
connection.connect(sys.argv[1])
version = receive(connection, 12)
if not version.startswith(b"RFB 003.00"):
    sys.exit(f"not a VNC server: {version!r}")
connection.sendall(b"RFB 003.008\n")
(count,) = receive(connection, 1)
if count == 0:
    (length,) = struct.unpack(">I", receive(connection, 4))
    sys.exit("wayvnc refused: " + receive(connection, length).decode(errors="replace"))
types = receive(connection, count)
if 1 not in types:
    sys.exit(f"wayvnc wants security of types {list(types)}, not none (1)")
connection.sendall(bytes([1]))
(result,) = struct.unpack(">I", receive(connection, 4))
if result != 0:
    sys.exit("wayvnc refused the connection")
connection.sendall(bytes([1]))  # ClientInit: shared
width, height = struct.unpack(">HH", receive(connection, 4))
receive(connection, 16)  # the pixel format
(length,) = struct.unpack(">I", receive(connection, 4))
receive(connection, length)  # the desktop's name
print(f"ready: {width} x {height}", flush=True)

x = y = 0
buttons = 0


def pointer_event():
    return struct.pack(">BBHH", 5, buttons, x, y)


for line in sys.stdin:
    words = line.split()
    if words[0] == "move":
        x, y = int(words[1]), int(words[2])
        connection.sendall(pointer_event())
    elif words[0] == "press":
        buttons = 1
        connection.sendall(pointer_event())
    elif words[0] == "release":
        buttons = 0
        connection.sendall(pointer_event())
    elif words[0] in ("click", "double-click"):
        buttons = 1
        pressed = pointer_event()
        buttons = 0
        clicks = 2 if words[0] == "double-click" else 1
        connection.sendall((pressed + pointer_event()) * clicks)
    else:
        sys.exit(f"no such command: {line.strip()}")
    print("sent", flush=True)

"""Runs a command in a desktop session, for scripts that stay in bash (bench/run.sh):

    python3 -m harness x11 [WIDTHxHEIGHT] -- COMMAND...

starts an Xvfb server of its own (no window manager), runs the command with DISPLAY set, and stops
the server again however the command ends; its exit status is the command's."""
import subprocess
import sys

from . import Failure, XServer


def run(arguments):
    kind, *rest = arguments
    split = rest.index("--")
    size = tuple(map(int, rest[0].split("x"))) if split else (800, 700)
    if kind != "x11":
        raise Failure(f"no session called '{kind}' here: x11")
    with XServer(size=size) as desktop:
        return subprocess.run(rest[split + 1:], env=desktop.env).returncode


if __name__ == "__main__":
    try:
        sys.exit(run(sys.argv[1:]))
    except Failure as failure:
        print(f"harness: {failure}", file=sys.stderr)
        sys.exit(1)

#!/usr/bin/python3
"""The X session the real-window tests stand on: a server that keeps its clients, a window manager
that really runs, a loud failure at once when it cannot, and nothing left running afterwards.
    x_session.py <vantrel binary>"""
import os
import subprocess
import sys
from pathlib import Path

from harness import XServer, fail, main
from harness.session import Failure


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return Path(f"/proc/{pid}/stat").read_text().split(") ")[1][0] != "Z"


def story():
    print("== the server does not reset when its last client leaves")
    # A reset wipes the root window's properties and drops every client connecting meanwhile,
    # which is how the window manager and the program once failed to open the display.
    with XServer() as desktop:
        desktop.run(["xprop", "-root", "-f", "_VANTREL_PROBE", "8s", "-set", "_VANTREL_PROBE", "kept"])
        if '"kept"' not in desktop.run(["xprop", "-root", "_VANTREL_PROBE"]):
            fail("the server reset after its last client left")
        server, display, folder = desktop.xvfb.pid, desktop.display, desktop.folder
    if alive(server):
        fail("Xvfb still runs after the session stopped")
    if subprocess.run(["xdpyinfo", "-display", display], capture_output=True).returncode == 0:
        fail(f"{display} still answers after the session stopped")
    if folder.exists():
        fail(f"the session's folder {folder} is still there")

    for manager in ("metacity", "openbox", "icewm"):
        print(f"== {manager} manages the window")
        with XServer(manager) as desktop:
            vantrel = desktop.start_vantrel(watch=False)
            if "window state: Normal" not in vantrel.property("WM_STATE"):
                fail("the window is not managed")
            if not desktop.manager.process.running():
                fail(f"{manager} is not running")
            started = [process.pid for process in desktop.processes]
        left = [pid for pid in started if alive(pid)]
        if left:
            fail(f"still running after the session stopped: {left}")

    print("== no window manager to be had")
    # Every command but metacity, as if it were not installed: the failure comes at once, with
    # the words of what went wrong.
    tools = Path(os.environ.get("TMPDIR", "/tmp")) / f"vantrel-no-metacity-{os.getpid()}"
    tools.mkdir()
    try:
        for tool in Path("/usr/bin").iterdir():
            if tool.name != "metacity":
                (tools / tool.name).symlink_to(tool)
        try:
            with XServer("metacity", env={"PATH": str(tools)}):
                fail("the session started without its window manager")
        except Failure as failure:
            if "metacity did not start: metacity: No such file or directory" not in str(failure):
                fail(f"the failure does not say what went wrong: {failure}")
            print(f"it says: {failure}")
    finally:
        for tool in tools.iterdir():
            tool.unlink()
        tools.rmdir()

    print("== a window manager the session does not know")
    try:
        with XServer("twm"):
            fail("the session started with an unknown window manager")
    except Failure as failure:
        if "no window manager called 'twm'" not in str(failure):
            fail(f"the failure does not say why: {failure}")

    print("== a test ended from outside stops its session")
    # As ctest ends a test that runs too long: SIGTERM, and everything it started goes.
    child = subprocess.Popen([sys.executable, "-c", """
import sys
from harness import XServer
with XServer("metacity") as desktop:
    vantrel = desktop.start_vantrel()
    print(desktop.folder, *[process.pid for process in desktop.processes], flush=True)
    vantrel.sleep(600)
"""], stdout=subprocess.PIPE, text=True, env={**os.environ, "VANTREL": sys.argv[1]})
    words = child.stdout.readline().split()
    if not words:
        fail("the session in the child did not start")
    child.terminate()
    status = child.wait(30)
    left = [pid for pid in map(int, words[1:]) if alive(pid)]
    if left or Path(words[0]).exists():
        fail(f"after SIGTERM (status {status}) still there: processes {left}, "
             f"folder {Path(words[0]).exists()}")
    print(f"SIGTERM: status {status}, the session's {len(words) - 1} processes and folder gone")


main(story)

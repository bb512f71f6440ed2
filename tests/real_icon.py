#!/usr/bin/python3
"""The built program's window as a desktop sees it: the icon it carries in every size, and a window
class that the menu entry's StartupWMClass matches, so a dock puts the two together.
    real_icon.py <vantrel binary>"""
import re
from pathlib import Path

from harness import XServer, fail, main

ENTRY = Path(__file__).resolve().parent.parent / "shell/desktop/vantrel.desktop"


def story():
    with XServer() as desktop:
        vantrel = desktop.start_vantrel(watch=False)

        def icon_sizes():
            # xprop cuts long properties short unless told how much to read.
            icon = desktop.run(["xprop", "-len", "1000000", "-id", vantrel.window, "-notype",
                                "_NET_WM_ICON"], check=False)
            return re.findall(r"Icon \(\d+ x \d+\)", icon)
        every_size = ["Icon (48 x 48)", "Icon (128 x 128)", "Icon (256 x 256)"]
        # The icon is given once frame 0 is on screen, so it can come a moment after the window.
        if not desktop.wait(lambda: icon_sizes() == every_size, 6, poll=0.05):
            fail(f"_NET_WM_ICON holds: {icon_sizes() or 'nothing'}")

        wm_class = re.search(r"^StartupWMClass=(.*)$", ENTRY.read_text(), re.M)[1]
        actual = vantrel.property("WM_CLASS")
        if actual != f'WM_CLASS(STRING) = "{wm_class}", "{wm_class}"':
            fail(f"{actual}; the menu entry expects {wm_class}")
        vantrel.focus()
        vantrel.key("Escape")
        vantrel.expect_exit(0)


main(story)

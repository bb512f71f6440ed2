#!/usr/bin/python3
"""The harness's reader of the program's Wayland messages, on lines as each libwayland release
prints them (taken from real runs, or made in their form), and its reader of a program's output,
which hands over whole lines only, however the output comes in pieces."""
import unittest

from harness.session import Session
from harness.wayland_log import message

SAMPLES = [
    # libwayland 1.21 (Debian 12)
    ("[2633223.073]  -> wl_surface@7.commit()", "-> wl_surface@7.commit()"),
    ("[2218634.101]  -> wl_surface@14.damage_buffer(1, 27, 277, 522)",
     "-> wl_surface@14.damage_buffer(1, 27, 277, 522)"),
    ("[2633223.046]  -> xdg_wm_base@3.get_xdg_surface(new id xdg_surface@13, wl_surface@7)",
     "-> xdg_wm_base@3.get_xdg_surface(new id xdg_surface@13, wl_surface@7)"),
    ("[2218640.120] wl_pointer@18.enter(31, wl_surface@14, 100.00000000, 42.50000000)",
     "wl_pointer@18.enter(31, wl_surface@14, 100.00000000, 42.50000000)"),
    ("[2633214.386]  -> wl_registry@2.bind(1, \"wl_compositor\", 4, new id [unknown]@4)",
     "-> wl_registry@2.bind(1, \"wl_compositor\", 4, new id [unknown]@4)"),
    # libwayland 1.23 (Debian 13): objects as iface#id, the queue's name first
    ("[1229790.543] {Default Queue}  -> wl_surface#14.commit()", "-> wl_surface@14.commit()"),
    ("[1229790.551] {Default Queue}  -> xdg_wm_base#11.get_xdg_surface(new id xdg_surface#15, "
     "wl_surface#14)", "-> xdg_wm_base@11.get_xdg_surface(new id xdg_surface@15, wl_surface@14)"),
    ("[1229790.562] {Default Queue} wl_pointer#18.motion(5123, 12.00000000, 7.50000000)",
     "wl_pointer@18.motion(5123, 12.00000000, 7.50000000)"),
    ("[1229790.651] {Default Queue}  -> wl_registry#2.bind(1, \"wl_compositor\", 1, new id "
     "[unknown]#4)", "-> wl_registry@2.bind(1, \"wl_compositor\", 1, new id [unknown]@4)"),
    ("[1229790.638] {Display Queue} wl_display#1.delete_id(3)", "wl_display@1.delete_id(3)"),
    # a title, a string that holds what looks like an object
    ("[1229790.700] {Default Queue}  -> xdg_toplevel#16.set_title(\"a b#1 c@2\")",
     "-> xdg_toplevel@16.set_title(\"a b@1 c@2\")"),
]

NOT_MESSAGES = [
    "qt.qpa.wayland: The Wayland connection broke. Did the Wayland compositor die?",
    "[2218640.300] discarded [unknown]@21.[event 0](0 fd, 12 byte)",
    "[1229790.700] discarded [unknown]#21.[event 0](0 fd, 12 byte)",
    "[1229790.701] {Default Queue} discarded wl_callback#30.done(4521)",
    "",
]


class WaylandLogTest(unittest.TestCase):
    def test_each_release_gives_the_same_message(self):
        for line, expected in SAMPLES:
            with self.subTest(line=line):
                self.assertEqual(message(line + "\n"), expected)

    def test_other_lines_and_discarded_events_are_no_messages(self):
        for line in NOT_MESSAGES:
            with self.subTest(line=line):
                self.assertIsNone(message(line + "\n"))

    def test_a_line_written_in_pieces_is_handed_over_whole(self):
        with Session() as session:
            process = session.spawn("writer", ["sh", "-c", "printf '[1.0]  -> wl_surface@7.com'; "
                                               "sleep 0.2; printf 'mit()\\nnext\\n'"],
                                    lines="stdout")
            self.assertEqual(process.wait_for_exit(10), 0)
            self.assertEqual(process.lines, ["[1.0]  -> wl_surface@7.commit()", "next"])


if __name__ == "__main__":
    unittest.main()

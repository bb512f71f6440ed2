#!/usr/bin/python3
"""wayland_log.py on lines as each libwayland release prints them (taken from real runs, or made
in their form)."""
import os
import tempfile
import unittest

from wayland_log import message, messages, update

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

    def test_a_line_still_being_written_is_left_for_later(self):
        lines = [SAMPLES[0][0] + "\n", NOT_MESSAGES[0] + "\n", SAMPLES[5][0] + "\n",
                 "[1229790.800] {Default Queue}  -> wl_surface#14.comm"]
        self.assertEqual(list(messages(lines)), [SAMPLES[0][1], SAMPLES[5][1]])

    def test_updates_read_only_what_the_log_has_completed_since(self):
        with tempfile.TemporaryDirectory() as folder:
            log, out = os.path.join(folder, "log"), os.path.join(folder, "messages")
            with open(log, "w") as writing:
                writing.write(SAMPLES[0][0] + "\n" + NOT_MESSAGES[0] + "\n" + SAMPLES[5][0][:30])
                writing.flush()
                update(log, out)
                writing.write(SAMPLES[5][0][30:] + "\n" + SAMPLES[7][0] + "\n")
            update(log, out)
            update(log, out)
            with open(out) as reading:
                self.assertEqual(reading.read().splitlines(),
                                 [SAMPLES[0][1], SAMPLES[5][1], SAMPLES[7][1]])


if __name__ == "__main__":
    unittest.main()

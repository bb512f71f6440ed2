"""What the tests must know because Debian 12 and Debian 13 ship different releases of the programs
the built program runs with: each entry says what differs, in which releases, and what reads it.
When a release is no longer supported, its part goes here and nowhere else.

    Debian 12: Qt 6.4, libwayland 1.21, mutter 43
    Debian 13: Qt 6.8, libwayland 1.23, mutter 48

How libwayland prints the program's Wayland messages differs too; its reader, wayland_log.py,
takes every form and has a test of its own on a sample of each."""

# The statuses the program ends with when the compositor goes away under it: Qt's Wayland platform
# ends it itself, with status 1 up to Qt 6.7 (Debian 12) and 255 from Qt 6.8 on (Debian 13).
LOST_COMPOSITOR_STATUSES = (1, 255)

# What the program may write on a change of the screen's scale that is not its own doing, each as
# a part of the line Qt writes. Each wtype brings a virtual keyboard of its own, whose keymap Qt
# 6.8 may find none of its formats in: that one is the test's doing. And Qt 6.8 warns once per
# change that "the cached device pixel ratio value was stale on window update": Qt's event pass
# reads the compositor's new scale as it starts; its Wayland platform then queues the new ratio
# among the window system's events and asks for an update of the window, at once when no frame
# callback is awaited, as after the program's pause none is. Qt sends posted events before the
# window system's in a pass, so that update comes before the new ratio and Qt warns. The picture
# is right all the same (the next tick makes the frames for the new ratio), so the warning is
# allowed until Qt gives a way round it.
QT_WORDS_ON_SCALE_CHANGE = ("unknown keymap format", "device pixel ratio value was stale")

# Where on a 1600 x 1400 screen mutter puts a new window's inside: near the top-left corner (mutter
# 43, Debian 12) or in the middle (mutter 48, Debian 13). A point in it for each, to look for it.
MUTTER_NEW_WINDOW_POINTS = ((250, 250), (400, 350))

# Whether Qt draws for a fractional scale the compositor asks for (wp_fractional_scale_v1) is not
# looked up by release: the tests see whether the program asks for it (Qt 6.5 and later).

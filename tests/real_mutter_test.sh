#!/usr/bin/env bash
# The built program natively on GNOME's compositor, which draws no frames for Wayland windows. It
# takes no screenshots for a plain program, so the program's own requests (WAYLAND_DEBUG) show
# what it draws: its own title bar and no frame of Qt's, and frame after frame of the animation.
#   real_mutter_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/wayland_session.sh"
learn_frame_changes

echo "== mutter"
start_mutter
start_vantrel WAYLAND_DEBUG=1
# The first picture goes out once mutter has said how it shows the window.
wait_for_requests '^-> wl_surface@[0-9]+\.attach\(' 1
expect_own_title_bar_requests
geometry=$(wayland_messages | grep -oE 'set_window_geometry\(0, 0, [0-9]+, [0-9]+\)' | tail -n 1)
[[ $geometry =~ \(0,\ 0,\ 279,\ ([0-9]+)\) ]] && ((BASH_REMATCH[1] >= 522 + 2 + 12)) ||
    fail "window geometry: $geometry, expected 279 wide with a title bar over 522 rows"
echo "window: $geometry"
expect_running_forward 5

echo "== ESC"
type_on_mutter 0xff1b
expect_exit 0
echo "real mutter: all passed"

#!/usr/bin/env bash
# The built program natively on weston, a compositor that draws no window frames: Vantrel's own
# title bar, the picture under it, the animation, and the end when the compositor goes away.
#   real_weston_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/wayland_session.sh"
learn_frames
learn_frame_changes

echo "== weston"
start_weston
start_vantrel WAYLAND_DEBUG=1
wait_for_window
expect_own_title_bar_requests
screenshot "$session_dir/window.png"
expect_plain_title_bar "$session_dir/window.png"
echo "title bar: $title_height pixels high; picture at $picture_crop"
expect_running_forward 24

# The program ends with a word on why and a status that says it failed: Qt's Wayland platform ends
# it itself, with status 1 up to Qt 6.7 (Debian 12) and 255 from Qt 6.8 on (Debian 13).
echo "== the compositor goes away"
kill "$compositor_pid"
expect_exit '1|255'
grep -q 'Wayland connection broke' "$vantrel_log" || fail "no word on the broken connection"
echo "real weston: all passed"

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

echo "== the compositor goes away"
kill "$compositor_pid"
expect_exit 1
grep -q 'Wayland connection broke' "$vantrel_log" || fail "no word on the broken connection"
echo "real weston: all passed"

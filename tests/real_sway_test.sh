#!/usr/bin/env bash
# The built program natively on sway, which draws title bars of its own for the windows that ask:
# one title bar (Vantrel's), the exact title, the picture, and the keys, typed as a user would.
#   real_sway_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/wayland_session.sh"
learn_frames
learn_frame_changes

echo "== sway"
start_sway
start_vantrel WAYLAND_DEBUG=1
wait_for_window

# How sway sees the window: a native one that floats, as a fixed-size window does there, drawn
# all by itself (csd), so sway adds no title bar of its own.
expect_tree() {
    local field=$1 expected=$2 actual
    actual=$(swaymsg -t get_tree | jq -r ".. | objects | select(.pid? == $vantrel_pid) | $field")
    [[ $actual == "$expected" ]] || fail "sway's $field is '$actual', expected '$expected'"
}
expect_tree .name 'Vantrel  SpaceBar+-/*mouse,. ESC'
expect_tree .shell xdg_shell
expect_tree .type floating_con
expect_tree .border csd
expect_tree '"\(.rect.width) x \(.rect.height)"' "279 x $((title_height + 524))"
screenshot "$session_dir/window.png"
expect_plain_title_bar "$session_dir/window.png"
expect_running_forward 24
# Frames 0 and 12 are their own mirror images, so from them a step forward and one back change the
# same region and look alike in the commits. A whole turn ends near frame 0: the keys come a few
# frames on, where every step tells its way.
wait_for_frames $(($(frames_shown) + 3))

echo "== keys"
# The steps the frames have gone by, from frame 0 on, grow with each key. A start-up tick is half
# a second of the program's time, and a key acts within two.
wtype -k slash # stops the run one frame back
wait_for_frames_to_go 1+ -1
expect_still 1.5
wtype -k slash
wait_for_frames_to_go 1+ -1 -1
expect_still 1.5
wtype -k plus # the key's own tick moves two frames on
wait_for_frames_to_go 1+ -1 -1 2 1
wtype -k slash # stops a run where it is
expect_still 1.5
wtype -k minus
wait_for_frames_to_go 1+ -1 -1 2 1+ -2 -1
wtype -k Escape
expect_exit 0
echo "real sway: all passed"

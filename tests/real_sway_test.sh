#!/usr/bin/env bash
# The built program natively on sway, which draws title bars of its own for the windows that ask:
# one title bar (Vantrel's), the exact title, the picture, and the keys, typed as a user would.
#   real_sway_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/wayland_session.sh"
learn_frames

echo "== sway"
start_sway
start_vantrel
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
expect_running_forward

echo "== keys"
wtype -k slash
frame=$(settled_frame)
echo "/ stopped it on $frame"
wtype -k slash
[[ $(settled_frame) == $(wrap $((frame - 1))) ]] || fail "the second / did not step one back"
frame=$(wrap $((frame - 1)))
wtype -k plus
wait_for_frame "$(wrap $((frame + 2)))" # the key's own tick moves two frames on
wait_for_frame "$(wrap $((frame + 3)))"
wtype -k slash
frame=$(settled_frame)
wtype -k minus
wait_for_frame "$(wrap $((frame - 2)))"
wait_for_frame "$(wrap $((frame - 3)))"
wtype -k Escape
expect_exit 0
echo "real sway: all passed"

#!/usr/bin/env bash
# The built program in a real X server: its window as a window manager sees it, the animation on
# screen, and the ways out. Then once more on a bare server with no window manager.
#   real_window_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/x_session.sh"

# Runs forward from the start, one frame after another, at start-up speed (about half a second of
# the program's processor time a frame), for $1 frames. The first is frame 0, shown while the
# others load, or frame 1 when the watch began later; a window not yet drawn may show none before
# it. 25 frames, a whole turn and one more, show every frame and every step between two of them.
expect_running_from_start() {
    local count=$1 unknown seen first
    program_wait_until 5 grep -qv '^?$' "$frames_log" || fail "the window shows no frame"
    unknown=$(($(grep -n -m 1 -v '^?$' "$frames_log" | cut -d: -f1) - 1))
    seen=$(expect_frames_forward "$count" "$unknown" $((count + 10)))
    first=${seen%% *}
    [[ $first == 0 || $first == 1 ]] || fail "the animation began at frame $first ($seen)"
    echo "start-up frames: $seen"
}

# The window as the window manager is told of it: the exact title, for taskbars and window
# switchers; no frame (Vantrel draws its own title bar and border) and only the move function; a
# plain normal window; and a fixed size, the title bar's height and 524 rows (start_vantrel found
# the bar from the window's size).
echo "== with a window manager"
start_x_server --window-manager
start_vantrel
expect_property WM_NAME 'WM_NAME(STRING) = "Vantrel  SpaceBar+-/*mouse,. ESC"'
expect_property _NET_WM_NAME '_NET_WM_NAME(UTF8_STRING) = "Vantrel  SpaceBar+-/*mouse,. ESC"'
expect_property _MOTIF_WM_HINTS '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0x0, 0x0, 0x0'
expect_property _NET_WM_WINDOW_TYPE '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL'
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
size="279 by $((title_height + 524))"
grep -q "program specified minimum size: $size" <<<"$hints" || fail "minimum size: $hints"
grep -q "program specified maximum size: $size" <<<"$hints" || fail "maximum size: $hints"
echo "title bar: $title_height pixels high"
expect_running_from_start 25
xdotool windowfocus --sync "$window"
xdotool key Escape
expect_exit 0
stop_x_session

# Ticks draw only what changes from one frame to the next, and put it on screen past the copy of
# the window Qt keeps; what comes back after being hidden must still be the frame shown last, not
# the one Qt last drew. Stopped five frames on from where the keys came, the two differ.
echo "== hidden and shown again"
start_x_server --window-manager
start_vantrel
xdotool windowfocus --sync "$window"
xdotool key slash asterisk asterisk asterisk asterisk asterisk asterisk
frame=$(settled_frame)
[[ $frame != "?" ]] || fail "no frame shown after stopping"
xdotool windowminimize --sync "$window"
xdotool windowactivate --sync "$window"
wait_until 5 vantrel_window_viewable || fail "the window did not come back"
shown=$(settled_frame 0.5)
[[ $shown == "$frame" ]] || fail "shown again, the window shows frame $shown, not $frame"
# The same while it runs at full speed, the pointer at the picture's top-left corner: the ticks
# after the window comes back change only what differs from the frame before, so an older
# picture put back would stay on screen mixed with the new frames.
xdotool mousemove --window "$window" $(picture_point 2 2) key plus
program_sleep 0.3
for _ in 1 2 3; do
    xdotool windowminimize --sync "$window"
    xdotool windowactivate --sync "$window"
done
xdotool key slash
shown=$(settled_frame)
[[ $shown != "?" ]] || fail "hidden and shown while running, the window shows no one frame"
xdotool key Escape
expect_exit 0
stop_x_session

# Each run of the program on a session of its own: metacity now and then dies of a BadWindow error
# (an X request for a window that is already gone) just after a window it managed disappears, as
# Vantrel's does the moment it ends, and the next run would find no window manager.
echo "== the window manager asks it to close"
start_x_server --window-manager
start_vantrel
wmctrl -i -c "$window"
expect_exit 0
stop_x_session

echo "== double-click"
start_x_server --window-manager
start_vantrel
xdotool mousemove --window "$window" $(picture_point 100 100) click --repeat 2 --delay 80 1
expect_exit 0
stop_x_session

echo "== bare X server, no window manager"
start_x_server
start_vantrel
expect_running_from_start 5
xdotool windowfocus --sync "$window"
xdotool key Escape
expect_exit 0

echo "== the X server goes away"
start_vantrel
sleep 1
kill "$x_server"
expect_exit 1
grep -q 'X11 connection broke' "$vantrel_log" || fail "no word on the broken connection"
echo "real window: all passed"

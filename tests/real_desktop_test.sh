#!/usr/bin/env bash
# The built program under one X11 window manager, as a user meets its window there: one title
# bar, Vantrel's own, with the whole title and nothing at its ends; no frame of the window
# manager's; the exact picture under the bar; a drag on the bar moves the window, with the point
# grabbed under the pointer even when the pointer moves on before the program reads the press; a
# quick click on it moves nothing; ESC ends the program.
#   real_desktop_test.sh <vantrel binary> <metacity, openbox, icewm, xfwm4 or kwin>
VANTREL=$1
manager=$2
source "$(dirname "$0")/x_session.sh"
learn_frames

# Where the window is on the screen, as "left top".
window_place() {
    xwininfo -id "$window" |
        sed -n 's/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p' | paste -sd ' '
}

# The window the window manager put on the root window to hold Vantrel's: its frame, or Vantrel's
# own window where it adds none.
top_level_window() {
    local id=$window parent
    for _ in 1 2 3 4 5 6; do
        parent=$(xwininfo -tree -id "$id" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [[ $parent == "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]] &&
            break
        id=$parent
    done
    echo "$id"
}

# No frame of the window manager's: the window it put on the screen is just as large as Vantrel's
# and in the same place, and it says it drew nothing around it.
expect_no_frame() {
    local holder extents
    holder=$(top_level_window)
    [[ $(xwininfo -id "$holder" | grep -E 'Absolute|Width|Height') == \
        $(xwininfo -id "$window" | grep -E 'Absolute|Width|Height') ]] ||
        fail "$manager holds the window in a larger one: $(xwininfo -id "$holder" | grep -E 'Width|Height' | tr '\n' ' ')"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
    [[ $extents == *"not found." || $extents == *" = 0, 0, 0, 0" ]] || fail "frame: $extents"
}

# The whole screen at $1, and where Vantrel's window lies on it: title_crop, border_crop (the top
# border line) and screen_picture_crop, as ImageMagick crops.
take_screen() {
    local left top
    import -window root "$1"
    read -r left top < <(window_place)
    title_crop=277x${title_height}+$((left + 1))+$((top + 1))
    border_crop=279x1+${left}+${top}
    screen_picture_crop=277x522+$((left + 1))+$((top + 1 + title_height))
}

colours_in() {
    convert "$1" -crop "$2" +repage -format '%k' info:
}

# On the screen $1: Vantrel's title bar with the bar's own colour at both ends, where a frame's
# buttons or window menu would be, and the title between them, under a plain border line.
expect_own_title_bar() {
    expect_plain_title_bar "$1"
    [[ $(colours_in "$1" "$border_crop") -eq 1 ]] || fail "no plain border line above the title bar"
}

# Stops the running animation with "/" once it has been seen to run, and sets frame to the frame
# it stopped on.
stop_animation() {
    local before
    before=$(frames_count)
    running_on() { (($(frames_count) - before >= 3)); }
    program_wait_until 5 running_on || fail "the animation does not run: $(frames_after "$before")"
    xdotool key slash
    frame=$(settled_frame)
    [[ $frame != "?" ]] || fail "the animation stopped on no frame"
}

# Carries out the xdotool commands $@ on the window and then types "*", which steps the stopped
# animation one frame on, and waits for that frame: by then the program has handled what the
# commands did, in the same event pass or before.
then_step() {
    xdotool "$@" key asterisk
    frame=$(((frame + 1) % 24))
    wait_for_frame "$frame"
}

echo "== $manager: the window"
start_x_server --window-manager "$manager"
start_vantrel
expect_property WM_NAME 'WM_NAME(STRING) = "Vantrel  SpaceBar+-/*mouse,. ESC"'
expect_property _NET_WM_NAME '_NET_WM_NAME(UTF8_STRING) = "Vantrel  SpaceBar+-/*mouse,. ESC"'
expect_no_frame
screen=$session_dir/screen.png
screen_shows_a_frame() {
    take_screen "$screen"
    [[ $(frame_in "$screen" "$screen_picture_crop") != "?" ]]
}
wait_until 10 screen_shows_a_frame || fail "the screen shows no frame under the title bar"
expect_own_title_bar "$screen"
if [[ -n ${VANTREL_SCREENSHOTS:-} ]]; then
    cp "$screen" "$VANTREL_SCREENSHOTS/$manager.png"
fi
echo "title bar: $title_height pixels high, picture at $screen_picture_crop on the screen"
xdotool windowfocus --sync "$window"
stop_animation
if [[ $manager == metacity ]]; then
    # metacity publishes what it lets the user do with the window.
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions == *_NET_WM_ACTION_MOVE* ]] || fail "metacity does not let the window move: $actions"
    for action in CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
        [[ $actions != *"_NET_WM_ACTION_$action"* ]] || fail "metacity offers $action: $actions"
    done
fi

# The program reads the press at its next event pass and asks the window manager to move the
# window, which then follows the pointer until the button is released. The pointer goes to a place
# on the screen and the window must follow it there, the bar's point under the pointer as when
# the drag began. The place is well away from the screen's edges and from icewm's task bar, to
# which window managers snap a window that comes near, and so is the place the next drag takes
# the window to, 100 pixels right and 60 down from there.
echo "== a drag on the title bar moves the window"
read -r grab_x grab_y < <(title_bar_point)
then_step mousemove --window "$window" "$grab_x" "$grab_y" mousedown 1
expected="250 40"
target_x=$((250 + grab_x)) target_y=$((40 + grab_y))
at_target() {
    # A window manager moves the window on the pointer's motion: back and forth by a pixel.
    xdotool mousemove $((target_x + 1)) "$target_y" mousemove "$target_x" "$target_y"
    [[ $(window_place) == "$expected" ]]
}
program_wait_until 5 at_target ||
    fail "the window did not follow the pointer: it is at $(window_place), expected $expected"
xdotool mouseup 1
xdotool mousemove 700 650
[[ $(window_place) == "$expected" ]] || fail "the window moved on after the drag: $(window_place)"
expect_no_frame

# A press released before the program reads it: the program must start no move, or the window
# would stay on the pointer, and the keyboard with the window manager, with no button held.
echo "== a quick click on the title bar moves nothing"
then_step mousemove --window "$window" "$grab_x" "$grab_y" click 1
placed=$(window_place)
moved_off() {
    xdotool mousemove 700 650 mousemove 20 600
    [[ $(window_place) != "$placed" ]]
}
# A move would start within a tick of the program's time; it is given two.
! program_wait_until 1.2 moved_off || fail "the window followed the pointer after a click: $(window_place)"

# A drag made at once: the pointer has moved on by the time the program reads the press, a pause
# later. The move must start from where the press was, so that the point grabbed ends under the
# pointer: the window manager moves the window by as much as the pointer has moved since the press
# (or puts the pointer back there, as KWin does). Started where the pointer is by then, the window
# would trail behind the pointer by the whole drag.
echo "== a drag made at once keeps the point grabbed under the pointer"
read -r left top < <(window_place)
press_x=$((left + grab_x)) press_y=$((top + grab_y))
target_x=$((press_x + 100)) target_y=$((press_y + 60))
xdotool mousemove "$press_x" "$press_y" mousedown 1 mousemove "$target_x" "$target_y"
# Where the pointer is on the window, from its top-left corner, as "x y".
pointer_on_window() {
    local x y left top
    read -r x y < <(xdotool getmouselocation | sed 's/^x:\([0-9-]*\) y:\([0-9-]*\) .*/\1 \2/')
    read -r left top < <(window_place)
    echo "$((x - left)) $((y - top))"
}
grabbed_point_under_pointer() {
    local x y
    read -r x y < <(pointer_on_window)
    ((x - grab_x <= 3 && grab_x - x <= 3 && y - grab_y <= 3 && grab_y - y <= 3))
}
follows_from_the_press() {
    xdotool mousemove $((target_x + 1)) "$target_y" mousemove "$target_x" "$target_y"
    grabbed_point_under_pointer
}
program_wait_until 5 follows_from_the_press ||
    fail "the point grabbed at $grab_x $grab_y is at $(pointer_on_window) under the pointer, the window at $(window_place)"
xdotool mouseup 1
grabbed_point_under_pointer ||
    fail "after the release the point grabbed at $grab_x $grab_y is at $(pointer_on_window) under the pointer"
echo "point grabbed at $grab_x $grab_y, under the pointer after the release: $(pointer_on_window)"

# The window manager took the release that ended the move, and the program never saw it: the
# pointer's motions over the picture must still reach it, with no click in between, and its
# top-left corner sets the fastest pace for the animation, run on again.
echo "== after a drag the pointer still sets the speed"
xdotool windowfocus --sync "$window" key plus # runs the stopped animation on
xdotool mousemove --window "$window" $(picture_point 3 3) \
    mousemove --window "$window" $(picture_point 4 4)
program_wait_until 2 runs_fast ||
    fail "after a drag the pointer at the picture's top-left did not set a fast pace: $(frames_after $(($(frames_count) - 5)))"

echo "== ESC"
xdotool key Escape
expect_exit 0
echo "real $manager: all passed"

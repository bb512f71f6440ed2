#!/usr/bin/env bash
# The built program natively on sway or mutter, driven by a pointer as a user drives it: a quick
# click on the title bar moves nothing, a click on the picture and motions step it frame by frame,
# where the pointer is sets the speed, a drag on the title bar moves the window, and a
# double-click ends the program. The frames are followed from what the program draws
# (follow_frames.py), so every frame is seen at any speed.
#   real_pointer_test.sh <vantrel binary> sway|mutter
VANTREL=$1
source "$(dirname "$0")/wayland_session.sh"
learn_frame_changes

echo "== $2"
case $2 in
sway) start_sway && start_sway_pointer ;;
mutter) start_mutter ;;
*) fail "no pointer tests on '$2'" ;;
esac
start_vantrel WAYLAND_DEBUG=1
wait_for_frames 2
geometry=$(wayland_messages | grep -oE 'set_window_geometry\(0, 0, 279, [0-9]+\)' | tail -n 1)
[[ $geometry =~ ([0-9]+)\)$ ]] || fail "no window geometry: $geometry"
title_height=$((BASH_REMATCH[1] - 522 - 2))

# Where the window's top-left corner is on the screen, as "x y". sway says so; mutter says nothing
# to a plain program, so there the pointer, put on the window, shows it: the program learns where
# the pointer is in its window.
window_at() {
    if [[ $compositor == sway ]]; then
        swaymsg -t get_tree | jq -r ".. | objects | select(.pid? == $vantrel_pid) | \"\(.rect.x) \(.rect.y)\""
    else
        # The position counts once it has held for a tick at start-up speed: by then the program
        # has read every motion sent so far.
        local x y seen last=""
        seen=$(pointer_in_window)
        until [[ $seen == "$last" ]]; do
            last=$seen
            program_sleep 0.6
            seen=$(pointer_in_window)
        done
        read -r x y <<<"$seen"
        echo "$((pointer_x - x)) $((pointer_y - y))"
    fi
}

# Moves the pointer to the screen position $1 $2 and waits until the program has read the
# motion. On sway, a pointer that enters the window with no motion inside gets no motion event, so
# it moves on by a pixel there, once the program has seen it arrive: wayvnc may pass two moves
# that come close together on as one, which would enter the window with no motion. mutter sends a
# motion with each move into or in the window.
move_to() {
    local motions arrivals
    motions=$(pointer_events motion)
    if [[ $compositor == sway ]]; then
        arrivals=$(pointer_events '(enter|motion)')
        point_at "$1" "$2"
        wait_for_pointer_events '(enter|motion)' $((arrivals + 1))
        motions=$(pointer_events motion)
        point_at $(($1 + 1)) $(($2 + 1))
        wait_for_pointer_events motion $((motions + 1))
    else
        point_at "$1" "$2"
        point_at $(($1 + 1)) $(($2 + 1))
        wait_for_pointer_events motion $((motions + 2))
    fi
}

# The same, to the picture's pixel $1 $2.
move_to_picture() {
    move_to $((window_x + 1 + $1)) $((window_y + 1 + title_height + $2))
}

# One motion, of a pointer already in the window, to the picture's pixel $1 $2.
step_to_picture() {
    local motions
    motions=$(pointer_events motion)
    point_at $((window_x + 1 + $1)) $((window_y + 1 + title_height + $2))
    wait_for_pointer_events motion $((motions + 1))
}

# A click (press and release) that the program has read.
click_read() {
    local buttons
    buttons=$(pointer_events button)
    click
    wait_for_pointer_events button $((buttons + 2))
}

if [[ $compositor == mutter ]]; then
    # mutter puts a new window near the screen's top-left corner (mutter 43, Debian 12) or in its
    # middle (mutter 48, Debian 13): the pointer looks for it at both. The first long moves of its
    # new pointer can land a few pixels short, so the window is where two moves in a row place it.
    probe=""
    for place in "250 250" "400 350"; do
        read -r probe_x probe_y <<<"$place"
        motions=$(pointer_events motion)
        point_at "$probe_x" "$probe_y"
        point_at $((probe_x + 1)) $((probe_y + 1))
        pointer_arrived() { (($(pointer_events motion) > motions)); }
        program_wait_until 3 pointer_arrived && probe=$place && break
    done
    [[ -n $probe ]] || fail "the pointer finds no window of the program's at 250,250 or 400,350"
    found=""
    for shift in 10 20 30 40 50; do
        found=$(window_at)
        move_to $((probe_x + shift)) $((probe_y + shift))
        [[ $(window_at) == "$found" ]] && break
    done
    [[ $(window_at) == "$found" ]] || fail "the pointer finds mutter's window at $found, then at $(window_at)"
fi
read -r window_x window_y < <(window_at)
echo "window at $window_x,$window_y; title bar $title_height pixels high"

echo "== a quick click on the title bar moves nothing"
# At start-up speed, a press and its release reach the program in one pass between two pauses.
move_to $((window_x + 40)) $((window_y + 1 + title_height / 2))
buttons=$(pointer_events button)
click
wait_for_pointer_events button $((buttons + 1)) # the press; a compositor that took the click for
                                                # a move keeps the release to itself
program_sleep 1.5 # three ticks: the program has handled the click
# The pointer moves on, over the picture: the program reads the motion, unless the compositor
# took the click for the start of a move and moves the window instead.
motions=$(pointer_events motion)
start=$(program_time)
point_at $((window_x + 200)) $((window_y + 300))
point_at $((window_x + 201)) $((window_y + 301))
until (($(pointer_events motion) > motions)); do
    [[ $(window_at) == "$window_x $window_y" ]] ||
        fail "after a quick click on the title bar, the window followed the pointer to $(window_at)"
    (($(program_time) - start < 30 * $(getconf CLK_TCK))) ||
        fail "after a quick click on the title bar, the pointer's motions no longer reach the program"
    program_sleep 0.02
done
[[ $(window_at) == "$window_x $window_y" ]] ||
    fail "after a quick click on the title bar, the window followed the pointer to $(window_at)"

echo "== a click on the picture, then the pointer steps frame by frame"
move_to_picture 138 200
click_read
step_to_picture 138 210 # down: one frame on, and the run stops
wait_for_frames_to_go 1+
wait_until_still 0.4
step_to_picture 138 190 # up: one frame back
wait_for_frames_to_go 1+ -1
wait_until_still 0.4
step_to_picture 138 205
wait_for_frames_to_go 1+ -1 1
wait_until_still 0.4
click_read # the run goes on as it was
wait_for_frames $(($(frames_shown) + 24))
wait_for_frames_to_go 1+ -1 1+

echo "== the pointer's position sets the speed"
# Frames a second of the program's processor time, once the program has read a motion.
frames_per_second() {
    local frames start
    wait_for_frames $(($(frames_shown) + 2))
    frames=$(frames_shown)
    start=$(program_time)
    program_sleep 0.5
    echo $((($(frames_shown) - frames) * $(getconf CLK_TCK) / ($(program_time) - start)))
}
move_to_picture 2 2
fast=$(frames_per_second)
move_to_picture 274 519
slow=$(frames_per_second)
echo "frames a second: $fast at the top-left, $slow at the bottom-right"
((fast > 5 * slow)) || fail "not much faster at the top-left: $fast against $slow frames a second"
wait_for_frames_to_go 1+ -1 1+

echo "== a drag on the title bar moves the window"
move_to $((window_x + 60)) $((window_y + 1 + title_height / 2))
press
wait_for_requests '^-> xdg_toplevel@[0-9]+\.move\(' 1
for step in 1 2 3 4 5; do
    point_at $((window_x + 60 + 20 * step)) $((window_y + 1 + title_height / 2 + 12 * step))
done
release
if [[ $compositor == mutter ]]; then
    move_to $((pointer_x + 20)) $((pointer_y + 100)) # the moved window finds the pointer again
fi
# mutter tells the program where the pointer is to a fraction of a pixel: a pixel either way.
read -r x y < <(window_at)
((x - window_x - 100 <= 1 && window_x + 100 - x <= 1 && y - window_y - 60 <= 1 && window_y + 60 - y <= 1)) ||
    fail "a drag by 100,60 from $window_x,$window_y moved the window to $x,$y"
read -r window_x window_y < <(window_at)

# The compositor took the release that ended the move, which the program may never see: the
# pointer's motions over the picture must still reach it.
echo "== after the drag the pointer still sets the speed"
move_to_picture 2 2
fast=$(frames_per_second)
echo "frames a second at the top-left: $fast"
((fast > 5 * slow)) || fail "after the drag, not much faster at the top-left: $fast against $slow frames a second"

echo "== a double-click on the picture ends the program"
move_to_picture 138 300
double_click
expect_exit 0
echo "real pointer on $2: all passed"

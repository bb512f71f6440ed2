#!/usr/bin/env bash
# Two Vantrel windows side by side, as a user who opened a second one meets them: the window with
# the keys shows an active title bar and the other an inactive one that looks different. Then the
# keys go from one window to the other and back, six times, and each time both bars follow at
# once: the window that loses the keys shows the inactive bar, and the one that gains them the
# active bar, in the pass of event processing that brings the news or the next, within a limit of
# that program's own processor time (turn_limit below).
#   real_focus_test.sh <vantrel binary> <metacity or sway>
VANTREL=$1
desktop=$2
case $desktop in
metacity) source "$(dirname "$0")/x_session.sh" ;;
sway) source "$(dirname "$0")/wayland_session.sh" ;;
*)
    echo "real_focus_test: no desktop called '$desktop' here: metacity or sway" >&2
    exit 1
    ;;
esac

first_pid="" second_pid=""
first_window="" second_window="" # X11 window ids
screen=$session_dir/screen.png
# A tick at start-up pace is half a second of the program's processor time. On X11 the bar is
# followed as it is drawn, and the news comes in one pass: a tick and a half is the limit. On sway
# each look is a screenshot, which takes a few tenths of a second of the program's time too, and
# Qt's Wayland platform tells the window that it lost the keys only in the pass after the news
# (it first waits for the compositor to answer a sync): three ticks.
if [[ $desktop == metacity ]]; then turn_limit=0.75; else turn_limit=1.5; fi

# The colour of the screenshot's pixel $2 $3, as "red green blue".
pixel_at() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# Where the window of the program $1 lies on the screen, as "left top width height".
if [[ $desktop == metacity ]]; then
    window_of() { [[ $1 == "$first_pid" ]] && echo "$first_window" || echo "$second_window"; }
    window_box_of() {
        xwininfo -id "$(window_of "$1")" | sed -n 's/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p;
            s/^ *Width: *//p; s/^ *Height: *//p' | paste -sd ' '
    }
    take_screenshot() { import -window root "$1"; }
else
    window_box_of() {
        swaymsg -t get_tree |
            jq -r ".. | objects | select(.pid? == $1) | \"\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)\""
    }
    take_screenshot() { grim "$1"; }
fi

# The bar of the program $1 on a fresh screenshot: the colour at its left end, where the bar has no
# text, as "red green blue". False while the screen shows no bar there with its title on it (a
# window still coming up).
bar_on_screen() {
    local left top width height
    read -r left top width height < <(window_box_of "$1") || return 1
    title_height=$((height - 522 - 2))
    title_crop=277x${title_height}+$((left + 1))+$((top + 1))
    take_screenshot "$screen"
    (expect_plain_title_bar "$screen") 2>/dev/null || return 1
    pixel_at "$screen" $((left + 3)) $((top + 1 + title_height / 2))
}

# The bar of the program $1 as it is now. On X11 frame_watch follows it from outside, reading it
# after every drawing the X server reports, so a change is seen at once however slow a screenshot
# is; on sway, where no program can follow another's drawing, a screenshot shows it.
if [[ $desktop == metacity ]]; then
    # Follows the bar of the program $1 into $session_dir/bar-$1.log, a line each change.
    watch_bar() {
        local log=$session_dir/bar-$1.log
        "${FRAME_WATCH:-$(dirname "$VANTREL")/tests/frame_watch}" "$(window_of "$1")" --title-bar \
            >"$log" 2>"$session_dir/bar_watch.log" &
        started+=($!)
        wait_until 10 test -s "$log" || fail "frame_watch does not follow the bar; it said: $(said bar_watch)"
    }
    bar_of() { tail -n 1 "$session_dir/bar-$1.log"; }
else
    watch_bar() { :; }
    bar_of() { bar_on_screen "$1"; }
fi

# Whether two colours "r g b" look different: 20 or more apart in one of the channels.
look_different() {
    local a b
    read -ra a <<<"$1"
    read -ra b <<<"$2"
    for i in 0 1 2; do
        (((a[i] - b[i]) >= 20 || (b[i] - a[i]) >= 20)) && return 0
    done
    return 1
}

# Hands the keys to the program $1, as a user's click or the window manager's keys would.
give_keys_to() {
    if [[ $desktop == metacity ]]; then
        xdotool windowactivate --sync "$(window_of "$1")"
    else
        swaymsg "[pid=$1] focus" >/dev/null
        local focused
        focused=$(swaymsg -t get_tree | jq -r ".. | objects | select(.pid? == $1) | .focused")
        [[ $focused == true ]] || fail "sway did not give the keys to $1: focused is '$focused'"
    fi
}

# Waits until the bar of the program $1 shows the colour $2, within $4 s of that program's own
# processor time (3 s unless given), and says how much of it that took. $3 names the window.
wait_for_bar() {
    local pid=$1 want=$2 seconds=${4:-3} seen="" before after
    bar_shows() {
        seen=$(bar_of "$pid") && [[ $seen == "$want" ]]
    }
    vantrel_pid=$pid
    before=$(program_time)
    program_wait_until "$seconds" bar_shows ||
        fail "the bar of $3 shows $seen after $seconds s of its processor time, expected $want"
    after=$(program_time)
    took=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }')
}

echo "== $desktop: two windows"
if [[ $desktop == metacity ]]; then
    start_x_server --window-manager metacity
    start_vantrel
    first_pid=$vantrel_pid first_window=$window
    xdotool windowmove --sync "$first_window" 40 40
else
    learn_frames
    start_sway
    start_vantrel
    first_pid=$vantrel_pid
    wait_for_window
    swaymsg "[pid=$first_pid] move position 40 40" >/dev/null
fi
watch_bar "$first_pid"
# The window has the keys now; the program hears of it at its next pass of event processing, a tick
# of its own time away, and by two ticks the bar shows it.
give_keys_to "$first_pid"
vantrel_pid=$first_pid
program_sleep 1
active=$(bar_on_screen "$first_pid") || fail "no title bar on the first window"
echo "first window alone, with the keys: bar $active"

# The second window comes up beside the first and takes the keys, as a new window does.
if [[ $desktop == metacity ]]; then
    vantrel_log=$session_dir/second.log
    start_vantrel_again() {
        "$VANTREL" 2>"$vantrel_log" &
        second_pid=$!
        started+=("$second_pid")
        for _ in $(seq 200); do
            second_window=$(xdotool search --all --pid "$second_pid" --name '^Vantrel  SpaceBar' 2>/dev/null | head -n 1) || true
            [[ -n $second_window ]] && xwininfo -id "$second_window" | grep -q IsViewable && return 0
            sleep 0.05
        done
        fail "no second Vantrel window appeared; it said: $(tr '\n' ' ' <"$vantrel_log")"
    }
    start_vantrel_again
    xdotool windowmove --sync "$second_window" 380 40
else
    vantrel_log=$session_dir/second.log
    start_vantrel
    second_pid=$vantrel_pid
    for _ in $(seq 200); do
        [[ -n $(window_box_of "$second_pid") ]] && break
        sleep 0.05
    done
    [[ -n $(window_box_of "$second_pid") ]] || fail "no second Vantrel window on sway; it said: $(cat "$vantrel_log")"
    swaymsg "[pid=$second_pid] move position 380 40" >/dev/null
fi
watch_bar "$second_pid"
give_keys_to "$second_pid"
wait_for_bar "$second_pid" "$active" "the second window, which has the keys"
vantrel_pid=$first_pid
inactive_seen() {
    inactive=$(bar_on_screen "$first_pid") && look_different "$inactive" "$active"
}
program_wait_until 3 inactive_seen ||
    fail "the first window's bar still looks active without the keys: $inactive, active $active"
echo "first window without the keys: bar $inactive"
if [[ -n ${VANTREL_SCREENSHOTS:-} ]]; then
    cp "$screen" "$VANTREL_SCREENSHOTS/focus-$desktop.png"
fi

echo "== the keys go back and forth six times; both bars follow within $turn_limit s each time"
has_keys=$second_pid without=$first_pid
for turn in 1 2 3 4 5 6; do
    give_keys_to "$without"
    read -r has_keys without <<<"$without $has_keys"
    wait_for_bar "$without" "$inactive" "the window that lost the keys (turn $turn)" "$turn_limit"
    lost_took=$took
    wait_for_bar "$has_keys" "$active" "the window that gained the keys (turn $turn)" "$turn_limit"
    echo "turn $turn: inactive bar after ${lost_took} s of the losing window's processor time, active after ${took} s of the gaining one's"
done

echo "real focus $desktop: all passed"

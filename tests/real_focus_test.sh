#!/usr/bin/env bash
# Two Vantrel windows side by side, as a user who opened a second one meets them: the window with
# the keys shows an active title bar and the other an inactive one that looks different, and when
# the keys go from one window to the other and back, each bar follows, read from the screen.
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

# The colour of the screenshot's pixel $2 $3, as "red green blue".
pixel_at() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# Where the window of the program $1 lies on the screen, as "left top width height".
if [[ $desktop == metacity ]]; then
    window_box_of() {
        local id
        [[ $1 == "$first_pid" ]] && id=$first_window || id=$second_window
        xwininfo -id "$id" | sed -n 's/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p;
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
bar_of() {
    local left top width height
    read -r left top width height < <(window_box_of "$1") || return 1
    title_height=$((height - 522 - 2))
    title_crop=277x${title_height}+$((left + 1))+$((top + 1))
    take_screenshot "$screen"
    (expect_plain_title_bar "$screen") 2>/dev/null || return 1
    pixel_at "$screen" $((left + 3)) $((top + 1 + title_height / 2))
}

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
        local id
        [[ $1 == "$first_pid" ]] && id=$first_window || id=$second_window
        xdotool windowactivate --sync "$id"
    else
        swaymsg "[pid=$1] focus" >/dev/null
        local focused
        focused=$(swaymsg -t get_tree | jq -r ".. | objects | select(.pid? == $1) | .focused")
        [[ $focused == true ]] || fail "sway did not give the keys to $1: focused is '$focused'"
    fi
}

# Waits until the bar of the program $1 shows the colour $2, within 3 s of that program's own
# processor time: it reads its events once a tick, half a second of that time at start-up pace.
wait_for_bar() {
    local pid=$1 want=$2 seen=""
    bar_shows() {
        seen=$(bar_of "$pid") && [[ $seen == "$want" ]]
    }
    vantrel_pid=$pid
    program_wait_until 3 bar_shows || fail "the bar of $3 shows $seen, expected $want"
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
# The window has the keys now; the program hears of it at its next pass of event processing, a tick
# of its own time away, and by two ticks the bar shows it.
give_keys_to "$first_pid"
vantrel_pid=$first_pid
program_sleep 1
active=$(bar_of "$first_pid") || fail "no title bar on the first window"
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
give_keys_to "$second_pid"
wait_for_bar "$second_pid" "$active" "the second window, which has the keys"
vantrel_pid=$first_pid
inactive_seen() {
    inactive=$(bar_of "$first_pid") && look_different "$inactive" "$active"
}
program_wait_until 3 inactive_seen ||
    fail "the first window's bar still looks active without the keys: $inactive, active $active"
echo "first window without the keys: bar $inactive"
if [[ -n ${VANTREL_SCREENSHOTS:-} ]]; then
    cp "$screen" "$VANTREL_SCREENSHOTS/focus-$desktop.png"
fi

echo "== the keys go back to the first window, and to the second again"
give_keys_to "$first_pid"
wait_for_bar "$first_pid" "$active" "the first window, which has the keys back"
wait_for_bar "$second_pid" "$inactive" "the second window, without the keys"
echo "first window with the keys back: bar $(bar_of "$first_pid"), second $(bar_of "$second_pid")"
give_keys_to "$second_pid"
wait_for_bar "$first_pid" "$inactive" "the first window, without the keys again"
wait_for_bar "$second_pid" "$active" "the second window, which has the keys again"

echo "real focus $desktop: all passed"

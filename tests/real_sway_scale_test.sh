#!/usr/bin/env bash
# The built program natively on sway while the output's scale changes under it, 1 → 1.5 → 2 → 1.25
# → 1.75, as when a user changes the desktop's scale or moves the window to another screen: at each
# scale, once the animation has run a few ticks there, the picture is black and white only and the
# guide bars' sides are each round(scale) pixels wide, as on X11; the program says nothing on the
# way, and the animation runs on after each change.
#
# Fractional scales need Qt 6.5 or later (Debian 13's Qt 6.8), which takes them from the
# compositor (wp_fractional_scale_v1) and draws for them. Qt 6.4 (Debian 12) knows whole scales
# only: at 1.25, 1.5 or 1.75 it draws at 2 and sway shrinks the picture, which no program can keep
# crisp, so there only 1 and 2 are looked at.
#
# sway puts a window whose logical position falls between two of the screen's pixels there, and
# shrinks or stretches every window's picture by a fraction of a pixel when the output's size in
# logical pixels is not a whole number (1600 / 1.5), greying the edges of every line of every
# program. So at each scale the output's mode is one whose logical size is whole, and the window
# is moved to a place that falls on a whole pixel.
#   real_sway_scale_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/wayland_session.sh"

declare -A mode_for=([1]=1600x1400 [1.5]=1500x1350 [2]=1600x1400 [1.25]=1600x1400 [1.75]=1400x1400)

echo "== sway"
start_sway
start_vantrel WAYLAND_DEBUG=1
wait_for_requests '^-> wl_surface@[0-9]+\.attach\(' 1
program_sleep 1
if wayland_messages | grep -qE '^-> wp_fractional_scale_manager_v1@[0-9]+\.get_fractional_scale\('; then
    scales=(1 1.5 2 1.25 1.75)
else
    echo "Qt draws for whole scales only here: 1 and 2"
    scales=(1 2)
fi

# The window's place and height on the screen, in logical pixels: "x y height".
window_rect() {
    swaymsg -t get_tree |
        jq -r ".. | objects | select(.pid? == $vantrel_pid) | \"\(.rect.x) \(.rect.y) \(.rect.height)\""
}

# What the program wrote that is not a Wayland message: Qt's warnings. Two are let pass. Each
# wtype brings a virtual keyboard of its own, whose keymap Qt 6.8 may find none of its formats:
# that one is the test's doing. And Qt 6.8 warns once per change that "the cached device pixel
# ratio value was stale on window update". Qt's event pass reads the compositor's new scale as it
# starts; its Wayland platform then queues the new ratio among the window system's events and asks
# for an update of the window, at once when no frame callback is awaited, as after the program's
# pause none is. Qt sends posted events before the window system's in a pass, so that update comes
# before the new ratio and Qt warns. The toolkit floors, which pause for nothing, always await a
# frame callback then, and do not warn. The picture is right all the same (the next tick makes
# the frames for the new ratio), so the warning is allowed until Qt gives a way round it.
program_words() {
    grep -v '^\[ *[0-9]*\.[0-9]*\]' "$vantrel_log" |
        grep -v -e 'unknown keymap format' -e 'device pixel ratio value was stale' || true
}

for scale in "${scales[@]}"; do
    echo "== scale $scale, while running"
    swaymsg output HEADLESS-1 mode "${mode_for[$scale]}" scale "$scale" >/dev/null ||
        fail "sway would not set the scale $scale"
    # 20 logical pixels is a whole number of the screen's at every scale here.
    swaymsg "[pid=$vantrel_pid] move position 20 20" >/dev/null
    # Runs on for a few ticks at start-up speed, the first of which makes the frames for the scale.
    before=$(wayland_messages | grep -c '^-> wl_surface@[0-9]*\.commit()' || true)
    program_sleep 2
    after=$(wayland_messages | grep -c '^-> wl_surface@[0-9]*\.commit()' || true)
    ((after > before + 2)) || fail "at scale $scale the animation did not run on ($before, then $after pictures)"
    wtype -k slash
    program_sleep 1.2

    read -r x y height <<<"$(window_rect)"
    [[ $x == 20 && $y == 20 ]] || fail "the window is at $x $y, not where it was moved"
    title=$((height - 524))
    shot=$session_dir/scale-$scale.png
    grim "$shot"
    [[ -z ${KEEP_SHOTS:-} ]] || cp "$shot" "$KEEP_SHOTS/sway-scale-$scale.png"
    # The picture's corner: the window's, and on the whole pixel where the picture's corner falls
    # in the window (a border line in, a border line and the title bar down).
    # It shows as far as the border line, round(scale) pixels, on the right and at the bottom.
    line=$(awk -v s="$scale" 'BEGIN { printf "%d", s + 0.5 }')
    left=$(awk -v s="$scale" -v x="$x" 'BEGIN { printf "%d", x * s + int(s + 0.5) }')
    top=$(awk -v s="$scale" -v y="$y" -v t="$title" 'BEGIN { printf "%d", y * s + int((1 + t) * s + 0.5) }')
    picture_width=$(awk -v s="$scale" -v x="$x" -v l="$left" -v b="$line" 'BEGIN { printf "%d", (x + 279) * s - b - l }')
    picture_height=$(awk -v s="$scale" -v y="$y" -v h="$height" -v t="$top" -v b="$line" 'BEGIN { printf "%d", (y + h) * s - b - t }')
    expect_crisp_picture "$shot" "$left" "$top" "$scale" "$picture_width" "$picture_height"
    words=$(program_words)
    [[ -z $words ]] || fail "at scale $scale the program said: $words"
    wtype -k plus
done

wtype -k Escape
expect_exit 0
echo "real sway scale: all passed"

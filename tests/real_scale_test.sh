#!/usr/bin/env bash
# The program on a screen scaled as desktops set it between 1x and 2x, Qt taking the scale from
# QT_SCALE_FACTOR as it would from Xft.dpi: once the animation runs, the picture is black and
# white only, and the guide bars' six sides (frame columns 59, 85, 187 and 214, rows 173 and 487)
# are each as wide as a line of the frame drawn at that scale, round(scale) pixels.
#   real_scale_test.sh <vantrel binary> [scale...]     (1.5 unless given)
# KEEP_SHOTS=<folder> keeps the screenshots there, as scale-<scale>.png.
VANTREL=$1
shift
scales=("${@:-1.5}")
source "$(dirname "$0")/x_session.sh"
x_screen=1600x1400 # room for the window at twice its size

for scale in "${scales[@]}"; do
    echo "== scale $scale"
    export QT_SCALE_FACTOR=$scale
    start_x_server
    "$VANTREL" 2>"$vantrel_log" &
    vantrel_pid=$!
    started+=("$vantrel_pid")
    wait_until 10 vantrel_window_found ||
        fail "no Vantrel window appeared; it said: $(tr '\n' ' ' <"$vantrel_log")"
    wait_until 5 vantrel_window_viewable || fail "the Vantrel window was never mapped"
    # The frames are drawn for the screen while the program starts; by 1.2 s of its own processor
    # time the animation has run a few ticks on them.
    program_sleep 1.2
    xdotool windowfocus --sync "$window" key slash
    program_sleep 1.2

    shot=$session_dir/scale-$scale.png
    import -window "$window" "png:$shot"
    [[ -z ${KEEP_SHOTS:-} ]] || cp "$shot" "$KEEP_SHOTS/"
    height=$(identify -format '%h' "$shot")
    # The picture's top-left corner: a border line in from the left, and its 522 rows and a border
    # line up from the bottom.
    left=$(awk -v s="$scale" 'BEGIN { printf "%d", s + 0.5 }')
    top=$(awk -v s="$scale" -v h="$height" 'BEGIN { printf "%d", h - s * 523 + 0.5 }')
    expect_crisp_picture "$shot" "$left" "$top" "$scale"

    xdotool key Escape
    expect_exit 0
    stop_x_session
done
echo "real scale: all passed"

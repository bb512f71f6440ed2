#!/usr/bin/env bash
# The program on a screen scaled as desktops set it between 1x and 2x, Qt taking the scale from
# QT_SCALE_FACTOR as it would from Xft.dpi: once the animation runs, the picture is black and
# white only, and the guide bars' six sides (frame columns 59, 85, 187 and 214, rows 173 and 487)
# are each as wide as a line of the frame drawn at that scale, round(scale) pixels.
# Under a window manager (--window-manager, metacity unless named) the window is the size the
# window manager gives it, which need not be the size Qt asked for: the border must still be
# round(scale) pixels on every side.
#   real_scale_test.sh <vantrel binary> [--window-manager [name]] [scale...]     (1.5 unless given)
# KEEP_SHOTS=<folder> keeps the screenshots there, as scale-<scale>.png.
VANTREL=$1
shift
manager=()
if [[ ${1:-} == --window-manager ]]; then
    manager=(--window-manager)
    shift
    [[ ${1:-} =~ ^[a-z] ]] && manager+=("$1") && shift
fi
scales=("${@:-1.5}")
source "$(dirname "$0")/x_session.sh"
x_screen=1600x1400 # room for the window at twice its size

for scale in "${scales[@]}"; do
    echo "== scale $scale${manager:+ under ${manager[1]:-metacity}}"
    export QT_SCALE_FACTOR=$scale
    start_x_server "${manager[@]}"
    "$VANTREL" 2>"$vantrel_log" &
    vantrel_pid=$!
    started+=("$vantrel_pid")
    wait_until 10 vantrel_window_found ||
        fail "no Vantrel window appeared; it said: $(tr '\n' ' ' <"$vantrel_log")"
    wait_until 5 vantrel_window_viewable || fail "the Vantrel window was never mapped"
    if [[ -n $window_manager ]]; then
        wait_until 5 vantrel_window_managed ||
            fail "$window_manager_name does not manage the Vantrel window; it said: $(said "$window_manager_log")"
    fi
    # The frames are drawn for the screen while the program starts; by 1.2 s of its own processor
    # time the animation has run a few ticks on them.
    program_sleep 1.2
    xdotool windowfocus --sync "$window" key slash
    program_sleep 1.2

    shot=$session_dir/scale-$scale.png
    import -window "$window" "png:$shot"
    [[ -z ${KEEP_SHOTS:-} ]] || cp "$shot" "$KEEP_SHOTS/"
    read -r width height < <(identify -format '%w %h\n' "$shot")
    echo "scale $scale: window $width x $height pixels"
    # The border line: round(scale) pixels of one colour on every side, the window's edge outside
    # it, and inside it the title bar's colour or the picture's white, crossed on each side.
    line=$(awk -v s="$scale" 'BEGIN { printf "%d", s + 0.5 }')
    border=$(convert "$shot" -crop 1x1+0+0 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
    middle_x=$((width / 2)) middle_y=$((height / 2))
    for crossing in "left 0 $middle_y 1 0" "right $((width - 1)) $middle_y -1 0" \
        "top $middle_x 0 0 1" "bottom $middle_x $((height - 1)) 0 -1"; do
        read -r side x y dx dy <<<"$crossing"
        seen=""
        for step in $(seq 0 "$line"); do
            seen+=" $(convert "$shot" -crop "1x1+$((x + step * dx))+$((y + step * dy))" -depth 8 txt:- |
                grep -o '#[0-9A-F]\{6\}')"
        done
        expected="$(printf " $border%.0s" $(seq "$line")) "
        [[ $seen == "$expected"* && $seen != *" $border" ]] ||
            fail "at scale $scale the $side border is$seen from the edge, expected $line of $border"
    done
    echo "scale $scale: border $line pixels of $border on every side"

    # The picture's top-left corner: where Qt puts the client area's corner, a border line and the
    # title bar's height in, on the nearest pixel; it shows as far as the border line.
    title_height=$(awk -v s="$scale" -v h="$height" 'BEGIN { printf "%d", h / s + 0.5 - 524 }')
    left=$line
    top=$(awk -v s="$scale" -v t="$title_height" 'BEGIN { printf "%d", (1 + t) * s + 0.5 }')
    picture_width=$((width - 2 * line))
    picture_height=$((height - line - top))

    expect_crisp_picture "$shot" "$left" "$top" "$scale" "$picture_width" "$picture_height"

    xdotool key Escape
    expect_exit 0
    stop_x_session
done
echo "real scale: all passed"

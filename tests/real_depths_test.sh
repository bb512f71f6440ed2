#!/usr/bin/env bash
# The program on X servers of other depths than the usual 24 bits a pixel. At 16 and 30 bits it
# shows exactly its frames, whichever way it moves. At 8 bits (256 colours) Qt has no pixel format
# to paint the window in: the program stays up all the same, quiet after Qt's first complaint,
# and ESC and a double-click still end it.
#   real_depths_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/x_session.sh"

for x_depth in 16 30; do
    echo "== $x_depth bits a pixel"
    start_x_server --window-manager
    start_vantrel
    xdotool windowfocus --sync "$window"
    # Stopped where it is, then a frame forward, back, back: each must be on screen exactly.
    xdotool key slash
    frame=$(settled_frame)
    [[ $frame != "?" ]] || fail "at $x_depth bits the window shows no one frame"
    for step in 1 -1 -1; do
        if ((step > 0)); then xdotool key asterisk; else xdotool key slash; fi
        frame=$(((frame + step + 24) % 24))
        wait_for_frame "$frame"
    done
    # Full speed forward, then stopped: whatever frame it stops on is whole.
    xdotool mousemove --window "$window" $(picture_point 2 2) key plus
    program_sleep 0.5
    xdotool key slash
    [[ $(settled_frame) != "?" ]] || fail "at $x_depth bits, after running, no one frame is shown"
    xdotool key Escape
    expect_exit 0
    stop_x_session
done

x_depth=8
# Qt's warnings so far, in lines.
warnings() {
    grep -vc 'XDG_RUNTIME_DIR' "$vantrel_log" || true
}

echo "== 8 bits a pixel: ESC"
start_x_server --window-manager
start_vantrel
xdotool windowfocus --sync "$window"
# At full speed, thousands of ticks a second; the program must neither die nor say so each time.
# Focus and the pointer are handled, and whatever Qt repaints for them tried, within the first
# ticks; after them, thousands of ticks must add nothing.
xdotool mousemove --window "$window" $(picture_point 2 2)
program_sleep 1
said_before=$(warnings)
program_sleep 2
running "$vantrel_pid" || fail "at 8 bits the program died: $(tail -n 8 "$vantrel_log" | tr '\n' ' ')"
[[ $(warnings) -eq $said_before ]] ||
    fail "at 8 bits every tick adds warnings: $said_before lines, then $(warnings)"
xdotool key Escape
expect_exit 0
stop_x_session

echo "== 8 bits a pixel: double-click"
start_x_server --window-manager
start_vantrel
xdotool mousemove --window "$window" $(picture_point 100 100) click --repeat 2 --delay 80 1
expect_exit 0
echo "real depths: all passed"

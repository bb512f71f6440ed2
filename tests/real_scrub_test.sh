#!/usr/bin/env bash
# Scrub mode with a quick hand: the pointer goes down and, before the next tick, back up a little.
# Each motion asks for a step, down forward and up back, and of two in one pause the last one
# decides, so the animation must move one frame back, however far down the hand went first.
#   real_scrub_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/x_session.sh"
start_x_server --window-manager
start_vantrel
xdotool windowfocus --sync "$window"

# At 100, 40 over the picture k is about 600: a tick well under a millisecond (runs_fast).
# The frame the animation has stopped on: no new picture for half a second of the program's time,
# many ticks in scrub mode (about 40 ms each).
stopped_frame() {
    local before
    for _ in $(seq 20); do
        before=$(frames_count)
        program_sleep 0.5
        if (($(frames_count) == before)) && [[ $(shown_frame) != "?" ]]; then
            shown_frame
            return 0
        fi
    done
    fail "the animation did not stop in scrub mode; it showed $(frames_after "$before")"
}

x=100 y=40
xdotool mousemove --window "$window" "$x" "$y"
program_wait_until 2 runs_fast || fail "the pointer over the picture did not set a fast pace"
xdotool click 1 # scrub mode on
y=$((y + 10))
xdotool mousemove --window "$window" "$x" "$y" # a step, and the animation stops
frame=$(stopped_frame)

# One trial: 60 pixels down, then 20 up, sent together. --sync waits until the X server has
# moved the pointer, so it has taken in the first motion before the second comes: the server
# merges motions it has not yet taken in, and that is not the program's to prevent. A pause in
# scrub mode lasts about 40 ms (80,000 counts; a busy machine only stretches it), and the two
# motions come within a few milliseconds, so most trials put both in one pause. Then the program
# must step one frame back. Had it merged them, it would see only the net motion, 40 down, and
# step forward. A trial can also straddle the end of a pause: the first motion's step forward is
# made on one tick, the second's step back on the next, and the animation settles where it was,
# merged or not (stopped_frame looks past the one tick in between). That outcome says nothing
# either way, and the trial is made again; the first that shows anything else decides. Eight trials all straddling is next to impossible; every
# trial ends 40 pixels lower, well inside the window.
for trial in $(seq 8); do
    xdotool mousemove --window "$window" --sync "$x" $((y + 60)) \
        mousemove --window "$window" "$x" $((y + 40))
    y=$((y + 40))
    settled=$(stopped_frame)
    case $(((settled - frame + 24) % 24)) in
    23)
        echo "real scrub: one frame back, from $frame to $settled, on trial $trial"
        echo "real scrub: all passed"
        exit 0
        ;;
    0) echo "trial $trial straddled two pauses: frame $settled, where it was" ;;
    1) fail "down and back up in one pause stepped forward, from $frame to $settled" ;;
    *) fail "down and back up in one pause went from frame $frame to $settled" ;;
    esac
done
fail "all eight trials straddled two pauses"

#!/usr/bin/env bash
# The built program started where no window can open, whatever the reason: each time one line
# that says it could not open its window (and on which display), at most one more from the
# system's own libraries, and status 1; never Qt's abort (134) with its advice to reinstall.
#   no_display_test.sh <vantrel binary>
set -uo pipefail
VANTREL=$1
runtime=$(mktemp -d) # an XDG_RUNTIME_DIR of the test's own
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"

# A display number no X server here answers on: no socket and no lock file for it.
dead=77
while [[ -e /tmp/.X11-unix/X$dead || -e /tmp/.X$dead-lock ]]; do dead=$((dead + 1)); done

# A socket left behind by a compositor that is gone: bound once, and no one listening.
stale=$runtime/stale
mkdir "$stale"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$stale/wayland-0"
# And one where something listens, as a compositor of the same user would: with no display named
# the program does not open its window there (it would wait for an answer that never comes).
live=$runtime/live
mkdir "$live"
python3 -c 'import socket, sys, time
listening = socket.socket(socket.AF_UNIX)
listening.bind(sys.argv[1])
listening.listen()
time.sleep(600)' "$live/wayland-0" &
listener=$!
trap 'kill "$listener"; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do [[ -S $live/wayland-0 ]] && break; sleep 0.05; done
[[ -S $live/wayland-0 ]] || { echo "FAIL: no one listens on $live/wayland-0" >&2; exit 1; }

# name | environment
cases=(
    "nothing set, as over a plain ssh login|"
    "a runtime folder with no compositor's socket in it|XDG_RUNTIME_DIR=$runtime"
    "DISPLAY naming an X server that is not there|DISPLAY=:$dead"
    "WAYLAND_DISPLAY naming a socket that does not exist|XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-77"
    "no variables, and a stale wayland-0 in the runtime folder|XDG_RUNTIME_DIR=$stale"
    "no variables, and a live wayland-0 in the runtime folder|XDG_RUNTIME_DIR=$live"
    "Qt's X11 platform asked for, and it cannot connect|QT_QPA_PLATFORM=xcb DISPLAY=:$dead"
    "Qt's Wayland platform asked for, and it cannot connect|QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-77"
)

failed=0
for case in "${cases[@]}"; do
    name=${case%%|*}
    read -ra environment <<<"${case#*|}"
    # A program that opened a window after all, or waits for a display, is ended after 30 s: status
    # 124.
    said=$(env -i PATH=/usr/bin:/bin HOME=/nonexistent "${environment[@]}" timeout 30 "$VANTREL" 2>&1 >/dev/null)
    status=$?
    lines=$(grep -c '' <<<"$said")
    echo "$name: status $status, $lines line(s): $(tr '\n' '|' <<<"$said")"
    problem=""
    [[ $status -eq 1 ]] || problem="exit status $status, expected 1"
    [[ -z $problem && $lines -le 2 ]] || problem=${problem:-"$lines lines on stderr, expected at most 2"}
    [[ -n $problem ]] || grep -q '^vantrel: could not open its window' <<<"$said" ||
        problem="no line saying the window could not open"
    if [[ -n $problem ]]; then
        echo "FAIL: $name: $problem" >&2
        failed=1
    fi
done
((failed == 0)) && echo "no display: all passed"
exit "$failed"

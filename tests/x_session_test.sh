#!/usr/bin/env bash
# The X session the real-window tests stand on: a server that keeps its clients, a window manager
# that really runs, a loud failure when it cannot, and nothing left running afterwards.
#   x_session_test.sh <vantrel binary>
VANTREL=$1
source "$(dirname "$0")/x_session.sh"

echo "== the server does not reset when its last client leaves"
# A reset wipes the root window's properties and drops every client connecting meanwhile, which is
# how the window manager and the program once failed to open the display.
start_x_server
xprop -root -f _VANTREL_PROBE 8s -set _VANTREL_PROBE kept
xprop -root _VANTREL_PROBE | grep -q '"kept"' || fail "the server reset after its last client left"
server=$x_server
display=$DISPLAY
stop_x_session
running "$server" && fail "Xvfb still runs after the session stopped"
xdpyinfo -display "$display" >/dev/null 2>&1 && fail "$display still answers after the session stopped"

for manager in metacity openbox icewm; do
    echo "== $manager manages the window"
    start_x_server --window-manager "$manager"
    start_vantrel
    xprop -id "$window" WM_STATE | grep -q 'window state: Normal' || fail "the window is not managed"
    running "$window_manager" || fail "$manager is not running"
    stop_x_session
done

echo "== no window manager to be had"
# Every command but metacity, as if it were not installed.
tools=$session_dir/bin
mkdir "$tools"
for tool in /usr/bin/*; do
    [[ ${tool##*/} == metacity ]] || ln -s "$tool" "$tools/"
done
status=0
output=$(PATH=$tools bash -c 'VANTREL=$1; source "$2"; start_x_server --window-manager; echo started' \
    bash "$VANTREL" "$(dirname "$0")/x_session.sh" 2>&1) || status=$?
[[ $status -ne 0 ]] || fail "the session started without its window manager: $output"
[[ $output != *started* ]] || fail "the session carried on without its window manager: $output"
grep -q 'FAIL: metacity did not take over .*metacity: .*not found' <<<"$output" ||
    fail "the failure does not say what went wrong: $output"
[[ $(grep -c 'attempt' <<<"$output") -eq 2 ]] || fail "not tried exactly twice: $output"
echo "== a window manager the session does not know"
status=0
output=$(bash -c 'VANTREL=$1; source "$2"; start_x_server --window-manager twm; echo started' \
    bash "$VANTREL" "$(dirname "$0")/x_session.sh" 2>&1) || status=$?
[[ $status -ne 0 && $output != *started* ]] || fail "the session started with an unknown window manager: $output"
grep -q "FAIL: no window manager called 'twm'" <<<"$output" || fail "the failure does not say why: $output"
echo "x session: all passed"

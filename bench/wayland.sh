#!/usr/bin/env bash
# The tick with no pause and the memory natively on Wayland, under headless sway, beside the floor
# the toolkit sets there; bench/run.sh runs it and prints its figures beside the X11 ones. First a check that
# the frames the program puts on screen at that pace are each the next one: tick_bench runs with
# WAYLAND_DEBUG=1 and its commits are followed from frame 0 (tests/follow_frames.py). The timed
# runs, without the log, take turns with the toolkit floor.
#   bench/wayland.sh <bench build folder> <runs>
# Prints name=value lines: checked_ticks, pictures (commits that changed the picture), frames (the
# last few followed), and for each timed run, in lists: tick_us and toolkit_tick_us (its median
# tick), ticks_per_s and toolkit_ticks_per_s, rss_kb and toolkit_rss_kb (resident memory).
build=$(cd "${1:?usage: bench/wayland.sh <build folder> <runs>}" && pwd)
runs=${2:?usage: bench/wayland.sh <build folder> <runs>}
programs=$build/bench
VANTREL=$build/vantrel
source "$(dirname "$0")/../tests/wayland_session.sh"

# Runs `$@` (a benchmark program and its arguments, after any NAME=VALUE for its environment) on
# sway until it ends, and prints what it printed.
run_on_sway() {
    start_vantrel "$@" >"$session_dir/out"
    expect_exit 0 600
    cat "$session_dir/out"
}

learn_frame_changes
start_sway

checked=2000
run_on_sway WAYLAND_DEBUG=1 -- "$programs/tick_bench" "$checked" >/dev/null
seen=$(frames_go 1+) || fail "$seen"
echo "checked_ticks=$checked"
echo "pictures=$(frames_shown)"
read -ra frames <<<"$seen"
echo "frames=${frames[*]: -24}"

tick=()
toolkit=()
ticks_per_s=()
toolkit_ticks_per_s=()
for _ in $(seq $((2 * runs + 1))); do
    out=$(run_on_sway -- "$programs/toolkit_tick" 10000)
    toolkit+=("$(sed -n 's/^median_us=//p' <<<"$out")")
    toolkit_ticks_per_s+=("$(sed -n 's/^ticks_per_s=//p' <<<"$out")")
    out=$(run_on_sway -- "$programs/tick_bench" 10000)
    tick+=("$(sed -n 's/^median_us=//p' <<<"$out")")
    ticks_per_s+=("$(sed -n 's/^ticks_per_s=//p' <<<"$out")")
done
# Resident memory natively on sway: the program's and the toolkit floor's, run in turns, each
# taken a second after its window is on screen.
window_on_sway() {
    swaymsg -t get_tree | jq -e ".. | objects | select(.pid? == $vantrel_pid and .visible == true)" \
        >/dev/null
}
rss_on_sway() {
    start_vantrel "$@"
    wait_until 10 window_on_sway || fail "no window on sway from $*: $(tail -c 1000 "$vantrel_log")"
    sleep 1
    awk '/^VmRSS:/ { print $2 }' "/proc/$vantrel_pid/status"
    kill "$vantrel_pid"
    wait "$vantrel_pid" || true
    forget "$vantrel_pid"
}
rss=()
toolkit_rss=()
for _ in $(seq "$runs"); do
    rss+=("$(rss_on_sway)")
    toolkit_rss+=("$(rss_on_sway -- "$programs/toolkit_floor")")
done

echo "tick_us=${tick[*]}"
echo "toolkit_tick_us=${toolkit[*]}"
echo "ticks_per_s=${ticks_per_s[*]}"
echo "toolkit_ticks_per_s=${toolkit_ticks_per_s[*]}"
echo "rss_kb=${rss[*]}"
echo "toolkit_rss_kb=${toolkit_rss[*]}"

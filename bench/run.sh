#!/usr/bin/env bash
# Runs every benchmark side by side on this machine and prints one line per figure:
#   name: value unit
#   name: value unit (peer: value unit, ratio: x)       where a peer program is measured too
# Each figure is the median of several runs (VANTREL_BENCH_RUNS, 5 unless set), except
# rss_growth_mb, which is one run of 1,000,000 ticks. Lines starting with # describe the machine.
#   bench/run.sh <build folder configured with -DVANTREL_BENCH=ON>
# The window benchmarks run in an Xvfb server of the harness's (harness/), which this script starts
# itself round the whole run, and natively on Wayland under a headless sway of their own
# (bench/wayland.py); nothing else is touched. Start-up and memory are measured at a screen scale of 1 and of
# 1.5 (QT_SCALE_FACTOR, as a desktop set to 150 % gives Qt through Xft.dpi).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

build=$(cd "${1:?usage: bench/run.sh <build folder>}" && pwd)
# Room for the window at 1.5.
if [[ -z ${VANTREL_BENCH_SESSION:-} ]]; then
    exec env PYTHONPATH="$repo" VANTREL_BENCH_SESSION=1 /usr/bin/python3 -m harness x11 1600x1400 -- "$0" "$@"
fi
runs=${VANTREL_BENCH_RUNS:-5}
programs=$build/bench
frames=$build/frames
vantrel=$build/vantrel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "bench: $*" >&2
    exit 1
}

# Runs a benchmark program, keeping what it says on standard error for when it fails.
run() {
    "$@" 2>>"$work/log" || fail "'$*' failed: $(tail -n 5 "$work/log")"
}

# The value of name=value in the text of $2.
field() {
    sed -n "s/^$1=//p" <<<"$2"
}

median() {
    printf '%s\n' "$@" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The values rounded, smallest first.
listed() {
    printf '%s\n' "$@" | sort -g | awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

for program in count_bench tick_bench screen_check x11_floor toolkit_tick x11_watch toolkit_floor; do
    [[ -x $programs/$program ]] || fail "$programs/$program is missing: build with -DVANTREL_BENCH=ON"
done
for tool in Xvfb display animate; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps"
done

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
read -r load_before _ </proc/loadavg
started_at=$(date +%s)
echo "# $(nproc) cores, $(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
# shellcheck disable=SC2016,SC1091 # dpkg-query's own field; the machine's own release file
echo "# $(. /etc/os-release && echo "$PRETTY_NAME"), Qt $(dpkg-query -W -f '${Version}\n' 'libqt6core6*' 2>/dev/null | grep . | head -n 1)"

# 1. One count of the pause, on its own and with the other core busy.
run "$programs/count_bench" --sweeps "$runs"
run "$programs/count_bench" --sweeps "$runs" --loaded

# 2. A tick with no pause, the least X11 can do in the same loop, and the least Qt Widgets can, run
# in turns. First a check
# that the tick timed here still leaves exactly its frame on screen, whichever way it moves.
out=$(run "$programs/screen_check" 2000)
echo "# screen check: $(field checked "$out") ticks, each showed its frame; moves $(field moves "$out")"
# Each run settles at one of two rates, the program's and the floor's alike: whether the X server
# runs on the same core as the program or on the other one, where every round trip has to wake an
# idle core first (on a 2-core virtual machine, 14 against 66 us for the floor). Twice the runs,
# and every run is listed.
tick=()
floor=()
toolkit_tick=()
ticks_per_s=()
toolkit_ticks_per_s=()
for _ in $(seq $((2 * runs + 1))); do
    out=$(run "$programs/x11_floor" 10000)
    floor+=("$(field median_us "$out")")
    out=$(run "$programs/toolkit_tick" 10000)
    toolkit_tick+=("$(field median_us "$out")")
    toolkit_ticks_per_s+=("$(field ticks_per_s "$out")")
    out=$(run "$programs/tick_bench" 10000)
    tick+=("$(field median_us "$out")")
    ticks_per_s+=("$(field ticks_per_s "$out")")
done
tick_us=$(median "${tick[@]}")
floor_us=$(median "${floor[@]}")
printf 'tick_overhead_us: %.1f us (peer: %.1f us, ratio: %s)\n' "$tick_us" "$floor_us" \
    "$(ratio "$tick_us" "$floor_us")"
printf 'x11_floor_us: %.1f us\n' "$floor_us"
toolkit_tick_us=$(median "${toolkit_tick[@]}")
printf 'toolkit_tick_us: %.1f us (tick_overhead_us / toolkit_tick_us: %s)\n' "$toolkit_tick_us" \
    "$(ratio "$tick_us" "$toolkit_tick_us")"
echo "# tick runs: $(listed "${tick[@]}") us; floor runs: $(listed "${floor[@]}") us;" \
    "toolkit floor runs: $(listed "${toolkit_tick[@]}") us"

# 3. From exec to frame 0 on screen, beside the least Qt Widgets program that shows the same frame
# (the floor the toolkit sets) and ImageMagick's display showing the same file, run in turns. The
# frame can come and go before a screenshot sees it (x11_watch then says 3): such a run is taken
# again.
watch_startup() {
    local out status
    for _ in 1 2 3; do
        status=0
        out=$("$programs/x11_watch" startup "$@" 2>>"$work/log") || status=$?
        if [[ $status -eq 0 ]]; then
            echo "$out"
            return
        fi
        [[ $status -eq 3 ]] || break
    done
    fail "x11_watch startup $* failed: $(tail -n 5 "$work/log")"
}
startup=()
startup_toolkit=()
startup_peer=()
rss=()
rss_toolkit=()
rss_peer=()
for _ in $(seq "$runs"); do
    out=$(watch_startup "$frames/frame00.bmp" "$frames/frame01.bmp" "$vantrel")
    startup+=("$(field startup_ms "$out")")
    rss+=("$(field rss_kb "$out")")
    out=$(watch_startup "$frames/frame00.bmp" - "$programs/toolkit_floor")
    startup_toolkit+=("$(field startup_ms "$out")")
    rss_toolkit+=("$(field rss_kb "$out")")
    out=$(watch_startup "$frames/frame00.bmp" - display "$frames/frame00.bmp")
    startup_peer+=("$(field startup_ms "$out")")
    rss_peer+=("$(field rss_kb "$out")")
done
startup_ms=$(median "${startup[@]}")
startup_toolkit_ms=$(median "${startup_toolkit[@]}")
startup_peer_ms=$(median "${startup_peer[@]}")
printf 'startup_ms: %.1f ms (peer: %.1f ms, ratio: %s)\n' "$startup_ms" "$startup_peer_ms" \
    "$(ratio "$startup_ms" "$startup_peer_ms")"
printf 'toolkit_startup_ms: %.1f ms (startup_ms / toolkit_startup_ms: %s)\n' "$startup_toolkit_ms" \
    "$(ratio "$startup_ms" "$startup_toolkit_ms")"
echo "# start-up runs: $(listed "${startup[@]}") ms; toolkit floor: $(listed "${startup_toolkit[@]}") ms"

# 4. Memory after start, and what a million ticks with no pause add to it.
megabytes() {
    awk -v kb="$(median "$@")" 'BEGIN { print kb / 1024 }'
}
difference() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'
}
rss_mb=$(megabytes "${rss[@]}")
rss_toolkit_mb=$(megabytes "${rss_toolkit[@]}")
rss_peer_mb=$(megabytes "${rss_peer[@]}")
printf 'rss_mb: %.1f MB (peer: %.1f MB, ratio: %s)\n' "$rss_mb" "$rss_peer_mb" \
    "$(ratio "$rss_mb" "$rss_peer_mb")"
printf 'toolkit_rss_mb: %.1f MB (rss_mb - toolkit_rss_mb: %s MB)\n' "$rss_toolkit_mb" \
    "$(difference "$rss_mb" "$rss_toolkit_mb")"

# 4b. Start-up and memory on a screen of scale 1.5, beside the toolkit floor at the same scale, run
# in turns. Both show frame 0 stretched by Qt first, which is what is watched for; Vantrel then
# draws the frames for the screen, which the memory, taken a moment later, includes.
scaled=1.5
startup_scaled=()
startup_toolkit_scaled=()
rss_scaled=()
rss_toolkit_scaled=()
for _ in $(seq "$runs"); do
    out=$(QT_SCALE_FACTOR=$scaled watch_startup --scale $scaled "$frames/frame00.bmp" - "$vantrel")
    startup_scaled+=("$(field startup_ms "$out")")
    rss_scaled+=("$(field rss_kb "$out")")
    out=$(QT_SCALE_FACTOR=$scaled watch_startup --scale $scaled "$frames/frame00.bmp" - \
        "$programs/toolkit_floor")
    startup_toolkit_scaled+=("$(field startup_ms "$out")")
    rss_toolkit_scaled+=("$(field rss_kb "$out")")
done
startup_scaled_ms=$(median "${startup_scaled[@]}")
startup_toolkit_scaled_ms=$(median "${startup_toolkit_scaled[@]}")
printf 'startup_ms_at_%s: %.1f ms\n' $scaled "$startup_scaled_ms"
printf 'toolkit_startup_ms_at_%s: %.1f ms (startup_ms_at_%s / toolkit_startup_ms_at_%s: %s)\n' \
    $scaled "$startup_toolkit_scaled_ms" $scaled $scaled \
    "$(ratio "$startup_scaled_ms" "$startup_toolkit_scaled_ms")"
echo "# start-up runs at $scaled: $(listed "${startup_scaled[@]}") ms;" \
    "toolkit floor: $(listed "${startup_toolkit_scaled[@]}") ms"
rss_scaled_mb=$(megabytes "${rss_scaled[@]}")
rss_toolkit_scaled_mb=$(megabytes "${rss_toolkit_scaled[@]}")
printf 'rss_mb_at_%s: %.1f MB\n' $scaled "$rss_scaled_mb"
printf 'toolkit_rss_mb_at_%s: %.1f MB (rss_mb_at_%s - toolkit_rss_mb_at_%s: %s MB)\n' $scaled \
    "$rss_toolkit_scaled_mb" $scaled $scaled "$(difference "$rss_scaled_mb" "$rss_toolkit_scaled_mb")"

out=$(run "$programs/tick_bench" 1000000)
printf 'rss_growth_mb: %.2f MB\n' \
    "$(awk -v a="$(field rss_start_kb "$out")" -v b="$(field rss_end_kb "$out")" 'BEGIN { print (b - a) / 1024 }')"

# 5. ImageMagick's animate looping the same 24 files as fast as it will, its frames counted from
# the X server's damage reports on its window, beside the program's ticks per second with no pause.
animate_fps=()
for _ in $(seq "$runs"); do
    out=$(run "$programs/x11_watch" frames 1 3 animate -delay 0 "$frames"/frame??.bmp)
    animate_fps+=("$(field frames_per_s "$out")")
done
fps=$(median "${animate_fps[@]}")
tps=$(median "${ticks_per_s[@]}")
printf 'peer_animate_fps: %.1f fps\n' "$fps"
printf 'ticks_per_s: %.0f /s (peer: %.1f /s, ratio: %s)\n' "$tps" "$fps" "$(ratio "$tps" "$fps")"
toolkit_tps=$(median "${toolkit_ticks_per_s[@]}")
printf 'toolkit_ticks_per_s: %.0f /s (ticks_per_s / toolkit_ticks_per_s: %s)\n' "$toolkit_tps" \
    "$(ratio "$tps" "$toolkit_tps")"

# 6. The tick with no pause and the memory natively on Wayland, under headless sway, beside the
# toolkit's floor there, run in turns; first a check that every picture the program commits at that pace is the
# next frame (bench/wayland.py).
out=$(PYTHONPATH=$repo /usr/bin/python3 "$repo/bench/wayland.py" "$build" "$runs" 2>>"$work/log") ||
    fail "bench/wayland.py failed: $(tail -n 5 "$work/log")"
echo "# wayland check: $(field checked_ticks "$out") ticks with no pause under sway;" \
    "$(field pictures "$out") pictures committed, each the next frame: … $(field frames "$out")"
read -ra wayland_tick <<<"$(field tick_us "$out")"
read -ra wayland_toolkit_tick <<<"$(field toolkit_tick_us "$out")"
read -ra wayland_ticks_per_s <<<"$(field ticks_per_s "$out")"
read -ra wayland_toolkit_ticks_per_s <<<"$(field toolkit_ticks_per_s "$out")"
wayland_tick_us=$(median "${wayland_tick[@]}")
wayland_toolkit_tick_us=$(median "${wayland_toolkit_tick[@]}")
wayland_tps=$(median "${wayland_ticks_per_s[@]}")
printf 'wayland_tick_us: %.1f us (wayland_toolkit_tick_us: %.1f us, ratio: %s)\n' "$wayland_tick_us" \
    "$wayland_toolkit_tick_us" "$(ratio "$wayland_tick_us" "$wayland_toolkit_tick_us")"
wayland_toolkit_tps=$(median "${wayland_toolkit_ticks_per_s[@]}")
printf 'wayland_ticks_per_s: %.0f /s (wayland_toolkit_ticks_per_s: %.0f /s, ratio: %s)\n' \
    "$wayland_tps" "$wayland_toolkit_tps" "$(ratio "$wayland_tps" "$wayland_toolkit_tps")"
read -ra wayland_rss <<<"$(field rss_kb "$out")"
read -ra wayland_toolkit_rss <<<"$(field toolkit_rss_kb "$out")"
wayland_rss_mb=$(megabytes "${wayland_rss[@]}")
wayland_toolkit_rss_mb=$(megabytes "${wayland_toolkit_rss[@]}")
printf 'wayland_rss_mb: %.1f MB (wayland_toolkit_rss_mb: %.1f MB, difference: %s MB; rss_mb on X11: %.1f MB)\n' \
    "$wayland_rss_mb" "$wayland_toolkit_rss_mb" "$(difference "$wayland_rss_mb" "$wayland_toolkit_rss_mb")" \
    "$rss_mb"
echo "# wayland tick runs: $(listed "${wayland_tick[@]}") us; toolkit floor runs:" \
    "$(listed "${wayland_toolkit_tick[@]}") us; ticks a second: $(listed "${wayland_ticks_per_s[@]}");" \
    "toolkit floor: $(listed "${wayland_toolkit_ticks_per_s[@]}")"

# 7. The same tick and memory under the Wayland desktops people run, GNOME Shell and KWin, where
# they are installed (scripts/install-deps installs them on Debian 13), beside sway's.
for desktop in gnome kwin; do
    command -v "$([[ $desktop == gnome ]] && echo gnome-shell || echo kwin_wayland)" >/dev/null || {
        echo "# $desktop: not installed here"
        continue
    }
    out=$(PYTHONPATH=$repo /usr/bin/python3 "$repo/bench/wayland.py" "$build" "$runs" "$desktop" \
        2>>"$work/log") || fail "bench/wayland.py $desktop failed: $(tail -n 5 "$work/log")"
    read -ra desktop_tick <<<"$(field tick_us "$out")"
    read -ra desktop_rss <<<"$(field rss_kb "$out")"
    printf '%s_tick_us: %.1f us (wayland_tick_us under sway: %.1f us, ratio: %s)\n' "$desktop" \
        "$(median "${desktop_tick[@]}")" "$wayland_tick_us" \
        "$(ratio "$(median "${desktop_tick[@]}")" "$wayland_tick_us")"
    printf '%s_rss_mb: %.1f MB (wayland_rss_mb under sway: %.1f MB)\n' "$desktop" \
        "$(megabytes "${desktop_rss[@]}")" "$wayland_rss_mb"
    echo "# $desktop: $(field pictures "$out") pictures committed, each the next frame;" \
        "tick runs: $(listed "${desktop_tick[@]}") us"
done

read -r load_after _ </proc/loadavg
echo "# $(($(date +%s) - started_at)) s; load average $load_before before, $load_after after"

# What every test that runs the built program under a real display server shares, whether an X
# server (x_session.sh) or a Wayland compositor (wayland_session.sh): a folder of its own, the
# processes it started, stopped on exit newest first and waited for until they have ended (and
# nothing else touched), waiting for a condition, the program's exit, and the frames as the build
# drew them. Sourced by those two, not by tests.
#   VANTREL  the built binary; learn_frames reads the frame pictures the build left beside it

set -euo pipefail

session_dir=$(mktemp -d)
started=()      # every process started here and not yet stopped, oldest first
started_pid=""  # the one started last
vantrel_pid=""
vantrel_log=$session_dir/vantrel.log

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts `$@` in the background with its output in $session_dir/<name>.log.
start_logged() {
    "$@" >"$session_dir/${1##*/}.log" 2>&1 &
    started_pid=$!
    started+=("$started_pid")
}

# The last lines a program started by start_logged has said, on one line.
said() {
    tail -n 8 "$session_dir/$1.log" 2>/dev/null | tr '\n' ' ' || true
}

running() {
    kill -0 "$1" 2>/dev/null
}

forget() {
    local i
    for i in "${!started[@]}"; do
        [[ ${started[i]} != "$1" ]] || unset 'started[i]'
    done
    started=("${started[@]}")
}

# Stops everything started so far, newest first (the program before its window manager, both
# before their server), each waited for until it has exited, so that no server is still going
# away when the next one starts. Not all are children of this shell (a compositor that its
# session bus started), so those are waited for by looking.
stop_started() {
    local i pid
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid=${started[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        wait_until 5 stopped "$pid" || echo "session: process $pid did not end" >&2
    done
    started=()
    vantrel_pid=""
}
trap 'stop_started; rm -rf "$session_dir"' EXIT

stopped() {
    ! running "$1"
}

# Runs `$2...` every 50 ms until it succeeds or $1 seconds have passed; false then.
wait_until() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 20))); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# The processor time the program has used so far, in the kernel's clock ticks: utime and stime,
# the 14th and 15th fields of its stat, counted after the command name, which may hold spaces.
program_time() {
    local stat fields
    stat=$(<"/proc/$vantrel_pid/stat") || return 1
    read -ra fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# The program's processor time once it has had $1 more seconds of it, in clock ticks.
program_time_after() {
    local now
    now=$(program_time) || return 1
    echo $((now + $(awk -v s="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%d", s * hz + 0.5 }')))
}

# Waits until the program has had $1 more seconds of processor time, or has ended. Its pause is a
# count of its own processor time, so this is a number of ticks however busy the machine is: by
# the wall clock a tick takes longer when the program has to share its core.
program_sleep() {
    local target now deadline=$((SECONDS + 120))
    target=$(program_time_after "$1") || return 0
    while now=$(program_time) && ((now < target)); do
        ((SECONDS < deadline)) || fail "the program had only $now of $target clock ticks in 120 s"
        sleep 0.02
    done
}

# Runs `$2...` every 20 ms until it succeeds, or until the program has had $1 more seconds of
# processor time (or has ended, or stood still for two minutes); false then.
program_wait_until() {
    local seconds=$1 target now deadline=$((SECONDS + 120))
    shift
    target=$(program_time_after "$seconds") || return 1
    while ! "$@"; do
        now=$(program_time) && ((now < target && SECONDS < deadline)) ||
            { "$@"; return; } # one last look: the program's last drawing may just have been read
        sleep 0.02
    done
}

# Waits for the program to end and checks its exit status: $1, or one of several as in '1|255'.
# The program reads its events between pauses, so it ends within one pause: half a second at
# start-up speed on an idle machine, but a pause is a busy count of the program's own processor
# time, and a busy machine stretches it.
expect_exit() {
    local status=$1 seconds=${2:-15} actual=0
    wait_until "$seconds" stopped "$vantrel_pid" ||
        fail "still running ${seconds}s after it should have ended"
    wait "$vantrel_pid" || actual=$?
    forget "$vantrel_pid" # reaped: its number may belong to another process from now on
    [[ $actual =~ ^($status)$ ]] ||
        fail "exit status $actual, expected $status; it said: $(tail -n 8 "$vantrel_log" | tr '\n' ' ')"
}

# Every frame's visible part (the window shows 277 x 522 of it), as a fingerprint, from the
# pictures the build leaves in frames/ beside the binary.
declare -A frame_of_fingerprint=()
learn_frames() {
    local frames_dir index fingerprint
    frames_dir=$(dirname "$VANTREL")/frames
    for index in $(seq 0 23); do
        fingerprint=$(convert "$frames_dir/$(printf 'frame%02d.bmp' "$index")" \
            -crop 277x522+0+0 +repage -threshold 50% -depth 1 gray:- | md5sum | cut -c1-32)
        frame_of_fingerprint[$fingerprint]=$index
    done
}

# On the screenshot $1, Vantrel's title bar at $title_crop (an ImageMagick crop, $title_height
# rows) has the bar's own colour at both ends, where a frame's buttons or window menu would be,
# and the title between them.
expect_plain_title_bar() {
    local end colours
    for end in "8x${title_height}+0+0" "8x${title_height}+269+0"; do
        colours=$(convert "$1" -crop "$title_crop" +repage -crop "$end" +repage -format '%k' info:)
        [[ $colours -eq 1 ]] || fail "something at the end of the title bar ($end: $colours colours)"
    done
    colours=$(convert "$1" -crop "$title_crop" +repage -format '%k' info:)
    ((colours > 2)) || fail "no title on the title bar"
}

# Where frame column or row $1 starts on screen, from the picture's corner $2 at scale $3.
on_screen() {
    awk -v c="$1" -v at="$2" -v s="$3" 'BEGIN { printf "%d", at + s * c + 0.5 }'
}

# The black runs along one line of pixels of the image $1 (an ImageMagick crop $2 of one row or
# one column), as "start length" a line, counted from the crop's start.
black_runs() {
    convert "$1" -crop "$2" +repage -threshold 50% -compress none pgm:- |
        tail -n +4 | tr -s ' \n' '\n\n' | grep -v '^$' |
        awk '{ black = ($1 == 0) }
             black && !inside { start = NR - 1; inside = 1 }
             !black && inside { print start, NR - 1 - start; inside = 0 }
             END { if (inside) print start, NR - start }'
}

# The length of the black run that starts nearest to $2 (within 2 pixels) in the runs $1, or 0.
run_near() {
    awk -v want="$2" '{ d = $1 - want; if (d < 0) d = -d; if (d <= 2 && (best == "" || d < bestd)) { best = $2; bestd = d } }
                      END { print (best == "" ? 0 : best) }' <<<"$1"
}

# The picture on the screenshot $1, its top-left corner at $2 $3 on a screen of scale $4 and as
# much of it as the window shows inside its border $5 x $6 pixels, is black and white only, and the
# guide bars' six sides (frame columns 59, 85, 187 and 214, rows 173 and 487) are each as wide as a
# line of the frame drawn at that scale, round(scale) pixels.
expect_crisp_picture() {
    local shot=$1 left=$2 top=$3 scale=$4 picture_width=$5 picture_height=$6 width height colours line
    read -r width height < <(identify -format '%w %h\n' "$shot")
    colours=$(convert "$shot" -crop "${picture_width}x${picture_height}+$left+$top" +repage \
        -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | paste -sd ' ')
    [[ $colours == '#000000 #FFFFFF' ]] || fail "at scale $scale the picture has the colours $colours"

    line=$(awk -v s="$scale" 'BEGIN { printf "%d", s + 0.5 }')
    local low_row middle_column across down widths=() column row w
    low_row=$(on_screen 485 "$top" "$scale") # below every moving part
    middle_column=$(on_screen 72 "$left" "$scale")
    across=$(black_runs "$shot" "${width}x1+0+$low_row")
    down=$(black_runs "$shot" "1x${height}+$middle_column+0")
    for column in 59 85 187 214; do
        widths+=("$(run_near "$across" "$(on_screen "$column" "$left" "$scale")")")
    done
    for row in 173 487; do
        widths+=("$(run_near "$down" "$(on_screen "$row" "$top" "$scale")")")
    done
    echo "scale $scale: guide bar sides ${widths[*]} pixels wide; colours $colours"
    for w in "${widths[@]}"; do
        [[ $w -eq $line ]] || fail "at scale $scale the guide bars' sides are ${widths[*]} pixels wide, expected $line each"
    done
}

# One X session for the tests and the benchmarks that run the built program in a real X server:
# an Xvfb server of its own, a window manager on it when asked for (metacity unless another is
# named: openbox, icewm, xfwm4 or kwin), and the program started on it. Source it, then call
# start_x_server [--window-manager [name]] and start_vantrel. Everything started here is stopped on
# exit, newest first, and waited for until it has ended; nothing else is touched.
#   VANTREL      the built binary; learn_frames reads the frame pictures the build left beside it
#   FRAME_WATCH  tests/frame_watch.cpp as built; by default the one in the build folder of VANTREL

source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

x_server=""            # this session's Xvfb
x_depth=24             # the bits a pixel of its screen; a test may set another before it starts
x_screen=800x700       # its size in pixels; the same
window_manager=""      # its window manager, when one was asked for
window_manager_name="" # which one: metacity, openbox, icewm, xfwm4 or kwin
window_manager_log=""  # where what it says goes, for `said`
window=""
# Vantrel draws its own title bar on X11 too: inside a one-pixel border, the bar along the top and
# the 277 x 522 picture under it. start_vantrel finds the bar's height in the window.
title_height=""
picture_crop="" # where the picture lies in the window, as ImageMagick's geometry
frames_log=$session_dir/frames.log # what the window showed, a line each change (watch_frames)

# Stops the server, its window manager and the program, as on exit, to start anew.
stop_x_session() {
    stop_started
    x_server="" window_manager="" window="" title_height="" picture_crop=""
}

# The server picks a free display itself and writes its number once it takes clients, so sessions
# side by side never race for one.
#
# -noreset matters. By default Xvfb resets itself whenever its last client disconnects, and drops
# any client that connects while it resets. A short-lived client (xprop polling for the window
# manager, xdotool moving the pointer) that disconnected just as metacity or Vantrel connected
# made them fail with "Unable to open X display :1" or "could not connect to display :0", more
# often on a busy machine.
try_x_server() {
    local number_file=$session_dir/display
    : >"$number_file"
    start_logged Xvfb -displayfd 3 -noreset -screen 0 "${x_screen}x$x_depth" -nolisten tcp 3>"$number_file"
    x_server=$started_pid
    wait_until 10 x_server_answered || true
    [[ -s $number_file ]] || {
        session_error="Xvfb took no display; it said: $(said Xvfb)"
        return 1
    }
    export DISPLAY=":$(head -n 1 "$number_file")"
    xdpyinfo >"$session_dir/xdpyinfo.log" 2>&1 || {
        session_error="no client can connect to Xvfb on $DISPLAY: $(said xdpyinfo)"
        return 1
    }
}

x_server_answered() {
    [[ -s $session_dir/display ]] || ! running "$x_server"
}

# Each window manager, started on its own: no session, no panel, no settings daemon.
start_window_manager_process() {
    window_manager_log=$1
    case $1 in
    metacity) start_logged metacity --sm-disable --replace ;;
    openbox | icewm) start_logged "$1" ;;
    xfwm4)
        # xfwm4 reads its settings over a session bus, here one of its own, whose settings service
        # ends with the bus. dbus-run-session leaves the bus and xfwm4 running when it is stopped
        # itself, so both are stopped by their own numbers, xfwm4 first. No accessibility bus.
        start_logged dbus-run-session -- env NO_AT_BRIDGE=1 xfwm4 --compositor=off
        window_manager_log=dbus-run-session
        local session=$started_pid pid="" bus=""
        for _ in $(seq 100); do
            pid=$(pgrep -P "$session" -x xfwm4) && break
            running "$session" || break
            sleep 0.05
        done
        bus=$(pgrep -P "$session" -x dbus-daemon) && started+=("$bus")
        [[ -n $pid ]] && started+=("$pid") && started_pid=$pid
        ;;
    kwin)
        # KDE's window manager, without compositing, as on a machine with no graphics hardware. It
        # gets no session bus: on the user's own it would claim the name of a KDE session's KWin,
        # and on one of its own it starts a service for its global shortcuts that outlives the bus
        # and ends only with the X server. It manages and moves windows without one.
        DBUS_SESSION_BUS_ADDRESS=unix:path=$session_dir/no-bus KWIN_COMPOSE=N \
            start_logged kwin_x11 --replace
        window_manager_log=kwin_x11
        ;;
    *) fail "no window manager called '$1' here: metacity, openbox, icewm, xfwm4 or kwin" ;;
    esac
}

# The name each window manager gives itself on its check window.
declare -A window_manager_says=([metacity]='"Metacity"' [openbox]='"Openbox"'
    [icewm]='"IceWM ' [xfwm4]='"Xfwm4"' [kwin]='"KWin"')

# The window manager has taken over the screen once it names its own check window on the root
# window.
try_window_manager() {
    window_manager_name=$1
    start_window_manager_process "$1"
    window_manager=$started_pid
    wait_until 10 window_manager_settled || true
    window_manager_ready || {
        session_error="$1 did not take over $DISPLAY; it said: $(said "$window_manager_log")"
        return 1
    }
}

window_manager_ready() {
    local check
    running "$window_manager" || return 1
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    [[ $check == *"window id # "* ]] &&
        xprop -id "${check##* }" -notype _NET_WM_NAME 2>/dev/null |
        grep -qF "= ${window_manager_says[$window_manager_name]}"
}

window_manager_settled() {
    window_manager_ready || ! running "$window_manager"
}

# An X server, with a window manager on it for --window-manager: metacity, or the one named after
# it. A start that fails is reported with the program's own words and tried once more; a second
# failure ends the test.
start_x_server() {
    local attempt manager=""
    [[ ${1:-} == --window-manager ]] && manager=${2:-metacity}
    for attempt in 1 2; do
        session_error=""
        if try_x_server && { [[ -z $manager ]] || try_window_manager "$manager"; }; then
            # Keep the pointer off the window until a test moves it there.
            xdotool mousemove 790 690
            return 0
        fi
        echo "x session: attempt $attempt: $session_error" >&2
        stop_x_session
    done
    fail "$session_error"
}

# Starts the program and waits until its window is on screen, and managed when a window manager
# runs. Then finds its title bar and follows what its picture shows.
start_vantrel() {
    "$VANTREL" 2>"$vantrel_log" &
    vantrel_pid=$!
    started+=("$vantrel_pid")
    window=""
    wait_until 10 vantrel_window_found ||
        fail "no Vantrel window appeared; it said: $(tr '\n' ' ' <"$vantrel_log")"
    wait_until 5 vantrel_window_viewable || fail "the Vantrel window was never mapped"
    if [[ -n $window_manager ]]; then
        wait_until 5 vantrel_window_managed ||
            fail "$window_manager_name does not manage the Vantrel window; it said: $(said "$window_manager_log")"
    fi
    find_title_bar
    # Qt has no pixel format to paint in on an 8-bit screen: there is no picture to follow.
    ((x_depth == 8)) || watch_frames
}

# Follows the picture from outside with frame_watch, which reads it after every drawing the X
# server reports and writes to $frames_log the frame it shows each time that changes (? for no
# frame). So a check sees every frame the window shows, however slow a screenshot would be.
watch_frames() {
    local frame_watch=${FRAME_WATCH:-$(dirname "$VANTREL")/tests/frame_watch}
    : >"$frames_log"
    "$frame_watch" "$window" >"$frames_log" 2>"$session_dir/frame_watch.log" &
    started+=($!)
    local watcher=$!
    for _ in $(seq 200); do
        [[ -s $frames_log ]] && return 0
        running "$watcher" || break
        sleep 0.05
    done
    fail "frame_watch does not follow the window; it said: $(said frame_watch)"
}

vantrel_window_found() {
    window=$(xdotool search --name '^Vantrel  SpaceBar' 2>/dev/null | head -n 1) || true
    [[ -n $window ]]
}

vantrel_window_viewable() {
    xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The window's property $1 is as xprop shows it in $2.
expect_property() {
    local name=$1 expected=$2 actual
    actual=$(xprop -id "$window" "$name")
    [[ $actual == "$expected" ]] || fail "$name is '$actual', expected '$expected'"
}

# A window manager marks each window it manages with WM_STATE.
vantrel_window_managed() {
    xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state'
}

# The window's size, as "width height".
window_size() {
    xwininfo -id "$window" | sed -n 's/^ *Width: *//p; s/^ *Height: *//p' | paste -sd ' '
}

# The title bar's height, from the window's size: 277 pixels wide with a border line each side, and
# as tall as the bar and the 522 rows of the picture with a border line above and below.
find_title_bar() {
    local width height
    read -r width height < <(window_size)
    [[ $width -eq 279 ]] || fail "window $width pixels wide, expected 277 and a border line each side"
    title_height=$((height - 522 - 2))
    ((title_height >= 12 && title_height <= 60)) || fail "no title bar: window $width x $height"
    picture_crop=277x522+1+$((1 + title_height))
}

# A point of the picture area, $1 $2 in its pixels, as a point of the window for xdotool.
picture_point() {
    echo "$((1 + $1)) $((1 + title_height + $2))"
}

# The middle of the title bar, as a point of the window.
title_bar_point() {
    echo "139 $((1 + title_height / 2))"
}

# The index of the frame that the image $1 shows at $2 (an ImageMagick crop; where the picture lies
# in the window unless given), or ? for anything else.
frame_in() {
    local fingerprint
    fingerprint=$(convert "$1" -crop "${2:-$picture_crop}" +repage -threshold 50% -depth 1 gray:- |
        md5sum | cut -c1-32)
    echo "${frame_of_fingerprint[$fingerprint]:-?}"
}

# The index of the frame the window shows now, or ? for anything else.
shown_frame() {
    tail -n 1 "$frames_log"
}

# How many pictures the window has shown so far: frames_after takes it to list what came after.
frames_count() {
    wc -l <"$frames_log"
}

# The frames the window showed after the first $1, on one line.
frames_after() {
    tail -n "+$(($1 + 1))" "$frames_log" | paste -sd ' '
}

# Waits until the window shows frame $1, or has shown it since this call began (a key's frame may
# be gone again at full speed). A frame a tick or two away comes within about a second of the
# program's own processor time, so the wait is counted in that time ($2 seconds of it, 6 unless
# given): a busy machine only stretches it. A wrong frame or a run the wrong way shows up as the
# frame that never comes (a run the wrong way at start-up speed takes 11 s to come round).
wait_for_frame() {
    local want=$1 seconds=${2:-6} before
    before=$(frames_count)
    shows_frame_since() {
        [[ $(shown_frame) == "$want" ]] || grep -qx -- "$want" < <(tail -n "+$((before + 1))" "$frames_log")
    }
    program_wait_until "$seconds" shows_frame_since ||
        fail "expected frame $want, the window shows $(shown_frame) (since then: $(frames_after "$before"))"
}

# Whether the animation runs fast, as the pointer near the picture's top-left corner sets it: many
# frames within 0.1 s of the program's time. At start-up pace a tick takes half a second, and the
# window shows no more than one new frame in that time.
runs_fast() {
    local before
    before=$(frames_count)
    program_sleep 0.1
    (($(frames_count) - before >= 5))
}

# The frame shown once the animation has settled (call it while stopped). There is nothing to
# wait for but time: a stopped animation is one that shows no change for longer than a tick, and
# $1 seconds (0.8 unless given) of the program's own processor time are more than a tick and a half
# at start-up speed (its pause is counted in that time), however busy the machine.
settled_frame() {
    program_sleep "${1:-0.8}"
    shown_frame
}

# Waits until the window has shown $1 pictures after the first $2 (frames_count), and checks that
# they are frames one after another, forward: none left out, none out of order. The wait is
# counted in the program's processor time: $3 seconds of it.
expect_frames_forward() {
    local count=$1 before=$2 seconds=$3 seen frame expected=""
    shown_enough() { (($(frames_count) - before >= count)); }
    program_wait_until "$seconds" shown_enough ||
        fail "only $(($(frames_count) - before)) of $count frames in $seconds s of the program's time: $(frames_after "$before")"
    seen=$(frames_after "$before")
    for frame in $seen; do
        [[ -z $expected || $frame == "$expected" ]] || fail "frames not one after another: $seen"
        [[ $frame != "?" ]] || fail "the window showed no frame: $seen"
        expected=$(((frame + 1) % 24))
    done
    echo "$seen"
}

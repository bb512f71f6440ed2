# Helpers for tests that run the built program natively on a real Wayland compositor. Source it,
# then call one of start_weston, start_sway or start_mutter, and start_vantrel. Each compositor
# runs headless on a socket of its own in a runtime folder of its own; everything started here is
# stopped on exit, and nothing else is touched.
#   VANTREL  the built binary; learn_frames reads the frame pictures the build left beside it

source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

compositor=""
compositor_pid=""
compositor_log=$session_dir/compositor.log
# sway refuses to run as root, so it and the program run as this user there.
unprivileged=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
as_user=()

# A runtime folder as the Wayland libraries want it: the user's own, mode 700.
make_runtime_dir() {
    export XDG_RUNTIME_DIR=$session_dir/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export WAYLAND_DISPLAY=wayland-vantrel-$$
    unset DISPLAY
}

# Waits until the compositor $1 (pid $2) listens on its socket; fails with its own words if it ends
# or never does. One that names its socket itself (sway) has the only one in the runtime folder.
wait_for_socket() {
    local name=$1 pid=$2 socket
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || fail "$name ended at start-up; it said: $(cat "$compositor_log")"
        for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
            if [[ -S $socket ]]; then
                export WAYLAND_DISPLAY=${socket##*/}
                return 0
            fi
        done
        sleep 0.05
    done
    fail "$name did not open its socket; it said: $(cat "$compositor_log")"
}

# weston with its desktop shell on a plain background and no panel, so that the program's window
# is the only thing on screen that is not background. --debug lets weston-screenshooter in.
start_weston() {
    compositor=weston
    make_runtime_dir
    cat >"$session_dir/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
background-color=0xff306040
panel-position=none
locking=false
animation=none
startup-animation=none
EOF
    weston --backend=headless-backend.so --use-pixman --debug --socket="$WAYLAND_DISPLAY" \
        --width=800 --height=700 --config="$session_dir/weston.ini" >"$compositor_log" 2>&1 &
    started+=($!)
    compositor_pid=$!
    wait_for_socket weston "$compositor_pid"
}

# Whether sway's seat has an input device of the type $1 (keyboard, pointer).
sway_has_input() {
    swaymsg -t get_inputs | jq -e --arg type "$1" 'any(.[]; .type == $type)' >/dev/null
}

# sway on a headless output, as an unprivileged user: no Xwayland, and its ordinary title bars,
# so that a frame it drew would show.
start_sway() {
    compositor=sway
    make_runtime_dir
    chown nobody:nogroup "$session_dir" "$XDG_RUNTIME_DIR"
    cat >"$session_dir/sway.config" <<'EOF'
xwayland disable
output HEADLESS-1 mode 800x700 position 0 0
default_border normal
default_floating_border normal
EOF
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman HOME=$session_dir \
        "${unprivileged[@]}" sway --config "$session_dir/sway.config" >"$compositor_log" 2>&1 &
    started+=($!)
    local pid=$!
    wait_for_socket sway "$pid"
    export SWAYSOCK=$XDG_RUNTIME_DIR/sway-ipc.$(id -u nobody).$pid.sock
    for _ in $(seq 100); do
        swaymsg -t get_version >/dev/null 2>&1 && break
        sleep 0.05
    done
    swaymsg -t get_version >/dev/null || fail "sway does not answer; it said: $(cat "$compositor_log")"
    # A headless seat has no keyboard until wtype brings one, and a program learns of it only in
    # its next pass of event processing, after wtype's keys have gone nowhere. One virtual
    # keyboard that stays (it only waits) makes the seat a seat with a keyboard from the start.
    wtype -s 86400000 &
    started+=($!)
    local keyboard=$!
    for _ in $(seq 100); do
        sway_has_input keyboard && break
        kill -0 "$keyboard" 2>/dev/null || fail "wtype could not add a keyboard"
        sleep 0.05
    done
    sway_has_input keyboard || fail "no keyboard on sway's seat"
    as_user=("${unprivileged[@]}" env HOME="$session_dir")
}

# GNOME's compositor on a virtual monitor, in a session bus of its own. dbus-run-session starts
# the bus and mutter as its children and, stopped itself, leaves them running: all three are
# stopped, mutter first.
start_mutter() {
    compositor=mutter
    make_runtime_dir
    # The bus's address is kept for the keyboard below, which types through mutter's remote desktop.
    dbus-run-session -- bash -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec "$@"' \
        "$session_dir/bus" mutter --wayland --headless --no-x11 --virtual-monitor 800x700 \
        --wayland-display="$WAYLAND_DISPLAY" >"$compositor_log" 2>&1 &
    started+=($!)
    local session_pid=$! bus_pid="" mutter_pid=""
    for _ in $(seq 100); do
        mutter_pid=$(pgrep -P "$session_pid" -x mutter) && break
        kill -0 "$session_pid" 2>/dev/null || break
        sleep 0.05
    done
    bus_pid=$(pgrep -P "$session_pid" -x dbus-daemon) && started+=("$bus_pid")
    [[ -n $mutter_pid ]] || fail "mutter did not start; it said: $(cat "$compositor_log")"
    started+=("$mutter_pid")
    wait_for_socket mutter "$mutter_pid"
    start_mutter_input
}

# A keyboard and a pointer for mutter's seat through its remote-desktop interface
# (tests/mutter_input.py), there from the start for the same reason as sway's keyboard.
# type_on_mutter KEYSYM types a key; the pointer is moved with the pointer functions below.
start_mutter_input() {
    start_helper input "no keyboard on mutter's seat" env DBUS_SESSION_BUS_ADDRESS="$(cat "$session_dir/bus")" \
        "$(dirname "${BASH_SOURCE[0]}")/mutter_input.py"
    input_fd=$helper_fd
    # mutter adds the keyboard to the seat at its first key, a Shift, which types nothing, and the
    # pointer at its first motion, which moves nothing. The next puts the pointer in the screen's
    # top-left corner, where a long move up and left stops it.
    type_on_mutter 0xffe1
    tell_mutter move 0 0
    pointer_to_corner
}

# Puts mutter's pointer in the screen's top-left corner.
pointer_to_corner() {
    tell_mutter move -10000 -10000
    pointer_x=0
    pointer_y=0
}

# Starts a helper that takes its commands on standard input (`$3...`), from a pipe
# $session_dir/$1, with what it says in $session_dir/$1.log, and waits until it says it is ready;
# fails with $2 and its words if it ends first or never does. helper_fd is the pipe's descriptor.
helper_fd=""
start_helper() {
    local name=$1 failure=$2 pid
    shift 2
    mkfifo "$session_dir/$name"
    "$@" <"$session_dir/$name" >"$session_dir/$name.log" 2>&1 &
    started+=($!)
    pid=$!
    exec {helper_fd}>"$session_dir/$name"
    for _ in $(seq 200); do
        grep -q ready "$session_dir/$name.log" && return 0
        running "$pid" || break
        sleep 0.05
    done
    fail "$failure: $(cat "$session_dir/$name.log")"
}

# Sends mutter_input.py the command $@ and waits until it has been carried out.
tell_mutter() {
    tell_helper "$input_fd" "$session_dir/input.log" typed "$@"
}

# Writes the command `$4...` to a helper's input (the descriptor $1) and waits until its log $2
# has one more line with the word $3, which it writes when the command is done.
tell_helper() {
    local fd=$1 log=$2 word=$3 done
    shift 3
    done=$(grep -c "$word" "$log" || true)
    echo "$@" >&"$fd"
    for _ in $(seq 100); do
        (($(grep -c "$word" "$log" || true) > done)) && return 0
        sleep 0.05
    done
    fail "could not have '$*' carried out: $(cat "$log")"
}

type_on_mutter() {
    tell_mutter key "$1"
}

# A pointer on sway's seat: wayvnc's virtual pointer, driven by a VNC client (tests/vnc_pointer.py)
# on wayvnc's socket. mutter's seat has one already (start_mutter). wayvnc 0.8 adds its pointer to
# the seat as it starts, 0.9 only once a client has connected: so the client connects first.
start_sway_pointer() {
    local socket=$XDG_RUNTIME_DIR/vnc
    "${unprivileged[@]}" env HOME="$session_dir" wayvnc --unix-socket "$socket" \
        >"$session_dir/wayvnc.log" 2>&1 &
    started+=($!)
    local wayvnc=$!
    for _ in $(seq 200); do
        [[ -S $socket ]] && break
        kill -0 "$wayvnc" 2>/dev/null || fail "wayvnc ended at start-up; it said: $(cat "$session_dir/wayvnc.log")"
        sleep 0.05
    done
    [[ -S $socket ]] || fail "wayvnc opened no socket; it said: $(cat "$session_dir/wayvnc.log")"
    start_helper pointer "no VNC connection to wayvnc (it said: $(cat "$session_dir/wayvnc.log"))" \
        "$(dirname "${BASH_SOURCE[0]}")/vnc_pointer.py" "$socket"
    pointer_fd=$helper_fd
    for _ in $(seq 200); do
        sway_has_input pointer && return 0
        kill -0 "$wayvnc" 2>/dev/null || break
        sleep 0.05
    done
    fail "no pointer on sway's seat; wayvnc said: $(cat "$session_dir/wayvnc.log")"
}

# Sends vnc_pointer.py the command $@ and waits until it has sent it to wayvnc.
tell_wayvnc() {
    tell_helper "$pointer_fd" "$session_dir/pointer.log" sent "$@"
}

# The pointer, as a user moves it: point_at X Y puts it at that screen position (on mutter, which
# only takes moves, by a move from where it is); press, release and click the left button there.
# pointer_x and pointer_y say where it is.
pointer_x=""
pointer_y=""
point_at() {
    if [[ $compositor == sway ]]; then
        tell_wayvnc move "$1" "$2"
    else
        tell_mutter move $(($1 - pointer_x)) $(($2 - pointer_y))
    fi
    pointer_x=$1
    pointer_y=$2
}

press() {
    if [[ $compositor == sway ]]; then tell_wayvnc press; else tell_mutter button 272 1; fi
}

release() {
    if [[ $compositor == sway ]]; then tell_wayvnc release; else tell_mutter button 272 0; fi
}

# A press and its release at once: on sway in one message, which reaches the program in one piece.
# double_click: two of them.
click() {
    if [[ $compositor == sway ]]; then tell_wayvnc click; else press && release; fi
}

double_click() {
    if [[ $compositor == sway ]]; then tell_wayvnc double-click; else click && click; fi
}

# The messages the program (run with WAYLAND_DEBUG=1) has exchanged with the compositor so far,
# one a line, in one form whatever libwayland printed them: "-> wl_surface@7.commit()" for a
# request, "wl_pointer@9.motion(...)" for an event (see wayland_log.py).
wayland_messages() {
    update_messages
    cat "$session_dir/messages"
}

# Brings $session_dir/messages up to date with the program's log.
update_messages() {
    "$(dirname "${BASH_SOURCE[0]}")/wayland_log.py" "$vantrel_log" "$session_dir/messages" ||
        fail "could not read the program's Wayland messages"
}

# How many pointer events of the kind $1 (enter, motion, button) the program has read so far.
pointer_events() {
    wayland_messages | grep -cE "^wl_pointer@[0-9]+\.$1\(" || true
}

# Waits until the program has read $2 pointer events of the kind $1, within 30 seconds of its
# processor time.
wait_for_pointer_events() {
    local kind=$1 count=$2
    pointer_events_read() { (($(pointer_events "$kind") >= count)); }
    program_wait_until 30 pointer_events_read && return 0
    running "$vantrel_pid" || fail "the program ended; it said: $(tail -c 2000 "$vantrel_log")"
    fail "the program read $(pointer_events "$kind") pointer events '$kind', expected $count"
}

# Where the program last saw the pointer, in its window's own pixels: "x y", rounded down.
pointer_in_window() {
    wayland_messages |
        grep -oE "^wl_pointer@[0-9]+\.(enter\([0-9]+, wl_surface@[0-9]+|motion\([0-9]+), -?[0-9.]+, -?[0-9.]+\)" |
        tail -n 1 | sed -E 's/.*, (-?[0-9]+)[0-9.]*, (-?[0-9]+)[0-9.]*\)$/\1 \2/'
}

# Starts the program natively on the compositor (never through Xwayland). Extra environment for
# it comes as arguments, e.g. WAYLAND_DEBUG=1; after `--`, another program built on the same
# window takes its place, with its arguments (the benchmarks). Run as another user (sway), it runs
# from a copy in the session folder, since the build folder may lie where only root can reach it
# (under /root); the program needs no file beside it.
start_vantrel() {
    local environment=() command=("$VANTREL")
    while (($#)) && [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    (($# < 2)) || command=("${@:2}")
    if [[ ${#as_user[@]} -gt 0 ]]; then
        install -m 755 "${command[0]}" "$session_dir/${command[0]##*/}"
        command[0]=$session_dir/${command[0]##*/}
    fi
    : >"$vantrel_log"
    chmod 666 "$vantrel_log"
    rm -f "$session_dir/messages" "$session_dir/messages.offset"
    touch "$session_dir/messages"
    "${as_user[@]}" env QT_QPA_PLATFORM=wayland "${environment[@]}" "${command[@]}" 2>"$vantrel_log" &
    vantrel_pid=$!
    started+=("$vantrel_pid")
}

# The Qt libraries the running program has loaded, by file name.
loaded_libraries() {
    awk '{print $6}' "/proc/$vantrel_pid/maps" | grep -o '[^/]*\.so[.0-9]*$' | sort -u
}

# The whole screen as a PNG file at $1.
screenshot() {
    case $compositor in
    weston)
        # weston-screenshooter names its file itself, in the folder it runs in.
        rm -rf "$session_dir/shots" && mkdir "$session_dir/shots"
        (cd "$session_dir/shots" && weston-screenshooter) || fail "weston-screenshooter failed"
        mv "$session_dir"/shots/*.png "$1"
        ;;
    sway) grim "$1" ;;
    *) fail "no screenshots from $compositor" ;;
    esac
}

# Where the window is on the screenshot $1: everything that is not background, as
# "width height left top".
window_box() {
    convert "$1" -format '%@\n' info: | sed 's/[x+]/ /g'
}

# The window on the screenshot $1 as Vantrel draws it on Wayland: a one-pixel border around its
# title bar and, under it, the 277 x 522 picture. Sets title_height and picture_crop.
title_height=""
picture_crop=""
title_crop=""
find_window() {
    local width height left top
    read -r width height left top < <(window_box "$1")
    [[ $width -eq 279 ]] || fail "window ${width} pixels wide, expected 277 and a border line each side"
    title_height=$((height - 522 - 2))
    ((title_height >= 12 && title_height <= 60)) || fail "no title bar: window $width x $height"
    picture_crop=277x522+$((left + 1))+$((top + 1 + title_height))
    title_crop=277x${title_height}+$((left + 1))+$((top + 1))
}

# The index of the frame the picture shows on the screenshot $1, or ? for anything else.
frame_on() {
    local fingerprint
    fingerprint=$(convert "$1" -crop "$picture_crop" +repage -threshold 50% -depth 1 gray:- |
        md5sum | cut -c1-32)
    echo "${frame_of_fingerprint[$fingerprint]:-?}"
}

# Waits until the program's window is on screen, showing a frame, and finds it there.
wait_for_window() {
    local shot=$session_dir/window.png
    for _ in $(seq 100); do
        kill -0 "$vantrel_pid" 2>/dev/null || fail "the program ended; it said: $(cat "$vantrel_log")"
        screenshot "$shot"
        if [[ $(convert "$shot" -format '%@' info: 2>/dev/null) == 279x* ]]; then
            find_window "$shot"
            [[ $(frame_on "$shot") != "?" ]] && return 0
        fi
        sleep 0.1
    done
    fail "no Vantrel window showing a frame; it said: $(cat "$vantrel_log")"
}

# The frames the program shows, followed from its requests (it runs with WAYLAND_DEBUG=1): each
# commit of a new picture names the two frames it moves between (see follow_frames.py). So every
# frame is seen, at any pace, and a wait is a wait for the program's own processor time, never
# for a screenshot or the wall clock.
follow_frames=$(dirname "${BASH_SOURCE[0]}")/follow_frames.py

# The region between each two frames, from the build's frame_changes, for follow_frames.py.
learn_frame_changes() {
    local table
    table=$(dirname "$VANTREL")/tests/frame_changes
    "$table" >"$session_dir/changes" || fail "no table of frame changes from $table"
}

# The commits so far that changed the picture, one line each, into $session_dir/commits.
follow_commits() {
    update_messages
    "$follow_frames" "$session_dir/changes" "$session_dir/messages" >"$session_dir/commits" \
        2>"$session_dir/follow.err" || fail "$(cat "$session_dir/follow.err")"
}

# How many pictures the program has shown so far, the first one (frame 0) included.
frames_shown() {
    follow_commits
    wc -l <"$session_dir/commits"
}

# Whether the frames shown so far, from frame 0 on, go by the steps `$@`: words such as 1 (one
# frame forward), -1 (one back), 2, and 1+ (one or more steps of 1) or 1* (any number). Prints the
# frames when they do, and why not when they do not.
frames_go() {
    follow_commits
    "$follow_frames" --match "$@" <"$session_dir/commits" 2>&1
}

# Waits until the frames shown go by the steps `$@` (as frames_go), within 30 seconds of the
# program's processor time, and says which they were.
wait_for_frames_to_go() {
    local start seen hz
    hz=$(getconf CLK_TCK)
    start=$(program_time) || fail "the program ended; it said: $(tail -c 2000 "$vantrel_log")"
    until seen=$(frames_go "$@"); do
        running "$vantrel_pid" || fail "the program ended; it said: $(tail -c 2000 "$vantrel_log")"
        (($(program_time) - start < 30 * hz)) || fail "$seen"
        program_sleep 0.05
    done
    say_frames "$seen"
}

# Says which frames were seen: the last few of them.
say_frames() {
    local frames=($1)
    ((${#frames[@]} <= 30)) || frames=(… "${frames[@]: -30}")
    echo "frames: ${frames[*]}"
}

# Waits until the program has shown $1 pictures in all, within $2 seconds (30 unless given) of
# its processor time.
wait_for_frames() {
    local count=$1 seconds=${2:-30}
    pictures_shown() { (($(frames_shown) >= count)); }
    program_wait_until "$seconds" pictures_shown && return 0
    running "$vantrel_pid" || fail "the program ended; it said: $(tail -c 2000 "$vantrel_log")"
    fail "only $(frames_shown) of $count pictures in $seconds s of the program's time"
}

# Checks that the animation runs forward from frame 0, every frame after the one before, none left
# out, until the program has shown $1 more pictures (a whole turn, 24, unless given).
expect_running_forward() {
    wait_for_frames $(($(frames_shown) + ${1:-24}))
    local seen
    seen=$(frames_go 1+) || fail "$seen"
    say_frames "$seen"
}

# Waits until the picture has stayed as it is while the program had $1 seconds of processor time
# (the animation has stopped), within 30 seconds of it.
wait_until_still() {
    local before start hz
    hz=$(getconf CLK_TCK)
    start=$(program_time) || fail "the program ended; it said: $(tail -c 2000 "$vantrel_log")"
    before=$(frames_shown)
    program_sleep "$1"
    until (($(frames_shown) == before)); do
        (($(program_time) - start < 30 * hz)) || fail "the animation did not stop: $(tail -n 3 "$session_dir/commits" | tr '\n' '|')"
        before=$(frames_shown)
        program_sleep "$1"
    done
}

# Checks that the picture stays as it is while the program has $1 seconds of processor time: the
# animation has stopped.
expect_still() {
    local before
    before=$(frames_shown)
    program_sleep "$1"
    (($(frames_shown) == before)) || fail "the animation did not stop: $(tail -n 3 "$session_dir/commits" | tr '\n' '|')"
}

# Waits until the program (run with WAYLAND_DEBUG=1) has made $2 requests that match $1, within
# 30 seconds of its processor time.
wait_for_requests() {
    local pattern=$1 count=$2
    requests_made() { (($(wayland_messages | grep -cE -- "$pattern" || true) >= count)); }
    program_wait_until 30 requests_made ||
        fail "$(wayland_messages | grep -cE -- "$pattern" || true) requests like '$pattern', expected $count; it said: $(tail -c 2000 "$vantrel_log")"
}

# What the program asked of the compositor (it runs with WAYLAND_DEBUG=1): its title, and no
# request for the compositor's frame or for Qt's.
expect_own_title_bar_requests() {
    local requests
    requests=$(wayland_messages | grep '^-> ')
    grep -qE '^-> xdg_toplevel@[0-9]+\.' <<<"$requests" ||
        fail "no xdg-shell window: $(head -c 2000 "$vantrel_log")"
    grep -qF '.set_title("Vantrel  SpaceBar+-/*mouse,. ESC")' <<<"$requests" ||
        fail "title not set: $(grep set_title <<<"$requests")"
    ! grep -qF 'get_toplevel_decoration' <<<"$requests" ||
        fail "asked for a decoration: $(grep decoration <<<"$requests")"
    local libraries
    libraries=$(loaded_libraries)
    grep -q '^libqwayland-generic\.so' <<<"$libraries" ||
        fail "not on Qt's Wayland platform: $libraries"
    ! grep -q '^libbradient\.so' <<<"$libraries" || fail "Qt's own frame with buttons is loaded"
    # Told that it draws no frame, Qt sets up no OpenGL to find out whether it could, and so loads
    # no OpenGL driver (Mesa's, with LLVM, some 55 MB on Debian 12).
    ! grep -qE '^(libEGL_mesa|libLLVM|libgallium|swrast_dri|libqt-plugin-wayland-egl)' <<<"$libraries" ||
        fail "an OpenGL driver is loaded: $(tr '\n' ' ' <<<"$libraries")"
}


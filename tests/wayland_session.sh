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
        swaymsg -t get_inputs | grep -q '"type": "keyboard"' && break
        kill -0 "$keyboard" 2>/dev/null || fail "wtype could not add a keyboard"
        sleep 0.05
    done
    swaymsg -t get_inputs | grep -q '"type": "keyboard"' || fail "no keyboard on sway's seat"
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
    start_mutter_keyboard
}

# A keyboard for mutter's seat through its remote-desktop interface (tests/mutter_keyboard.py),
# there from the start for the same reason as sway's. type_on_mutter KEYSYM types a key.
start_mutter_keyboard() {
    mkfifo "$session_dir/keys"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$session_dir/bus") "$(dirname "${BASH_SOURCE[0]}")/mutter_keyboard.py" \
        <"$session_dir/keys" >"$session_dir/keyboard.log" 2>&1 &
    started+=($!)
    local keyboard=$!
    exec {keys_fd}>"$session_dir/keys"
    for _ in $(seq 200); do
        grep -q ready "$session_dir/keyboard.log" && break
        kill -0 "$keyboard" 2>/dev/null || fail "no keyboard on mutter's seat: $(cat "$session_dir/keyboard.log")"
        sleep 0.05
    done
    # mutter adds the keyboard to the seat at its first key: a Shift, which types nothing.
    type_on_mutter 0xffe1
}

type_on_mutter() {
    local typed
    typed=$(grep -c typed "$session_dir/keyboard.log" || true)
    echo "$1" >&"$keys_fd"
    for _ in $(seq 100); do
        (($(grep -c typed "$session_dir/keyboard.log" || true) > typed)) && return 0
        sleep 0.05
    done
    fail "could not type $1 on mutter: $(cat "$session_dir/keyboard.log")"
}

# Starts the program natively on the compositor (never through Xwayland). Extra environment for
# it comes as arguments, e.g. WAYLAND_DEBUG=1. Run as another user (sway), it runs from a copy in
# the session folder, since the build folder may lie where only root can reach it (under /root);
# the program needs no file beside it.
start_vantrel() {
    local program=$VANTREL
    if [[ ${#as_user[@]} -gt 0 ]]; then
        program=$session_dir/vantrel
        install -m 755 "$VANTREL" "$program"
    fi
    : >"$vantrel_log"
    chmod 666 "$vantrel_log"
    "${as_user[@]}" env QT_QPA_PLATFORM=wayland "$@" "$program" 2>"$vantrel_log" &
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

# The index of the frame on screen now.
shown_frame() {
    screenshot "$session_dir/now.png"
    frame_on "$session_dir/now.png"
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

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Waits for the animation to show five frames and checks that they come one after another, none
# left out: a frame stays at least half a second at start-up speed, and a screenshot takes far
# less. Sets tick_ms to the longest a frame stayed, which is how long a tick takes here and now.
tick_ms=500
expect_running_forward() {
    local seen=() frame last="" expected deadline=$((SECONDS + 60)) changed=0 now
    while ((${#seen[@]} < 5 && SECONDS < deadline)); do
        frame=$(shown_frame)
        if [[ $frame != "$last" ]]; then
            now=$(now_ms)
            ((${#seen[@]} >= 2 && now - changed > tick_ms)) && tick_ms=$((now - changed))
            seen+=("$frame")
            last=$frame
            changed=$now
        fi
    done
    ((${#seen[@]} == 5)) || fail "the animation does not run: ${seen[*]}"
    expected=${seen[0]}
    for frame in "${seen[@]}"; do
        [[ $frame == "$expected" ]] || fail "frames not one after another: ${seen[*]}"
        expected=$(((expected + 1) % 24))
    done
    echo "frames: ${seen[*]} (a tick: up to $tick_ms ms)"
}

# The frame the animation has stopped on: the picture stays the same for three ticks. A key takes
# up to two ticks to act.
settled_frame() {
    local frame last="" since deadline=$((SECONDS + 10 + 8 * tick_ms / 1000))
    since=$(now_ms)
    while ((SECONDS < deadline)); do
        frame=$(shown_frame)
        if [[ $frame != "$last" ]]; then
            last=$frame
            since=$(now_ms)
        elif (($(now_ms) - since >= 3 * tick_ms)); then
            echo "$frame"
            return 0
        fi
    done
    fail "the animation did not stop; it shows $last"
}

# Waits until the program (run with WAYLAND_DEBUG=1) has made $2 requests that match $1.
wait_for_requests() {
    local pattern=$1 count=$2 made=0 deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        kill -0 "$vantrel_pid" 2>/dev/null || fail "the program ended; it said: $(tail -c 2000 "$vantrel_log")"
        made=$(grep -cE -- "$pattern" "$vantrel_log" || true)
        ((made >= count)) && return 0
        sleep 0.1
    done
    fail "$made requests like '$pattern', expected $count"
}

# What the program asked of the compositor (it runs with WAYLAND_DEBUG=1): its title, and no
# request for the compositor's frame or for Qt's.
expect_own_title_bar_requests() {
    grep -qF 'xdg_toplevel@' "$vantrel_log" || fail "no xdg-shell window: $(head -c 2000 "$vantrel_log")"
    grep -qF '.set_title("Vantrel  SpaceBar+-/*mouse,. ESC")' "$vantrel_log" ||
        fail "title not set: $(grep set_title "$vantrel_log")"
    ! grep -qF 'get_toplevel_decoration' "$vantrel_log" ||
        fail "asked for a decoration: $(grep decoration "$vantrel_log")"
    local libraries
    libraries=$(loaded_libraries)
    grep -q '^libqwayland-generic\.so' <<<"$libraries" ||
        fail "not on Qt's Wayland platform: $libraries"
    ! grep -q '^libbradient\.so' <<<"$libraries" || fail "Qt's own frame with buttons is loaded"
}

# Waits until the window shows frame $1.
wait_for_frame() {
    local want=$1 seen="" deadline=$((SECONDS + 60))
    while ((SECONDS < deadline)); do
        seen=$(shown_frame)
        [[ $seen == "$want" ]] && return 0
    done
    fail "expected frame $want, the window shows ${seen:-nothing}"
}

wrap() { echo $(((($1 % 24) + 24) % 24)); }

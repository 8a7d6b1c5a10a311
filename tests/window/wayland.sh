#!/usr/bin/env bash
# The games under SDL's Wayland driver, in a weston nested in Xvfb and drawing
# with pixman (no GPU).
# - Each shows its window and plays; Log.txt says how it presents (SDL's
#   renderer over llvmpipe, paced by the kit's clock) and the program runs
#   on few threads (llvmpipe's pool would add more than a dozen); Escape ends
#   Mekurin and Pitchora with 0, the close button of Yurarin's title bar
#   (drawn by libdecor) ends it with 0. Yurarin's Start goes dark once the
#   pointer has left the window.
# - weston maximises each game and makes it fullscreen, on its usual output
#   and on one smaller than Pitchora's screen: the game plays on, its whole
#   screen scaled between black bars; Escape still ends it with 0, and a
#   click on Yurarin's drawn Start leaves its title.
# - The compositor killed under each game once its window shows, and at a
#   table of moments of the start (SIGKILL and SIGTERM): within LIMIT_MS the
#   program ends, never by a signal, with exit code 1 once started (255
#   before), says why once on its error output and in Log.txt, and leaves the
#   lock free.
# - A WAYLAND_DISPLAY where an X server listens, and a renderer that cannot
#   be made: a failed start (255), said once; with X11 asked for after
#   Wayland, the game goes there. SDL's software renderer is paced by the
#   kit's clock.
. "$(dirname "$0")/lib.sh"

command -v weston >/dev/null || fail "weston is not installed (tools/setup installs it)"

LIMIT_MS=2000
# weston's output, inside the 1280 x 1024 X screen: the corner beyond it is
# where the pointer waits outside. weston's x11 backend takes the pointer's
# place from where it comes in and follows it by steps from there, so the
# pointer has to come in from outside after weston has started.
OUTPUT_W=1200 OUTPUT_H=960
OUTSIDE="1279 1023"
# libdecor's title bar above a window's top.
TITLE_H=24
WESTON_PID=""
# The sanitizer build reports a crash itself (exit code 1).
SANITIZED=""
ldd "$GAMES_DIR/Mekurin/mekurin" | grep -q libasan && SANITIZED=1

# weston is disowned (the shell says nothing when it is killed): this waits
# for it by its process id.
stop_weston() {
    local signal=${1:-TERM}
    [ -n "$WESTON_PID" ] || return 0
    kill -"$signal" "$WESTON_PID" 2>/dev/null
    for _ in $(seq 1 50); do
        kill -0 "$WESTON_PID" 2>/dev/null || break
        sleep 0.1
    done
    WESTON_PID=""
}

# weston first, then lib.sh's cleanup, which keeps the screenshots of a
# failed run by the script's exit status.
end_all() {
    local status=$?
    stop_weston
    (exit "$status")
    cleanup
}
trap end_all EXIT

cat > "$WORK_DIR/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
locking=false
background-color=0xff000000
EOF

# start_weston [W H]: a weston of its own on the X display, its output W x H
# (1200 x 960 by default): WINDOW is its X window (screenshots and keys go
# there); the games find it at $SOCKET.
start_weston() {
    stop_weston
    OUTPUT_W=${1:-1200} OUTPUT_H=${2:-960}
    xdotool mousemove $OUTSIDE
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
        weston --backend=x11-backend.so --use-pixman --width=$OUTPUT_W --height=$OUTPUT_H \
               --socket="$SOCKET" --config="$WORK_DIR/weston.ini" > "$SHOTS_DIR/weston.log" 2>&1 &
    WESTON_PID=$!
    disown
    WINDOW=""
    for _ in $(seq 1 100); do
        [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] &&
            WINDOW=$(xdotool search --onlyvisible --class weston 2>/dev/null | head -n 1)
        [ -n "$WINDOW" ] && break
        kill -0 "$WESTON_PID" 2>/dev/null || fail "weston ended: $(tail -n 3 "$SHOTS_DIR/weston.log")"
        sleep 0.1
    done
    [ -n "$WINDOW" ] || fail "weston showed no window"
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    # The pointer comes in and waits in the output's corner, away from any window.
    park_pointer
}

park_pointer() {
    xdotool mousemove $((OUTPUT_W - 1)) $((OUTPUT_H - 1)); sleep 0.2
}

presenting() {
    grep -q '^Presenting:' "$PROGRAM_DIR/Log.txt" 2>/dev/null
}

# Starts <folder>/<program> (PROGRAM_DIR, PROGRAM_PID) and waits until
# Log.txt says how it presents.
start_game() {
    spawn_program "$1" "$2"
    await_start "$2" presenting "said how it presents"
}

# find_game W H PICTURE PX PY: waits (3 s) until weston shows the game's
# W x H screen with the colour of pixel (PX, PY) of PICTURE at its place;
# sets OX, OY to the screen's top-left in weston's output. weston puts new
# windows where it likes; its background, the window's shadow and title bar
# are black or nearly, so the game's screen ends where the bright area ends.
find_game() {
    local w=$1 h=$2 picture=$3 px=$4 py=$5 s bw bh bx by want got=""
    want=$(pixel "$picture" "$px" "$py")
    for _ in $(seq 1 30); do
        s=$(shot find.png)
        read -r bw bh bx by < <(convert "$s" -fill black \
            -draw "rectangle $((OUTPUT_W - 32)),$((OUTPUT_H - 32)) $OUTPUT_W,$OUTPUT_H" \
            -fuzz 10% -trim -format '%w %h %X %Y' info: 2>/dev/null)
        OX=$((bx + bw - w)) OY=$((by + bh - h))
        if [ "$OX" -ge 0 ] && [ "$OY" -ge 0 ]; then
            got=$(pixel "$s" $((OX + px)) $((OY + py)))
            same_colour "$got" "$want" && return 0
        fi
        sleep 0.1
    done
    cp "$s" "$SHOTS_DIR/failed-find.png"
    fail "no $w x $h game screen showing $picture in weston's output (last guess +$OX+$OY: $got, expected $want)"
}

# wait_in_game WHAT X Y PICTURE PX PY [TRIES]: wait_for_pixel at (X, Y) of
# the game's screen.
wait_in_game() {
    wait_for_pixel "$1" $((OX + $2)) $((OY + $3)) "${@:4}"
}

# Moves the pointer to (x, y) of the game's screen and clicks there.
click_in_game() {
    click $((OX + $1)) $((OY + $2))
}

# check_presenting NAME: Log.txt says once that frames go through SDL's
# renderer over llvmpipe paced by the kit's clock; the program runs on no
# more than 3 threads (its own, the kit's watchdog over the compositor, Mesa's
# shader cache).
check_presenting() {
    local line threads
    line=$(grep '^Presenting:' "$PROGRAM_DIR/Log.txt")
    [ "$(grep -c '^Presenting:' "$PROGRAM_DIR/Log.txt")" = 1 ] || fail "$1: Presenting said more than once: $line"
    grep -q "^Presenting: accelerated renderer opengl, 60 Hz by the kit's clock (the wayland driver has no window surface of its own; OpenGL renderer is llvmpipe .*, a software rasterizer)$" <<<"$line" ||
        fail "$1: not the self-paced renderer over llvmpipe: $line"
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$PROGRAM_PID/status")
    [ "$threads" -le 3 ] || fail "$1: $threads threads"
    echo "$1: $line; $threads threads"
}

# lost PROGRAM WHAT [START]: the program ends within LIMIT_MS of START_NS,
# never by a signal: exit code 1 after its start, 255 when START says the
# compositor went during it, and the lock free. It says why once on its
# error output and in Log.txt: the compositor went away, or, during the
# start, none answered or a library crashed; the sanitizer build reports a
# crash in its own words.
lost() {
    local program=$1 what=$2 start=${3:-} out="$SHOTS_DIR/$1.out" said
    await_end "$what" "$LIMIT_MS"
    reap "$what"
    said="^The display $SOCKET went away: ending$"
    if [ -n "$start" ]; then
        said="^\(The display $SOCKET went away: ending\|No Wayland compositor answers at $SOCKET\|Crashed (SIG[A-Z]*)\( in .*\)\? during the start: ending\)$"
        if [ -n "$SANITIZED" ] && [ "$CODE" = 1 ] && grep -q "AddressSanitizer: SEGV" "$out"; then
            flock --nonblock --conflict-exit-code 99 "$LOCK" true || fail "$what: the lock is still held"
            echo "$what: the sanitizer's report of a crash, $TOOK_MS ms"
            return 0
        fi
        [ "$CODE" = 1 ] || [ "$CODE" = 255 ] || fail "$what: exit code $CODE: $(cat "$out")"
    else
        [ "$CODE" = 1 ] || fail "$what: exit code $CODE, expected 1: $(cat "$out")"
    fi
    said_once "$what" "$said" "$out"
    echo "$what: exit code $CODE after $TOOK_MS ms: $(cat "$out")"
}

# Kills the compositor under the running game.
kill_compositor() {
    START_NS=$(date +%s%N)
    kill -"${2:-KILL}" "$WESTON_PID"
    lost "$1" "$1, compositor killed while shown"
    stop_weston KILL
}

# killed_at FOLDER/PROGRAM MOMENT SIGNAL: the compositor killed MOMENT seconds
# after the program started, or at its first frame ("frame").
killed_at() {
    local folder=${1%/*} program=${1#*/} moment=$2 signal=$3
    start_weston
    spawn_program "$folder" "$program"
    if [ "$moment" = frame ]; then
        await_start "$program" presenting "said how it presents"
    else
        sleep "$moment"
    fi
    START_NS=$(date +%s%N)
    kill -"$signal" "$WESTON_PID"
    lost "$program" "$program, compositor killed by SIG$signal at $moment" start
    [ "$moment" != frame ] || [ "$CODE" = 1 ] || fail "$program: exit code $CODE at its first frame, expected 1"
    stop_weston KILL
}

# super KEY: weston's binding Super+Shift+KEY (m maximises, f makes
# fullscreen; again puts back).
super() {
    xdotool keydown super keydown shift keydown "$1"; sleep 0.1
    xdotool keyup "$1" keyup shift keyup super; sleep 0.2
}

# letterboxed WHAT AX AY AW AH REFERENCE: waits (3 s) until the area
# (AX, AY) AW x AH of weston's output shows REFERENCE, the game's screen at
# its own size, scaled with its proportions kept and centred (ImageMagick's
# scaling against SDL's: a small difference is allowed), black in the bars;
# then LEFT, TOP, DRAWN_W, DRAWN_H are the screen's place in that area (OX,
# OY its top-left in the output), for scaled.
letterboxed() {
    local what=$1 ax=$2 ay=$3 aw=$4 ah=$5 reference=$6 s diff=""
    read -r gw gh < <(convert "$reference" -format '%w %h' info:)
    letterbox "$aw" "$ah" "$gw" "$gh"
    convert "$reference" -resize "${DRAWN_W}x${DRAWN_H}!" "$SHOTS_DIR/expected.png"
    for _ in $(seq 1 30); do
        s=$(shot letterboxed.png)
        diff=$(convert "$s" -crop "${DRAWN_W}x${DRAWN_H}+$((ax + LEFT))+$((ay + TOP))" +repage \
               "$SHOTS_DIR/expected.png" -metric RMSE -compare -format '%[distortion]' info: 2>/dev/null)
        awk -v d="$diff" 'BEGIN { exit !(d != "" && d < 0.08) }' && break
        sleep 0.1
    done
    cp "$s" "$SHOTS_DIR/$what.png"
    awk -v d="$diff" 'BEGIN { exit !(d != "" && d < 0.08) }' ||
        fail "$what: the area $aw x $ah at +$ax+$ay does not show the screen at ${DRAWN_W} x ${DRAWN_H} +$LEFT+$TOP (difference $diff)"
    if [ "$LEFT" -gt 0 ]; then
        expect_black "$what, left bar" "$s" $((ax + LEFT / 2)) $((ay + ah / 2))
        expect_black "$what, right bar" "$s" $((ax + aw - 1 - LEFT / 2)) $((ay + ah / 2))
    fi
    if [ "$TOP" -gt 0 ]; then
        expect_black "$what, top bar" "$s" $((ax + aw / 2)) $((ay + TOP / 2))
        expect_black "$what, bottom bar" "$s" $((ax + aw / 2)) $((ay + ah - 1 - TOP / 2))
    fi
    OX=$((ax + LEFT)) OY=$((ay + TOP))
    echo "$what: the screen at ${DRAWN_W} x ${DRAWN_H} +$OX+$OY (difference $diff)"
}

# maximised_and_fullscreen NAME REFERENCE: weston maximises the game (its
# title bar on top of the output), puts it back, makes it fullscreen (the
# whole output); each time the game's whole screen between bars.
maximised_and_fullscreen() {
    local what="$1 on ${OUTPUT_W}x${OUTPUT_H}"
    super m
    letterboxed "$what, maximised" 0 "$TITLE_H" "$OUTPUT_W" $((OUTPUT_H - TITLE_H)) "$2"
    super m
    super f
    letterboxed "$what, fullscreen" 0 0 "$OUTPUT_W" "$OUTPUT_H" "$2"
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$what: ended"
}

start_display
export SOCKET="wayland-${DISPLAY#:}"
export SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=$SOCKET
IMG="$GAMES_DIR/Yurarin/img"
PICTURES="$GAMES_DIR/Mekurin"
BASEBALL="$GAMES_DIR/Pitchora/画像"

# Mekurin: the title, Enter to the explanation, Escape; maximised and
# fullscreen, Escape.
start_weston
start_game Mekurin mekurin
find_game 640 480 "$PICTURES/Mekurinスタート画面3.png" 320 86
check_presenting Mekurin
shot mekurin-title.png >/dev/null
press Return
wait_in_game "Mekurin's explanation" 320 330 "$PICTURES/Mekurin背景.png" 320 330
press Escape
expect_exit 0
start_game Mekurin mekurin
find_game 640 480 "$PICTURES/Mekurinスタート画面3.png" 320 86
convert "$(shot mekurin.png)" -crop "640x480+$OX+$OY" +repage "$SHOTS_DIR/mekurin-own.png"
maximised_and_fullscreen Mekurin "$SHOTS_DIR/mekurin-own.png"
press Escape
expect_exit 0
start_game Mekurin mekurin
find_game 640 480 "$PICTURES/Mekurinスタート画面3.png" 320 86
kill_compositor mekurin

# Pitchora: the title, Enter to the choice of difficulty, Escape; then on an
# output smaller than its screen, maximised and fullscreen, Escape.
start_weston
start_game Pitchora pitchora
find_game 960 704 "$BASEBALL/title.png" 480 40
check_presenting Pitchora
convert "$(shot pitchora-title.png)" -crop "960x704+$OX+$OY" +repage "$SHOTS_DIR/pitchora-own.png"
press Return
wait_in_game "Pitchora's difficulty" 480 40 "$BASEBALL/難易度.png" 480 40
press Escape
expect_exit 0
start_game Pitchora pitchora
find_game 960 704 "$BASEBALL/title.png" 480 40
kill_compositor pitchora
start_weston 800 560
start_game Pitchora pitchora
sleep 0.5
maximised_and_fullscreen Pitchora "$SHOTS_DIR/pitchora-own.png"
press Escape
expect_exit 0

# Yurarin: Start lit under the pointer, dark once the pointer has left the
# window, lit again; a click to the bid screen, then the close button: the
# rightmost of the title bar, 24 pixels high above the window's top, each
# button 32 wide. weston draws the pointer into its output: pixels are
# looked at away from it.
start_weston
start_game Yurarin yurarin
find_game 640 480 "$IMG/title.png" 320 125
check_presenting Yurarin
if [ "$OY" -lt "$TITLE_H" ]; then
    # The title bar is above weston's output: the window is moved down by
    # dragging it with the Super key held.
    xdotool mousemove $((OX + 320)) $((OY + 240)); sleep 0.1
    xdotool keydown super; sleep 0.1; xdotool mousedown 1; sleep 0.1
    for _ in 1 2 3 4; do xdotool mousemove_relative 0 10; sleep 0.05; done
    xdotool mouseup 1; sleep 0.1; xdotool keyup super
    park_pointer
    find_game 640 480 "$IMG/title.png" 320 125
fi
echo "Yurarin: shown at +$OX+$OY of weston's output"
convert "$(shot yurarin-title.png)" -crop "640x480+$OX+$OY" +repage "$SHOTS_DIR/yurarin-own.png"
xdotool mousemove $((OX + 320)) $((OY + 270)); sleep 0.15
wait_in_game "Yurarin's lit Start" 268 262 "$IMG/start_e.png" 48 12
park_pointer
wait_in_game "Yurarin's Start once the pointer has left" 268 262 "$IMG/start_q.png" 48 12
xdotool mousemove $((OX + 320)) $((OY + 270)); sleep 0.15
wait_in_game "Yurarin's Start lit again" 268 262 "$IMG/start_e.png" 48 12
click_in_game 320 270
wait_in_game "Yurarin's bid screen" 300 170 "$IMG/marble_set.png" 50 10
shot yurarin-bid.png >/dev/null
click $((OX + 640 - 16)) $((OY - 12))
expect_exit 0
park_pointer
start_game Yurarin yurarin
find_game 640 480 "$IMG/title.png" 320 125
kill_compositor yurarin
# On the smaller output: fullscreen, a click on the drawn Start.
start_weston 800 560
start_game Yurarin yurarin
sleep 0.5
maximised_and_fullscreen Yurarin "$SHOTS_DIR/yurarin-own.png"
read -r x y < <(scaled 320 270)
click "$x" "$y"
wait_for_pixel "Yurarin's bid screen, fullscreen" $((OX + 300 * DRAWN_W / 640)) $((OY + 170 * DRAWN_H / 480)) \
    "$IMG/marble_set.png" 50 10
kill_compositor yurarin TERM

# The compositor killed during the start, a game after another, SIGKILL and
# SIGTERM in turn: before SDL starts, while it starts, while the program
# loads, at its first frame.
n=0
for moment in 0.01 0.04 0.1 0.2 frame; do
    for signal in KILL TERM; do
        games=(Mekurin/mekurin Pitchora/pitchora Yurarin/yurarin)
        killed_at "${games[n % 3]}" "$moment" "$signal"
        n=$((n + 1))
    done
done

# Starts that fail, said once: a WAYLAND_DISPLAY where an X server listens;
# no renderer to be had (every SDL_CreateRenderer refused, also the
# renderer check's).
start_weston
x_socket="/tmp/.X11-unix/X${DISPLAY#:}"
WAYLAND_DISPLAY=$x_socket spawn_program Mekurin mekurin
START_NS=$(date +%s%N)
await_end "Mekurin on an X server's socket" "$LIMIT_MS"
reap "Mekurin on an X server's socket"
[ "$CODE" = 255 ] || fail "Mekurin on an X server's socket: exit code $CODE: $(cat "$SHOTS_DIR/mekurin.out")"
said_once "Mekurin on an X server's socket" "^No Wayland compositor answers at $x_socket$" "$SHOTS_DIR/mekurin.out"
echo "Mekurin on an X server's socket: $(cat "$SHOTS_DIR/mekurin.out")"
# Where the drivers asked for go on to X11, the game goes there.
SDL_VIDEODRIVER=wayland,x11 WAYLAND_DISPLAY=$x_socket start_game Mekurin mekurin
grep -q "^No Wayland compositor answers at $x_socket: trying x11$" "$PROGRAM_DIR/Log.txt" ||
    fail "wayland,x11 on an X server's socket: $(cat "$PROGRAM_DIR/Log.txt")"
weston_window=$WINDOW
await_start mekurin window_shown "showed an X window"
close_window
expect_exit 0
WINDOW=$weston_window
echo "Mekurin on an X server's socket, wayland,x11: $(grep '^Presenting' "$PROGRAM_DIR/Log.txt")"
LD_PRELOAD="$TOOLS_DIR/libno_renderer.so" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
    spawn_program Yurarin yurarin
START_NS=$(date +%s%N)
await_end "Yurarin without a renderer" 10000
reap "Yurarin without a renderer"
[ "$CODE" = 255 ] || fail "Yurarin without a renderer: exit code $CODE: $(cat "$SHOTS_DIR/yurarin.out")"
said_once "Yurarin without a renderer" "^Cannot make a renderer for the window (.*): SDL gave no reason$" "$SHOTS_DIR/yurarin.out"
echo "Yurarin without a renderer: $(cat "$SHOTS_DIR/yurarin.out")"
# SDL's software renderer: paced by the kit's clock.
SDL_RENDER_DRIVER=software start_game Mekurin mekurin
grep -q "^Presenting: software renderer software, 60 Hz by the kit's clock (" "$PROGRAM_DIR/Log.txt" ||
    fail "SDL's software renderer: $(grep Presenting "$PROGRAM_DIR/Log.txt")"
find_game 640 480 "$PICTURES/Mekurinスタート画面3.png" 320 86
press Escape
expect_exit 0

pass "the games under SDL's Wayland driver in weston: shown and played, maximised and fullscreen also on a smaller output, Escape and the close button end them with 0, the pointer's leaving seen, the compositor killed while shown and at $n moments of the start ends them as it should, failed starts said"

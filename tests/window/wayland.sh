#!/usr/bin/env bash
# The games under SDL's Wayland driver, in a weston nested in Xvfb and drawing
# with pixman (no GPU): each shows its window and plays, Log.txt says
# how it presents, Escape ends Mekurin and Pitchora with 0 and the close
# button of Yurarin's title bar (drawn by libdecor) ends it with 0. Then the
# compositor is killed under each game: it must end within a second with exit
# code 1, say why once on its error output and in Log.txt, and leave the
# single-instance lock free.
. "$(dirname "$0")/lib.sh"

command -v weston >/dev/null || fail "weston is not installed (tools/setup installs it)"

LIMIT_MS=1000
# weston's output, inside the 1280 x 1024 X screen: the corner beyond it is
# where the pointer waits outside. weston's x11 backend takes the pointer's
# place from where it comes in and follows it by steps from there, so the
# pointer has to come in from outside after weston has started.
OUTPUT_W=1200 OUTPUT_H=960
OUTSIDE="1279 1023"
WESTON_PID=""
SOCKET=""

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

# A weston of its own on the X display: WINDOW is its X window (screenshots
# and keys go there), SOCKET the name of its Wayland display.
start_weston() {
    SOCKET="wayland-${DISPLAY#:}"
    xdotool mousemove $OUTSIDE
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

# Starts <folder>/<program> in a working folder of its own (PROGRAM_DIR)
# under the Wayland driver; waits until Log.txt says how it presents.
start_game() {
    local folder=$1 program=$2
    PROGRAM_DIR=$(game_dir "$folder")
    ( cd "$PROGRAM_DIR" && SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=$SOCKET \
          exec "$GAMES_DIR/$folder/$program" ) > "$SHOTS_DIR/$program.out" 2>&1 &
    PROGRAM_PID=$!
    for _ in $(seq 1 100); do
        grep -q '^Presenting:' "$PROGRAM_DIR/Log.txt" 2>/dev/null && return 0
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            wait "$PROGRAM_PID"
            local code=$?
            PROGRAM_PID=""
            fail "$program ended with exit code $code before presenting: $(cat "$SHOTS_DIR/$program.out")"
        fi
        sleep 0.1
    done
    fail "$program never said how it presents: $(tail -n 3 "$PROGRAM_DIR/Log.txt")"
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

# The Presenting line of Log.txt names the Wayland driver.
check_presenting() {
    local line
    line=$(grep '^Presenting:' "$PROGRAM_DIR/Log.txt")
    [ "$(grep -c '^Presenting:' "$PROGRAM_DIR/Log.txt")" = 1 ] || fail "$1: Presenting said more than once: $line"
    grep -qi 'wayland' <<<"$line" || fail "$1: the Presenting line does not name the Wayland driver: $line"
    echo "$1: $line"
}

# Kills the compositor under the running game and checks how it ended.
kill_compositor() {
    local program=$1 start took code out="$SHOTS_DIR/$1.out"
    start=$(date +%s%N)
    kill -KILL "$WESTON_PID"
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        [ $(( ($(date +%s%N) - start) / 1000000 )) -gt "$LIMIT_MS" ] && break
        sleep 0.02
    done
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    stop_weston KILL
    kill -0 "$PROGRAM_PID" 2>/dev/null && fail "$program: still running $LIMIT_MS ms after the compositor was killed"
    wait "$PROGRAM_PID"
    code=$?
    PROGRAM_PID=""
    [ "$code" -lt 128 ] || fail "$program: ended by signal $((code - 128)) when the compositor went"
    [ "$code" = 1 ] || fail "$program: exit code $code when the compositor went, expected 1: $(cat "$out")"
    said_once "$program" "^The display $SOCKET went away: ending$" "$out"
    echo "$program: ended $took ms after the compositor was killed"
}

start_display
IMG="$GAMES_DIR/Yurarin/img"
PICTURES="$GAMES_DIR/Mekurin"
BASEBALL="$GAMES_DIR/Pitchora/画像"

# Mekurin: the title, Enter to the explanation, Escape.
start_weston
start_game Mekurin mekurin
check_presenting Mekurin
find_game 640 480 "$PICTURES/Mekurinスタート画面3.png" 320 86
shot mekurin-title.png >/dev/null
press Return
wait_in_game "Mekurin's explanation" 320 330 "$PICTURES/Mekurin背景.png" 320 330
press Escape
expect_exit 0
start_game Mekurin mekurin
find_game 640 480 "$PICTURES/Mekurinスタート画面3.png" 320 86
kill_compositor mekurin

# Pitchora: the title, Enter to the choice of difficulty, Escape.
start_weston
start_game Pitchora pitchora
check_presenting Pitchora
find_game 960 704 "$BASEBALL/title.png" 480 40
shot pitchora-title.png >/dev/null
press Return
wait_in_game "Pitchora's difficulty" 480 40 "$BASEBALL/難易度.png" 480 40
press Escape
expect_exit 0
start_game Pitchora pitchora
find_game 960 704 "$BASEBALL/title.png" 480 40
kill_compositor pitchora

# Yurarin: Start lit under the pointer, a click to the bid screen, then the
# close button: the rightmost of the title bar, 24 pixels high above the
# window's top, each button 32 wide. weston draws the pointer into its
# output: pixels are looked at away from it.
start_weston
start_game Yurarin yurarin
check_presenting Yurarin
find_game 640 480 "$IMG/title.png" 320 125
if [ "$OY" -lt 24 ]; then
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
xdotool mousemove $((OX + 320)) $((OY + 270)); sleep 0.15
wait_in_game "Yurarin's lit Start" 268 262 "$IMG/start_e.png" 48 12
shot yurarin-title.png >/dev/null
click_in_game 320 270
wait_in_game "Yurarin's bid screen" 300 170 "$IMG/marble_set.png" 50 10
shot yurarin-bid.png >/dev/null
click $((OX + 640 - 16)) $((OY - 12))
expect_exit 0
park_pointer
start_game Yurarin yurarin
find_game 640 480 "$IMG/title.png" 320 125
kill_compositor yurarin

pass "the games under SDL's Wayland driver in weston: shown and played, Escape and the close button end them with 0, the compositor killed ends them with 1 and says so"

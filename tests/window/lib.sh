# Shared steps of the real-window tests: source this file, then
#   start_display; start_program <folder> <program>; press Return; shot a.png; ...
# Every function fails the test (exit 1) when something does not happen in time.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

GAMES_DIR=${1:?usage: <script> GAMES_DIR}
TOOLS_DIR=$(cd "$GAMES_DIR/../tools" && pwd)
# Screenshots go to SHOTS_DIR when the caller names one (and stay there);
# else to a temporary folder removed at the end unless the test failed or
# KEEP_SHOTS is set.
if [ -n "${SHOTS_DIR:-}" ]; then
    mkdir -p "$SHOTS_DIR"
    OWN_SHOTS=""
else
    SHOTS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/window-test.XXXXXX")
    OWN_SHOTS=1
fi
# The programs run in folders of their own here, so their logs stay out of the build.
WORK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/window-run.XXXXXX")
# A runtime folder of their own: the single-instance lock lives there, apart
# from any game the user is running, and goes with WORK_DIR.
export XDG_RUNTIME_DIR="$WORK_DIR/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# Where start_program sends the program's error output: with its standard
# output into SHOTS_DIR/<program>.out ("file"), nowhere because the
# descriptor is closed ("closed"), into a pipe whose last reader goes once
# the window shows ("dead"), as with a launcher that has quit, or into a pipe
# filled to capacity that the shell keeps open without reading ("full"), as
# with a launcher that never reads; drain_error_output reads it at last.
ERROR_OUTPUT=file
FULL_PIPE="$WORK_DIR/full-pipe"
READER_PID=""
XVFB_PID=""
PROGRAM_PID=""
PROGRAM_DIR=""
WINDOW=""

fail() {
    echo "FAIL: $*" >&2
    [ -n "$READER_PID" ] && kill "$READER_PID" 2>/dev/null
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    exit 1
}

cleanup() {
    local status=$?
    [ -n "$READER_PID" ] && kill "$READER_PID" 2>/dev/null
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    exec 8>&-
    wait 2>/dev/null
    rm -rf "$WORK_DIR"
    if [ -n "$OWN_SHOTS" ]; then
        if [ "$status" = 0 ] && [ -z "${KEEP_SHOTS:-}" ]; then
            rm -rf "$SHOTS_DIR"
        else
            echo "screenshots kept in $SHOTS_DIR" >&2
        fi
    fi
}
trap cleanup EXIT

# A private X server on the first free display from :90 on.
start_display() {
    open_xvfb 90 140 || fail "no X server could be started"
    export DISPLAY=$XVFB_DISPLAY
}

# Stops the X server and waits until it has gone, so its display can be had again.
stop_display() {
    [ -n "$XVFB_PID" ] || return 0
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

# Makes a fresh working folder for a program of GAMES_DIR/<folder>, with
# links to everything in that folder but the programs and the log; prints it.
game_dir() {
    local folder=$1 dir f
    dir=$(mktemp -d "$WORK_DIR/$folder.XXXXXX")
    for f in "$GAMES_DIR/$folder"/*; do
        [ "$(basename "$f")" = Log.txt ] && continue
        [ -f "$f" ] && [ -x "$f" ] && continue
        ln -s "$f" "$dir/"
    done
    echo "$dir"
}

# Runs <folder>/<program> in a working folder of its own until it ends;
# returns its exit code.
run_program() {
    local folder=$1 program=$2 dir
    dir=$(game_dir "$folder")
    ( cd "$dir" && exec "$GAMES_DIR/$folder/$program" ) >/dev/null 2>&1
}

# Starts <folder>/<program> in a working folder of its own (PROGRAM_DIR) and
# waits for its window.
start_program() {
    spawn_program "$@"
    await_start "$2" window_shown "showed no window"
    [ "$ERROR_OUTPUT" = dead ] && exec 9>&-
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    sleep 0.5
}

# Starts <folder>/<program> in a working folder of its own (PROGRAM_DIR),
# its error output as ERROR_OUTPUT says; PROGRAM_PID.
spawn_program() {
    local folder=$1 program=$2 dir
    dir=$(game_dir "$folder")
    PROGRAM_DIR=$dir
    local out="$SHOTS_DIR/$program.out" dead="$WORK_DIR/dead-pipe"
    case $ERROR_OUTPUT in
        file) ( cd "$dir" && exec "$GAMES_DIR/$folder/$program" ) > "$out" 2>&1 & ;;
        closed) ( cd "$dir" && exec "$GAMES_DIR/$folder/$program" ) > "$out" 2>&- & ;;
        dead)
            # The shell holds the pipe's only reader until the window shows.
            rm -f "$dead"
            mkfifo "$dead"
            exec 9<> "$dead"
            ( cd "$dir" && exec "$GAMES_DIR/$folder/$program" 9>&- ) > "$out" 2> "$dead" &
            ;;
        full)
            # The shell holds the pipe's only reader and fills the pipe (64 KiB).
            rm -f "$FULL_PIPE"
            mkfifo "$FULL_PIPE"
            exec 8<> "$FULL_PIPE"
            timeout 10 head -c 65536 /dev/zero >&8 || fail "could not fill the pipe"
            ( cd "$dir" && exec "$GAMES_DIR/$folder/$program" 8>&- ) > "$out" 2> "$FULL_PIPE" &
            ;;
    esac
    PROGRAM_PID=$!
}

# The program's X window is shown: WINDOW.
window_shown() {
    WINDOW=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | head -n 1)
    [ -n "$WINDOW" ]
}

# await_start PROGRAM CHECK FAILURE: waits (10 s) until the command CHECK
# succeeds; fails with FAILURE when it never does, or when the program ends
# first.
await_start() {
    local program=$1 check=$2 failure=$3 code
    for _ in $(seq 1 100); do
        "$check" && return 0
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            wait "$PROGRAM_PID"
            code=$?
            PROGRAM_PID=""
            fail "$program ended with exit code $code before it $failure: $(cat "$SHOTS_DIR/$program.out" 2>/dev/null)"
        fi
        sleep 0.1
    done
    fail "$program $failure"
}

# await_end WHAT LIMIT_MS: waits until the program has ended, LIMIT_MS at
# most from START_NS (date +%s%N); TOOK_MS is how long it took.
await_end() {
    local what=$1 limit=$2
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        [ $(( ($(date +%s%N) - START_NS) / 1000000 )) -gt "$limit" ] && break
        sleep 0.02
    done
    TOOK_MS=$(( ($(date +%s%N) - START_NS) / 1000000 ))
    kill -0 "$PROGRAM_PID" 2>/dev/null && fail "$what: still running after $limit ms"
}

# reap WHAT: the exit code of the program that has ended, as CODE; never a
# signal (the shell's 128 + its number; 255 is an exit code).
reap() {
    wait "$PROGRAM_PID"
    CODE=$?
    PROGRAM_PID=""
    [ "$CODE" -le 128 ] || [ "$CODE" -gt 192 ] || fail "$1: ended by signal $((CODE - 128))"
}

# Reads the full pipe of ERROR_OUTPUT=full to its end (READER_PID), into
# $FULL_PIPE.read, and lets go of the shell's own end, so that the program's
# writes go through. The reader has the pipe open before the shell lets go:
# for a moment without a reader the program's write would fail instead.
drain_error_output() {
    exec 7< "$FULL_PIPE"
    cat <&7 > "$FULL_PIPE.read" 7<&- 8>&- &
    READER_PID=$!
    exec 7<&- 8>&-
}

# Holds a key down long enough for several frames to see it, then lets go.
press() {
    local key=$1 hold=${2:-0.15}
    xdotool keydown "$key"; sleep "$hold"; xdotool keyup "$key"
    sleep 0.15
}

# Moves to (x, y) in the window and clicks the left button.
click() {
    xdotool mousemove --window "$WINDOW" "$1" "$2"; sleep 0.1
    xdotool mousedown 1; sleep 0.12; xdotool mouseup 1
    sleep 0.15
}

# Screenshot of the window's client area.
shot() {
    import -window "$WINDOW" "$SHOTS_DIR/$1" || fail "no screenshot $1"
    echo "$SHOTS_DIR/$1"
}

# Prints the colour at (x, y) of a screenshot as "r,g,b".
pixel() {
    convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# Colours "r,g,b" match when each channel is within 8 of the other's.
same_colour() {
    local IFS=,
    set -- $1 $2
    local d
    for d in $(( $1 - $4 )) $(( $2 - $5 )) $(( $3 - $6 )); do
        [ "${d#-}" -le 8 ] || return 1
    done
}

# wait_for_pixel WHAT X Y PICTURE PX PY [TRIES]: waits (up to TRIES tenths of
# a second, 30 by default) until the window shows at (X, Y) the colour of
# pixel (PX, PY) of the picture file; keeps the last screenshot on failure.
wait_for_pixel() {
    local what=$1 x=$2 y=$3 picture=$4 px=$5 py=$6 tries=${7:-30} want got s
    want=$(pixel "$picture" "$px" "$py")
    for _ in $(seq 1 "$tries"); do
        s=$(shot wait.png)
        got=$(pixel "$s" "$x" "$y")
        same_colour "$got" "$want" && return 0
        sleep 0.1
    done
    cp "$s" "$SHOTS_DIR/failed-$what.png"
    fail "$what: ($x, $y) is $got, expected $want from $picture"
}

# letterbox W H [GAME_W GAME_H]: where a game's screen (640 x 480 unless
# given) is drawn in a W x H window: sets LEFT, TOP, DRAWN_W and DRAWN_H, the
# screen scaled by the smaller of W / GAME_W and H / GAME_H, centred.
letterbox() {
    local w=$1 h=$2
    GAME_W=${3:-640} GAME_H=${4:-480}
    if [ $((w * GAME_H)) -le $((h * GAME_W)) ]; then
        DRAWN_W=$w DRAWN_H=$(((GAME_H * w + GAME_W / 2) / GAME_W))
    else
        DRAWN_W=$(((GAME_W * h + GAME_H / 2) / GAME_H)) DRAWN_H=$h
    fi
    LEFT=$(((w - DRAWN_W) / 2)) TOP=$(((h - DRAWN_H) / 2))
}

# The window's (x, y) of the game's (x, y) after letterbox, printed as "x y".
scaled() {
    echo $((LEFT + $1 * DRAWN_W / GAME_W)) $((TOP + $2 * DRAWN_H / GAME_H))
}

# The screenshot's pixel (x, y) is black: a bar.
expect_black() {
    local what=$1 s=$2 x=$3 y=$4 got
    got=$(pixel "$s" "$x" "$y")
    same_colour "$got" "0,0,0" || fail "$what: ($x, $y) is $got, not black"
}

# Prints how many distinct colours a screenshot holds (a blank screen has 1).
colours() {
    convert "$1" -format '%k' info:
}

# Asks the window to close, as its close button does.
close_window() {
    "$TOOLS_DIR/xclose" "$WINDOW" || fail "could not ask the window to close"
}

# Waits for the program to end and checks its exit code.
expect_exit() {
    local want=$1 code
    for _ in $(seq 1 100); do
        kill -0 "$PROGRAM_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$PROGRAM_PID" 2>/dev/null && fail "program still running"
    wait "$PROGRAM_PID"; code=$?
    PROGRAM_PID=""
    [ "$code" = "$want" ] || fail "exit code $code, expected $want"
}

# The single-instance lock of the programs run here.
LOCK="$XDG_RUNTIME_DIR/gamekit-$(id -u).lock"

# said_once WHAT PATTERN [OUT]: a program that has ended because its display
# went away said why (a grep PATTERN) once in Log.txt and, when OUT names its
# error output's file, as that file's one line; nothing was written into the
# lock file and the lock is free.
said_once() {
    local what=$1 pattern=$2 out=${3:-}
    if [ -n "$out" ]; then
        [ "$(wc -l < "$out")" = 1 ] && grep -q "$pattern" "$out" ||
            fail "$what: the error output is not the one line expected: $(cat "$out")"
    fi
    [ "$(grep -c "$pattern" "$PROGRAM_DIR/Log.txt")" = 1 ] ||
        fail "$what: Log.txt does not say why once: $(tail -n 3 "$PROGRAM_DIR/Log.txt")"
    [ ! -s "$LOCK" ] || fail "$what: the lock file holds: $(cat "$LOCK")"
    flock --nonblock --conflict-exit-code 99 "$LOCK" true || fail "$what: the lock is still held"
}

pass() {
    echo "PASS: $*"
}

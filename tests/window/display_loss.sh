#!/usr/bin/env bash
# The display going away under each game: its X server stopped (a logout, a
# crash of the server), its connection cut (a window manager's kill, a dropped
# ssh forwarding), or its window destroyed by another program, shown or while
# the game is minimised (unmapped) and so paused. Each time the program must
# end within 2 seconds with exit code 1, say why in one line on its error
# output and in Log.txt, and leave the single-instance lock free. The cut
# comes at a varying moment after the window shows; a race that hit one run
# in three needs several runs: RUNS for each game and way (5 by default), 2
# for the shown window destroyed.
# Then, for each game, the server stops under a program whose error output is
# closed or a pipe nobody reads any more: the same exit code, never a signal,
# the line once in Log.txt and nothing written into the lock file.
. "$(dirname "$0")/lib.sh"

RUNS=${RUNS:-5}
LOCK="$XDG_RUNTIME_DIR/gamekit-$(id -u).lock"
LIMIT_MS=2000

# cut WAY: does to the running program's display what WAY says.
cut() {
    case $1 in
        server) kill "$XVFB_PID" ;;
        connection) "$TOOLS_DIR/xclose" --kill "$WINDOW" ;;
        window|minimised) "$TOOLS_DIR/xclose" --destroy "$WINDOW" ;;
    esac
}

# The line the program must say for WAY, as a grep pattern.
said_for() {
    case $1 in
        server|connection) echo "^The display $DISPLAY went away: ending$" ;;
        window|minimised) echo "^The display $DISPLAY refused a request of the window (Bad.*): ending$" ;;
    esac
}

slowest=0
runs=0

# lose GAME WAY WHAT: runs GAME (<folder>/<program>) in a window, takes its
# display away by WAY and checks how the program ended; WHAT names the run.
lose() {
    local folder=${1%/*} program=${1#*/} way=$2 what=$3 start took code pattern
    start_display
    start_program "$folder" "$program"
    sleep "0.$((RANDOM % 8))"
    if [ "$way" = minimised ]; then
        xdotool windowunmap --sync "$WINDOW" || fail "$what: could not minimise the window"
        sleep 0.3
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$what: ended when minimised"
    fi
    start=$(date +%s%N)
    cut "$way" || fail "$what: could not cut the display"
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        [ $(( ($(date +%s%N) - start) / 1000000 )) -gt "$LIMIT_MS" ] && break
        sleep 0.02
    done
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    kill -0 "$PROGRAM_PID" 2>/dev/null && fail "$what: still running after $LIMIT_MS ms"
    wait "$PROGRAM_PID"
    code=$?
    PROGRAM_PID=""
    [ "$code" -lt 128 ] || fail "$what: ended by signal $((code - 128))"
    [ "$code" = 1 ] || fail "$what: exit code $code, expected 1"
    pattern=$(said_for "$way")
    if [ "$ERROR_OUTPUT" = file ]; then
        out="$SHOTS_DIR/$program.out"
        [ "$(wc -l < "$out")" = 1 ] && grep -q "$pattern" "$out" ||
            fail "$what: the error output is not the one line expected: $(cat "$out")"
    fi
    [ "$(grep -c "$pattern" "$PROGRAM_DIR/Log.txt")" = 1 ] ||
        fail "$what: Log.txt does not say why once: $(tail -n 3 "$PROGRAM_DIR/Log.txt")"
    [ ! -s "$LOCK" ] || fail "$what: the lock file holds: $(cat "$LOCK")"
    flock --nonblock --conflict-exit-code 99 "$LOCK" true || fail "$what: the lock is still held"
    stop_display
    [ "$took" -gt "$slowest" ] && slowest=$took
    runs=$((runs + 1))
}

for game in Mekurin/mekurin Pitchora/pitchora Yurarin/yurarin; do
    for way in server connection window minimised; do
        n=$RUNS
        [ "$way" = window ] && n=2
        for run in $(seq 1 "$n"); do
            lose "$game" "$way" "${game#*/}, $way, run $run"
        done
    done
    for ERROR_OUTPUT in dead closed; do
        lose "$game" server "${game#*/}, server, error output $ERROR_OUTPUT"
    done
    ERROR_OUTPUT=file
done

pass "display lost under each game $runs times (server stopped, connection cut and minimised window destroyed $RUNS times each, shown window destroyed twice, server stopped with the error output a dead pipe and closed): each ended within $slowest ms with exit code 1 and said why"

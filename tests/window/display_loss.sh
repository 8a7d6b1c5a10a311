#!/usr/bin/env bash
# The display going away under each game: its X server stopped (a logout, a
# crash of the server), its connection cut (a window manager's kill, a dropped
# ssh forwarding), or its window destroyed by another program. Each time the
# program must end within 2 seconds with a non-zero status, say why in one
# line on its error output and in Log.txt, and leave the single-instance lock
# free. The cut comes at a varying moment after the window shows; a race that
# hit one run in three needs several runs: RUNS for each game and the first
# two ways (5 by default), 2 for the third.
. "$(dirname "$0")/lib.sh"

RUNS=${RUNS:-5}
LOCK="$XDG_RUNTIME_DIR/gamekit-$(id -u).lock"
LIMIT_MS=2000

# cut WAY: does to the running program's display what WAY says.
cut() {
    case $1 in
        server) kill "$XVFB_PID" ;;
        connection) "$TOOLS_DIR/xclose" --kill "$WINDOW" ;;
        window) "$TOOLS_DIR/xclose" --destroy "$WINDOW" ;;
    esac
}

# The line the program must say for WAY, as a grep pattern.
said_for() {
    case $1 in
        server|connection) echo "^The display $DISPLAY went away: ending$" ;;
        window) echo "^The display $DISPLAY refused a request of the window (Bad.*): ending$" ;;
    esac
}

slowest=0
runs=0
for game in Mekurin/mekurin Pitchora/pitchora Yurarin/yurarin; do
    folder=${game%/*} program=${game#*/}
    for way in server connection window; do
        n=$RUNS
        [ "$way" = window ] && n=2
        for run in $(seq 1 "$n"); do
            what="$program, $way, run $run"
            start_display
            start_program "$folder" "$program"
            sleep "0.$((RANDOM % 8))"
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
            out="$SHOTS_DIR/$program.out"
            [ "$code" != 0 ] || fail "$what: exit code 0"
            [ "$code" -lt 128 ] || fail "$what: ended by signal $((code - 128))"
            pattern=$(said_for "$way")
            [ "$(wc -l < "$out")" = 1 ] && grep -q "$pattern" "$out" ||
                fail "$what: the error output is not the one line expected: $(cat "$out")"
            grep -q "$pattern" "$PROGRAM_DIR/Log.txt" || fail "$what: Log.txt does not say why: $(tail -n 3 "$PROGRAM_DIR/Log.txt")"
            flock --nonblock --conflict-exit-code 99 "$LOCK" true || fail "$what: the lock is still held"
            stop_display
            [ "$took" -gt "$slowest" ] && slowest=$took
            runs=$((runs + 1))
        done
    done
done

pass "display lost under each game $runs times (server stopped, connection cut $RUNS times each, window destroyed twice): each ended within $slowest ms, non-zero, and said why"

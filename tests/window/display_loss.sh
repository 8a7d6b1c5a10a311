#!/usr/bin/env bash
# The display going away under each game: its X server stopped (a logout, a
# crash of the server), its connection cut (a window manager's kill, a dropped
# ssh forwarding), or its window destroyed by another program, shown or while
# the game is minimised (unmapped) and so paused, or while the server is
# grabbed, so that what the display refuses first is mostly a drawing into
# it. Each time the program must end within 2 seconds with exit code 1, say
# why in one line on its error output and in Log.txt (and no other refusal
# there), and leave the single-instance lock free. The cut comes at a varying
# moment after the window shows; a race that hit one run in three needs
# several runs: RUNS for each game and way (5 by default), 2 for the shown
# window destroyed, with and without the server grabbed.
# Then, for each game, the server stops under a program whose error output is
# closed or a pipe nobody reads any more: the same exit code, never a signal,
# the line once in Log.txt and nothing written into the lock file. And once
# under a program whose error output is a full pipe nobody reads: it waits
# there to say why, but the lock must be free within a second while it
# waits, so that the other games of the set can start; once the pipe is
# read, it ends the same way.
. "$(dirname "$0")/lib.sh"

RUNS=${RUNS:-5}
LIMIT_MS=2000

# cut WAY: does to the running program's display what WAY says.
cut() {
    case $1 in
        server) kill "$XVFB_PID" ;;
        connection) "$TOOLS_DIR/xclose" --kill "$WINDOW" ;;
        window|minimised) "$TOOLS_DIR/xclose" --destroy "$WINDOW" ;;
        grabbed) "$TOOLS_DIR/xclose" --destroy-grabbed "$WINDOW" ;;
    esac
}

# The line the program must say for WAY, as a grep pattern.
said_for() {
    case $1 in
        server|connection) echo "^The display $DISPLAY went away: ending$" ;;
        window|minimised|grabbed) echo "^The display $DISPLAY refused a request of the window (Bad.*): ending$" ;;
    esac
}

# True while process PID waits to write into a pipe, as the kernel's name of
# where it sleeps says; where the kernel names none, while it sleeps.
waits_on_pipe() {
    local wchan
    wchan=$(cat "/proc/$1/wchan" 2>/dev/null) || return 1
    case $wchan in
        *pipe_write*) return 0 ;;
        0 | "") [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = S ] ;;
        *) return 1 ;;
    esac
}

# ended PROGRAM WAY WHAT: PROGRAM has ended after its display went away by
# WAY; checks how: exit code 1, never a signal, why said once in Log.txt (and
# as the one line of its error output when that is a file), nothing written
# into the lock file and the lock free.
ended() {
    local program=$1 way=$2 what=$3 out
    reap "$what"
    [ "$CODE" = 1 ] || fail "$what: exit code $CODE, expected 1"
    out=""
    [ "$ERROR_OUTPUT" = file ] && out="$SHOTS_DIR/$program.out"
    said_once "$what" "$(said_for "$way")" "$out"
    ! grep 'going on' "$PROGRAM_DIR/Log.txt" || fail "$what: a request of the window refused, and the program went on"
}

slowest=0
runs=0

# lose GAME WAY WHAT: runs GAME (<folder>/<program>) in a window, takes its
# display away by WAY and checks how the program ended; WHAT names the run.
lose() {
    local folder=${1%/*} program=${1#*/} way=$2 what=$3
    start_display
    start_program "$folder" "$program"
    sleep "0.$((RANDOM % 8))"
    if [ "$way" = minimised ]; then
        xdotool windowunmap --sync "$WINDOW" || fail "$what: could not minimise the window"
        sleep 0.3
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$what: ended when minimised"
    fi
    START_NS=$(date +%s%N)
    cut "$way" || fail "$what: could not cut the display"
    await_end "$what" "$LIMIT_MS"
    ended "$program" "$way" "$what"
    stop_display
    [ "$TOOK_MS" -gt "$slowest" ] && slowest=$TOOK_MS
    runs=$((runs + 1))
}

# lose_waiting GAME: stops the X server under GAME (<folder>/<program>),
# whose error output is a full pipe nobody reads (ERROR_OUTPUT=full), and
# checks that the lock is free within a second while the program waits on
# that pipe; then reads the pipe, and the program must end as any other time
# and have said why there too.
lose_waiting() {
    local folder=${1%/*} program=${1#*/} what="${1#*/}, server, error output full" start free=""
    ERROR_OUTPUT=full
    start_display
    start_program "$folder" "$program"
    sleep "0.$((RANDOM % 8))"
    start=$(date +%s%N)
    cut server || fail "$what: could not stop the server"
    while [ $(( ($(date +%s%N) - start) / 1000000 )) -le 1000 ]; do
        if flock --nonblock --conflict-exit-code 99 "$LOCK" true; then
            free=1
            break
        fi
        sleep 0.02
    done
    [ -n "$free" ] || fail "$what: the lock is still held 1 s after the server stopped"
    for _ in $(seq 1 50); do
        waits_on_pipe "$PROGRAM_PID" && break
        sleep 0.02
    done
    waits_on_pipe "$PROGRAM_PID" || fail "$what: the program is not waiting on its error output"
    drain_error_output
    START_NS=$(date +%s%N)
    await_end "$what, its error output read" "$LIMIT_MS"
    ended "$program" server "$what"
    for _ in $(seq 1 50); do
        kill -0 "$READER_PID" 2>/dev/null || break
        sleep 0.02
    done
    kill -0 "$READER_PID" 2>/dev/null && fail "$what: the error output is still open after the program ended"
    wait "$READER_PID"
    READER_PID=""
    [ "$(tr -d '\0' < "$FULL_PIPE.read" | grep -c "$(said_for server)")" = 1 ] ||
        fail "$what: the error output does not say why once: $(tr -d '\0' < "$FULL_PIPE.read")"
    stop_display
    ERROR_OUTPUT=file
    runs=$((runs + 1))
}

for game in Mekurin/mekurin Pitchora/pitchora Yurarin/yurarin; do
    for way in server connection window minimised grabbed; do
        n=$RUNS
        [ "$way" = window ] || [ "$way" = grabbed ] && n=2
        for run in $(seq 1 "$n"); do
            lose "$game" "$way" "${game#*/}, $way, run $run"
        done
    done
    for ERROR_OUTPUT in dead closed; do
        lose "$game" server "${game#*/}, server, error output $ERROR_OUTPUT"
    done
    ERROR_OUTPUT=file
    lose_waiting "$game"
done

pass "display lost under each game $runs times (server stopped, connection cut and minimised window destroyed $RUNS times each, shown window destroyed twice and twice with the server grabbed, server stopped with the error output a dead pipe, closed and full): each ended within $slowest ms with exit code 1 (the one whose error output was full once it was read, its lock free while it waited) and said why"

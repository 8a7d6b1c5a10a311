#!/usr/bin/env bash
# What each game's real window costs on its title screen under Xvfb:
#   bench/window_cost.sh [GAMES_DIR]        (default: build/games)
# Each game runs RUNS times (3), each time under an X server of its own; it
# settles SETTLE seconds (3) after its first frame, then frame_watch measures
# MEASURE seconds (15): CPU in % of one core, resident memory (now and peak),
# threads, frames a second (counted at the X server), and the time from
# spawning the program to its first frame. Prints min / median / max.
set -u
. "$(dirname "$0")/../tests/window/xvfb.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
games=$(cd "${1:-$root/build/games}" && pwd) || exit 2
watch=${FRAME_WATCH:-$games/../bench/frame_watch}
runs=${RUNS:-3}
settle=${SETTLE:-3}
measure=${MEASURE:-15}
[ -x "$watch" ] || { echo "no frame_watch at $watch (build the frame_watch target)" >&2; exit 2; }

runtime=$(mktemp -d)   # the games' single-instance lock lives here
chmod 700 "$runtime"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

# A private X server on the first free display from :150 on.
start_display() {
    open_xvfb 150 200 || { echo "no X server could be started" >&2; exit 1; }
    xvfb=$XVFB_PID
    display=$XVFB_DISPLAY
}

stop_display() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=""
}

# Prints "min / median / max" of the numbers given.
spread() {
    printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR]}'
}

# Value of KEY in a frame_watch line.
field() {
    tr ' ' '\n' <<<"$1" | awk -F= -v k="$2" '$1 == k {print $2}'
}

printf '| Game | CPU, %% of a core | RSS now, MB | RSS peak, MB | Threads | Frames a second | Start-up to first frame, ms |\n'
printf '|---|---|---|---|---|---|---|\n'
for entry in Mekurin:mekurin Pitchora:pitchora Yurarin:yurarin; do
    folder=${entry%%:*} program=${entry##*:}
    [ -x "$games/$folder/$program" ] || { echo "no $games/$folder/$program" >&2; continue; }
    cpu=() rss=() hwm=() threads=() fps=() start=()
    for _ in $(seq 1 "$runs"); do
        start_display
        line=$(cd "$games/$folder" && DISPLAY=$display XDG_RUNTIME_DIR=$runtime \
               "$watch" "$settle" "$measure" "./$program")
        stop_display
        [ -n "$line" ] || { echo "$program: no measurement" >&2; continue; }
        echo "$program: $line" >&2
        cpu+=("$(field "$line" cpu)")
        rss+=("$(awk -v k="$(field "$line" rss_kb)" 'BEGIN {printf "%.0f", k / 1024}')")
        hwm+=("$(awk -v k="$(field "$line" hwm_kb)" 'BEGIN {printf "%.0f", k / 1024}')")
        threads+=("$(field "$line" threads)")
        fps+=("$(field "$line" fps)")
        start+=("$(field "$line" startup_ms)")
    done
    [ ${#cpu[@]} -gt 0 ] || continue
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$folder" "$(spread "${cpu[@]}")" \
        "$(spread "${rss[@]}")" "$(spread "${hwm[@]}")" "$(spread "${threads[@]}")" \
        "$(spread "${fps[@]}")" "$(spread "${start[@]}")"
done

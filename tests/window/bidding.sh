#!/usr/bin/env bash
# Yurarin in a real window: the caption, the lit Start button, fifteen bids of
# 0 confirmed with OK and their results, the verdict, Enter back to the title,
# no quit key, one instance only, and the close button ending it with 0.
. "$(dirname "$0")/lib.sh"

IMG="$GAMES_DIR/Yurarin/img"

# Puts the cursor at (x, y) in the window.
point_at() {
    xdotool mousemove --window "$WINDOW" "$1" "$2"; sleep 0.15
}

start_display
start_program Yurarin yurarin

title=$(xdotool getwindowname "$WINDOW")
[ "$title" = "Yurarinなう" ] || fail "window title is '$title'"
read -r width height < <(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ "$width x $height" = "640 x 480" ] || fail "window is $width x $height"

# The title: Start plain away from the cursor, lit under it.
point_at 20 20
wait_for_pixel "plain Start" 320 270 "$IMG/start_q.png" 100 20
point_at 320 270
wait_for_pixel "lit Start" 320 270 "$IMG/start_e.png" 100 20
shot title.png >/dev/null

# No key quits.
press Escape
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "Escape ended the program"

click 320 270
for card in $(seq 1 15); do
    wait_for_pixel "bid screen $card" 300 170 "$IMG/marble_set.png" 50 10
    [ "$card" = 1 ] && shot bid.png >/dev/null
    click 370 317
    wait_for_pixel "bid result $card" 225 175 "$IMG/cpu.png" 100 15
    [ "$card" = 1 ] && shot result.png >/dev/null
    click 370 317
done

# Bidding nothing for every card of the first match wins it: 40 - 40 against 0 - 33.
wait_for_pixel "verdict" 320 20 "$IMG/mewin.png" 320 20
shot verdict.png >/dev/null

# A second program of the set may not start while this one runs.
run_program Yurarin yurarin
[ $? = 255 ] || fail "a second Yurarin started alongside the first"

press Return
point_at 20 20
wait_for_pixel "title again" 320 270 "$IMG/start_q.png" 100 20
wait_for_pixel "title picture" 320 125 "$IMG/title.png" 320 125

close_window
expect_exit 0

pass "Yurarin: caption, title, fifteen bids and results, verdict, back to the title, close"

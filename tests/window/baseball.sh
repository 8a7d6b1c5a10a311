#!/usr/bin/env bash
# Pitchora in a real window: 960 x 704, the title, Enter, Z for the easy
# match, Space for the computer's pitch, the strike screen when nobody
# swings, Enter back to the play screen, and Escape ending it with 0; then
# the close button, also with 0.
. "$(dirname "$0")/lib.sh"

PICTURES="$GAMES_DIR/Pitchora/画像"

start_display
start_program Pitchora pitchora

read -r width height < <(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ "$width x $height" = "960 x 704" ] || fail "window is $width x $height"

wait_for_pixel title 480 40 "$PICTURES/title.png" 480 40
shot title.png >/dev/null

press Return
wait_for_pixel difficulty 480 40 "$PICTURES/難易度.png" 480 40
press z
# The player bats first: the background with the computer's pitcher.
wait_for_pixel play 480 40 "$PICTURES/pitcher2.png" 480 40
wait_for_pixel "no caption yet" 370 320 "$PICTURES/pitcher2.png" 370 320
shot play.png >/dev/null

# (370, 320) lies on a letter of "STRIKE!". The slowest pitch of the easy
# match takes 91 frames.
press space
wait_for_pixel strike 370 320 "$PICTURES/STRIKE.png" 370 320 100
shot strike.png >/dev/null

press Return
wait_for_pixel "strike counted" 370 320 "$PICTURES/pitcher2.png" 370 320
shot after-strike.png >/dev/null

press Escape
expect_exit 0

# The close button ends it with 0 as well.
start_program Pitchora pitchora
wait_for_pixel "title again" 480 40 "$PICTURES/title.png" 480 40
close_window
expect_exit 0

pass "Pitchora: title, difficulty, a pitch to the strike screen, Enter, Escape, close button"

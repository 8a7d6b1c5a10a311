#!/usr/bin/env bash
# Pitchora in a real window: 960 x 704, the title, Enter, Z for the easy
# match, Space for the computer's pitch, the strike screen when nobody
# swings, Enter back to the play screen, and Escape ending it with 0; then
# the close button, also with 0.
. "$(dirname "$0")/lib.sh"

PICTURES="$GAMES_DIR/Pitchora/画像"

# Colours match when each channel is within 8 of the other's.
same_colour() {
    local IFS=,
    set -- $1 $2
    local d
    for d in $(( $1 - $4 )) $(( $2 - $5 )) $(( $3 - $6 )); do
        [ "${d#-}" -le 8 ] || return 1
    done
}

# Waits (up to `tries` tenths of a second) until the window shows the
# picture's pixel (x, y) at (x, y); every screen picture is drawn at (0, 0).
wait_for_picture() {
    local what=$1 x=$2 y=$3 picture=$4 tries=${5:-30} want got s
    want=$(pixel "$PICTURES/$picture" "$x" "$y")
    for _ in $(seq 1 "$tries"); do
        s=$(shot wait.png)
        got=$(pixel "$s" "$x" "$y")
        same_colour "$got" "$want" && return 0
        sleep 0.1
    done
    cp "$s" "$SHOTS_DIR/failed-$what.png"
    fail "$what: ($x, $y) is $got, expected $want from $picture"
}

start_display
start_program Pitchora pitchora

read -r width height < <(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ "$width x $height" = "960 x 704" ] || fail "window is $width x $height"

wait_for_picture title 480 40 title.png
shot title.png >/dev/null

press Return
wait_for_picture difficulty 480 40 難易度.png
press z
# The player bats first: the background with the computer's pitcher.
wait_for_picture play 480 40 pitcher2.png
wait_for_picture "no caption yet" 370 320 pitcher2.png
shot play.png >/dev/null

# (370, 320) lies on a letter of "STRIKE!". The slowest pitch of the easy
# match takes 91 frames.
press space
wait_for_picture strike 370 320 STRIKE.png 100
shot strike.png >/dev/null

press Return
wait_for_picture "strike counted" 370 320 pitcher2.png
shot after-strike.png >/dev/null

press Escape
expect_exit 0

# The close button ends it with 0 as well.
start_program Pitchora pitchora
wait_for_picture "title again" 480 40 title.png
close_window
expect_exit 0

pass "Pitchora: title, difficulty, a pitch to the strike screen, Enter, Escape, close button"

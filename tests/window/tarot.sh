#!/usr/bin/env bash
# Mekurin in a real window: the title, Enter, Z, the invitation, Enter, a
# card with its name and fortune, the end screen, back to the title, Escape
# ending it with 0; then the close button, also with 0.
. "$(dirname "$0")/lib.sh"

PICTURES="$GAMES_DIR/Mekurin"

# Brightest value (0..255) in a w x h box at (x, y) of a screenshot.
brightest() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -format '%[fx:int(255*maxima)]' info:
}

# The card of the reading: which of the 44 pictures lies at (75, 120).
card_shown() {
    local s=$1 f diff
    convert "$s" -crop 160x280+75+120 +repage "$SHOTS_DIR/card.png"
    for f in "$PICTURES"/*" "[NM].png; do
        convert "$f" -background black -flatten "$SHOTS_DIR/face.png"
        diff=$(compare -metric AE -fuzz 6% "$SHOTS_DIR/card.png" "$SHOTS_DIR/face.png" null: 2>&1)
        if [ "${diff%%.*}" -lt 200 ] 2>/dev/null; then
            basename "$f"
            return 0
        fi
    done
    return 1
}

start_display
start_program Mekurin mekurin

read -r width height < <(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ "$width x $height" = "640 x 480" ] || fail "window is $width x $height"

wait_for_pixel "title" 320 86 "$PICTURES/Mekurinスタート画面3.png" 320 86
shot title.png >/dev/null

press Return
wait_for_pixel "explanation" 320 330 "$PICTURES/Mekurin背景.png" 320 330
e=$(shot explanation.png)
[ "$(brightest "$e" 50 50 500 16)" = 255 ] || fail "no explanation text at (50, 50)"

press z
for _ in $(seq 1 30); do
    i=$(shot invitation.png)
    [ "$(colours "$i")" = 2 ] && break
    sleep 0.1
done
[ "$(colours "$i")" = 2 ] || fail "the invitation is not white text on black"
[ "$(brightest "$i" 50 50 400 16)" = 255 ] || fail "no invitation text at (50, 50)"

press Return
for _ in $(seq 1 30); do
    r=$(shot reading.png)
    [ "$(brightest "$r" 150 250 10 10)" != 0 ] && break
    sleep 0.1
done
card=$(card_shown "$r") || fail "no card picture at (75, 120)"
[ "$(brightest "$r" 50 50 200 16)" = 255 ] || fail "no header at (50, 50)"
[ "$(brightest "$r" 250 100 380 16)" = 255 ] || fail "no card name at (250, 100)"
[ "$(brightest "$r" 250 150 380 16)" = 0 ] || fail "the fortune's first line is not empty"
[ "$(brightest "$r" 250 170 380 16)" = 255 ] || fail "no fortune text from y 170"

press Return
wait_for_pixel "end" 320 330 "$PICTURES/Mekurinエンド画面1.png" 320 330
shot end.png >/dev/null
press Return
wait_for_pixel "title again" 320 86 "$PICTURES/Mekurinスタート画面3.png" 320 86

press Escape
expect_exit 0

# The close button ends it with 0 as well.
start_program Mekurin mekurin
wait_for_pixel "title" 320 86 "$PICTURES/Mekurinスタート画面3.png" 320 86
close_window
expect_exit 0

pass "Mekurin: title, explanation, invitation, reading of '$card', end, title, Escape, close"

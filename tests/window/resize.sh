#!/usr/bin/env bash
# Yurarin's window resized by another program (no window manager here, so
# nothing puts it back): the frame is drawn scaled with its proportions kept,
# centred between black bars, and the mouse is mapped back the same way, so
# a click on the drawn Start button leaves the title. Two sizes of the
# proportions of the game's 640 x 480 screen, one larger and one smaller, and
# two of others: bars above and below, and left and right. The game starts
# anew for each.
. "$(dirname "$0")/lib.sh"

IMG="$GAMES_DIR/Yurarin/img"

# wait_scaled WHAT X Y PICTURE PX PY: wait_for_pixel at the window's place
# of the game's (X, Y).
wait_scaled() {
    local at
    at=$(scaled "$2" "$3")
    wait_for_pixel "$1" ${at% *} ${at#* } "${@:4}"
}

start_display
outcomes=""
for size in 1280x960 800x800 1000x500 320x240; do
    w=${size%x*} h=${size#*x}
    start_program Yurarin yurarin
    wait_for_pixel "title at $size" 540 20 "$IMG/title.png" 540 20
    xdotool windowmove --sync "$WINDOW" 0 0 || fail "could not move the window"
    xdotool windowsize --sync "$WINDOW" "$w" "$h" || fail "could not resize the window to $size"
    read -r gw gh < <(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
    [ "$gw x $gh" = "$w x $h" ] || fail "the window is $gw x $gh, not $size"
    letterbox "$w" "$h"
    # The title picture at its scaled place, once the frame fills the new
    # size. (Pixels of flat colour are looked at: which of two neighbours a
    # scaled pixel takes is left to the scaling.)
    wait_scaled "title scaled to $size" 540 20 "$IMG/title.png" 540 20
    s=$(shot "title-$size.png")
    if [ "$LEFT" -gt 0 ]; then
        expect_black "left bar at $size" "$s" $((LEFT / 2)) $((h / 2))
        expect_black "right bar at $size" "$s" $((w - 1 - LEFT / 2)) $((h / 2))
        wait_scaled "title's left edge at $size" 2 240 "$IMG/title.png" 2 240
    fi
    if [ "$TOP" -gt 0 ]; then
        expect_black "top bar at $size" "$s" $((w / 2)) $((TOP / 2))
        expect_black "bottom bar at $size" "$s" $((w / 2)) $((h - 1 - TOP / 2))
        wait_scaled "title's top edge at $size" 320 2 "$IMG/title.png" 320 2
    fi

    # Start lights up under the pointer on its drawn place; a click there
    # leaves the title for the bid screen.
    read -r x y < <(scaled 320 270)
    xdotool mousemove --window "$WINDOW" "$x" "$y"; sleep 0.15
    wait_scaled "lit Start at $size" 268 262 "$IMG/start_e.png" 48 12
    click "$x" "$y"
    wait_scaled "bid screen at $size" 430 190 "$IMG/marble_set.png" 180 30
    shot "bid-$size.png" >/dev/null
    outcomes="$outcomes $size: click at ($x, $y) -> bid screen;"
    close_window
    expect_exit 0
done

pass "Yurarin resized:$outcomes the frame letterboxed, the mouse mapped back"

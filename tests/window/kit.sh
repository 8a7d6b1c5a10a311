#!/usr/bin/env bash
# The kit in a real window: keys, a click, the frame rate, Escape, the close
# button and the single-instance rule.
. "$(dirname "$0")/lib.sh"

start_display
start_program KitDemo kitdemo

title=$(xdotool getwindowname "$WINDOW")
[ "$title" = "KitDemo" ] || fail "window title is '$title'"
read -r width height < <(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ "$width x $height" = "640 x 480" ] || fail "window is $width x $height"

a=$(shot idle.png)
[ "$(pixel "$a" 0 0)" = "255,255,255" ] || fail "frame border not drawn"
[ "$(pixel "$a" 320 220)" = "0,0,0" ] || fail "square lit without Enter"

xdotool keydown Return; sleep 0.3
b=$(shot enter.png)
xdotool keyup Return
[ "$(pixel "$b" 320 220)" = "0,200,0" ] || fail "Enter held does not light the square"

click 100 200
c=$(shot click.png)
[ "$(pixel "$c" 100 200)" = "255,255,255" ] || fail "click not seen at (100, 200)"

# A second program of the set may not start while this one runs.
run_program KitDemo kitdemo
[ $? = 255 ] || fail "a second program started alongside the first"

sleep 2
press Escape
expect_exit 0
fps=$(awk '/fps/ {print $6}' "$SHOTS_DIR/kitdemo.out")
awk -v f="$fps" 'BEGIN { exit !(f >= 50 && f <= 70) }' || fail "ran at $fps frames a second"

# A display that does not wait for the vertical blank: the kit keeps to
# 60 frames a second by itself.
SDL_RENDER_VSYNC=0 start_program KitDemo kitdemo
sleep 2
press Escape
expect_exit 0
paced=$(awk '/fps/ {print $6}' "$SHOTS_DIR/kitdemo.out")
awk -v f="$paced" 'BEGIN { exit !(f >= 50 && f <= 70) }' || fail "without vsync ran at $paced frames a second"

# The close button ends the program with 0, and the lock is free again.
start_program KitDemo kitdemo
close_window
expect_exit 0

pass "kit demo: keys, click, $fps frames a second ($paced without vsync), Escape, close button, one instance"

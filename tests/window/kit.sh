#!/usr/bin/env bash
# The kit in a real window: keys, a click, the frame rate and how frames are
# presented, Escape, the close button and the single-instance rule.
. "$(dirname "$0")/lib.sh"

start_display
start_program KitDemo kitdemo

title=$(xdotool getwindowname "$WINDOW")
[ "$title" = "KitDemo" ] || fail "window title is '$title'"
read -r width height < <(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ "$width x $height" = "640 x 480" ] || fail "window is $width x $height"

# Xvfb has no GPU: its only GL is a software rasterizer, so the frames go
# to the window's own surface, paced by the kit's clock.
grep -q "^Presenting: window surface, 60 Hz by the kit's clock (OpenGL renderer is .*, a software rasterizer)$" \
    "$PROGRAM_DIR/Log.txt" || fail "presenting path: $(grep Presenting "$PROGRAM_DIR/Log.txt")"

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

# The close button ends the program with 0, and the lock is free again.
start_program KitDemo kitdemo
close_window
expect_exit 0

pass "kit demo: keys, click, $fps frames a second on the window surface, Escape, close button, one instance"

#!/usr/bin/env bash
# The games under real window managers and other programs' doings:
# - twm, where the keyboard follows the pointer: the pointer goes to another
#   window (the game pauses: few frames) and back onto the game, or twm ends
#   with the pointer on the game (the focus reverts to PointerRoot; killed,
#   to None, where keys go nowhere); within a second of the pointer's return
#   the game answers again. A key held as the game is iconified and let go
#   meanwhile is not down once it is back.
# - openbox giving new windows no focus, the keys with another window: the
#   game pauses until clicked into; the click reaches it.
# - no window manager, or one killed before the game starts (its name left
#   on the root window), the pointer away from the game: it takes the keys.
# - another program's keyboard grab pauses the game until it ends; its
#   _NET_WM_STATE_HIDDEN on the shown window does not.
# - openbox with a rule that opens the games' windows on its second desktop,
#   so that the window is never shown on the first: the game must stay
#   answerable. A close from the window manager ends it with 0; its window
#   destroyed ends it with 1 and one line saying why, the lock let go; going
#   to the second desktop shows it running.
# - a drag from a window that does not exist, over each game (no window
#   manager): the game's answers to it are refused, which must not end the
#   game; Log.txt says so once however often it comes.
# - another program that destroys every new top-level window while its
#   program is still making it: each game ends as for a lost window.
# - a window manager hung when the game asks to be shown, then killed: the
#   window is shown within 3 s, with no window manager or under a new one.
. "$(dirname "$0")/lib.sh"

WM_DIR="$WORK_DIR/wm"
mkdir "$WM_DIR"
WM_PID=""
OTHER_PID=""
OTHER=""
FRAMES="$TOOLS_DIR/xframes"
[ -x "$FRAMES" ] || fail "no $FRAMES"

# twm: new windows placed where they ask, no interactive placement; the core
# fonts of a bare Xvfb.
cat > "$WM_DIR/twmrc" <<'EOF'
RandomPlacement
UsePPosition "on"
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
EOF

# openbox: two desktops, the games' windows opened on the second.
cat > "$WM_DIR/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>2</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <applications>
    <application class="mekurin"><desktop>2</desktop></application>
    <application class="pitchora"><desktop>2</desktop></application>
    <application class="yurarin"><desktop>2</desktop></application>
  </applications>
</openbox_config>
EOF
# The same, the games' windows opened iconic instead (and shown again at
# once, without an animation).
sed -e 's|<desktop>2</desktop>|<iconic>yes</iconic>|' \
    -e 's|<applications>|<theme><animateIconify>no</animateIconify></theme>&|' "$WM_DIR/rc.xml" > "$WM_DIR/rc-iconic.xml"

# openbox giving new windows no focus.
cat > "$WM_DIR/rc-nofocus.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>no</focusNew></focus>
</openbox_config>
EOF

# Ends the window manager and the other window, then the X server. (When a
# test fails, they end with the X server.)
stop_all() {
    [ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    OTHER_PID=""
    WM_PID=""
    stop_display
}

# Starts another program's window (OTHER, OTHER_PID) below where the games'
# windows go (centred, 704 pixels high at most), with xother's option if one
# is given; waits until it is shown.
OTHER_TOP=890
start_other() {
    "$TOOLS_DIR/xother" "$@" 50 "$OTHER_TOP" 250 100 > "$WM_DIR/other" &
    OTHER_PID=$!
    for _ in $(seq 1 50); do
        OTHER=$(cat "$WM_DIR/other" 2>/dev/null)
        [ -n "$OTHER" ] && return 0
        kill -0 "$OTHER_PID" 2>/dev/null || fail "the other window ended: xother $*"
        sleep 0.1
    done
    fail "the other window did not show"
}

stop_other() {
    kill "$OTHER_PID"; wait "$OTHER_PID" 2>/dev/null
    OTHER_PID=""
}

# Starts twm and the other window; waits until twm has framed it.
start_twm() {
    twm -f "$WM_DIR/twmrc" >/dev/null 2>&1 &
    WM_PID=$!
    start_other
    for _ in $(seq 1 50); do
        ! xwininfo -id "$OTHER" -tree | grep -q '^  Parent window id: .*(the root window)' && return 0
        kill -0 "$WM_PID" 2>/dev/null || fail "twm did not start"
        sleep 0.1
    done
    fail "twm did not frame the other window"
}

# Waits until window manager WM (WM_PID) names itself on the root window.
wait_for_wm() {
    for _ in $(seq 1 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$WM_PID" 2>/dev/null || fail "$1 did not start"
        sleep 0.1
    done
    fail "$1 did not start"
}

# start_openbox [CONFIG]: openbox with rc.xml, or with the CONFIG file of WM_DIR.
start_openbox() {
    XDG_CONFIG_HOME="$WM_DIR" XDG_CACHE_HOME="$WM_DIR" \
        openbox --sm-disable --config-file "$WM_DIR/${1:-rc.xml}" >/dev/null 2>&1 &
    WM_PID=$!
    wait_for_wm openbox
}

# icewm with its own settings, none.
start_icewm() {
    HOME="$WM_DIR" icewm >/dev/null 2>&1 &
    WM_PID=$!
    wait_for_wm icewm
}

# start_unfocused FOLDER PROGRAM [SHOWN]: starts <folder>/<program> as
# start_program does, but gives its window no focus: waits for the window to
# exist and for the program to reach its first frame (Log.txt names the way
# of presenting then). SHOWN "no" (the default): the window must stay
# unmapped, as on another desktop; "yes": it must be on the screen.
start_unfocused() {
    local folder=$1 program=$2 shown=${3:-no}
    PROGRAM_DIR=$(game_dir "$folder")
    ( cd "$PROGRAM_DIR" && exec "$GAMES_DIR/$folder/$program" ) > "$SHOTS_DIR/$program.out" 2>&1 &
    PROGRAM_PID=$!
    WINDOW=""
    for _ in $(seq 1 100); do
        [ -n "$WINDOW" ] || WINDOW=$(xdotool search --pid "$PROGRAM_PID" 2>/dev/null | head -n 1)
        [ -n "$WINDOW" ] && grep -q '^Presenting:' "$PROGRAM_DIR/Log.txt" 2>/dev/null && break
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$program ended before its first frame"
        sleep 0.1
    done
    [ -n "$WINDOW" ] || fail "$program made no window"
    grep -q '^Presenting:' "$PROGRAM_DIR/Log.txt" || fail "$program did not reach its first frame"
    sleep 0.5
    if [ "$shown" = no ]; then
        xwininfo -id "$WINDOW" | grep -q 'Map State: IsUnMapped' || fail "$program's window is shown on the first desktop"
    else
        xwininfo -id "$WINDOW" | grep -q 'Map State: IsViewable' || fail "$program's window is not shown"
    fi
}

# expect_frames paused|running WHAT: the game's window gets at most 5 frames
# in a second (paused), or at least 20 (running: 60 a second).
expect_frames() {
    local n
    n=$("$FRAMES" "$WINDOW" 1) || fail "$2: frames not counted"
    case $1 in
        paused) [ "$n" -le 5 ] || fail "$2: $n frames in a second, the game is not paused" ;;
        running) [ "$n" -ge 20 ] || fail "$2: $n frames in a second, the game is not running" ;;
    esac
}

# wait_shown WHAT: the game's window is shown (viewable) within 3 s.
wait_shown() {
    for _ in $(seq 1 30); do
        xwininfo -id "$WINDOW" | grep -q 'Map State: IsViewable' && return 0
        sleep 0.1
    done
    fail "$1 not shown within 3 s"
}

# The game's title is on the screen.
title_shown() {
    case $1 in
        mekurin) wait_for_pixel "mekurin title" 320 86 "$GAMES_DIR/Mekurin/Mekurinスタート画面3.png" 320 86 ;;
        pitchora) wait_for_pixel "pitchora title" 480 40 "$GAMES_DIR/Pitchora/画像/title.png" 480 40 ;;
        yurarin) wait_for_pixel "yurarin title" 320 125 "$GAMES_DIR/Yurarin/img/title.png" 320 125 ;;
    esac
}

# The game answers the player: Escape ends Mekurin and Pitchora with 0; a
# click on Start takes Yurarin to its first bid, then its close button ends it
# with 0.
answers() {
    case $1 in
        mekurin|pitchora) press Escape ;;
        yurarin)
            click 320 270
            wait_for_pixel "yurarin bid screen" 300 170 "$GAMES_DIR/Yurarin/img/marble_set.png" 50 10
            close_window
            ;;
    esac
    expect_exit 0
}

# twm CASE GAME: CASE "away" takes the pointer to the other window and back
# onto the game, "wm-ends" ends twm with the pointer on the game, "wm-killed"
# kills it there.
twm_case() {
    local way=$1 game=$2 top height
    echo "twm, $way, $game"
    start_display
    start_twm
    start_program "${game^}" "$game"
    title_shown "$game"
    read -r top height < <(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y/ {y = $NF} /Height/ {h = $NF} END {print y, h}')
    [ $((top + height)) -lt "$OTHER_TOP" ] || fail "twm, $way: $game's window reaches down to the other window"
    xdotool mousemove --window "$WINDOW" 300 200; sleep 0.3
    case $way in
        away)
            xdotool mousemove --window "$OTHER" 100 100; sleep 0.3
            expect_frames paused "twm, away, $game"
            xdotool mousemove --window "$WINDOW" 300 200
            ;;
        wm-ends|wm-killed)
            [ "$way" = wm-ends ] && kill "$WM_PID" || kill -KILL "$WM_PID"
            wait "$WM_PID" 2>/dev/null
            WM_PID=""
            ;;
    esac
    sleep 1
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "twm, $way: $game ended: $(cat "$SHOTS_DIR/$game.out")"
    answers "$game"
    stop_all
}

# openbox CASE GAME: the game's window never shown; CASE "wm-close" has the
# window manager close it, "destroy" destroys it, "desktop" goes to the
# desktop it is on; "iconic" has it opened iconic, where it stays (the game
# does not ask again to be shown a window openbox has taken) until it is
# activated.
openbox_case() {
    local way=$1 game=$2
    echo "openbox, $way, $game"
    start_display
    if [ "$way" = iconic ]; then start_openbox rc-iconic.xml; else start_openbox; fi
    start_unfocused "${game^}" "$game"
    case $way in
        wm-close)
            "$TOOLS_DIR/xclose" --wm-close "$WINDOW" || fail "could not ask openbox to close the window"
            expect_exit 0
            ;;
        destroy)
            "$TOOLS_DIR/xclose" --destroy "$WINDOW" || fail "could not destroy the window"
            expect_exit 1
            said_once "openbox, destroy" "^The display $DISPLAY refused a request of the window (.*): ending$" \
                "$SHOTS_DIR/$game.out"
            ;;
        desktop)
            xdotool set_desktop 1 || fail "could not go to the second desktop"
            title_shown "$game"
            answers "$game"
            ;;
        iconic)
            sleep 1
            xwininfo -id "$WINDOW" | grep -q 'Map State: IsUnMapped' || fail "openbox, iconic: $game's window shown"
            xdotool windowactivate "$WINDOW" || fail "could not activate the window"
            wait_shown "openbox, iconic: $game's window activated"
            title_shown "$game"
            answers "$game"
            ;;
    esac
    stop_all
}

# focus-none GAME: with no window manager, another program takes the focus
# with nothing to revert to and goes, so the focus is None and keys go
# nowhere: with the pointer on the game, the game takes them.
focus_none_case() {
    local game=$1
    echo "focus None, $game"
    start_display
    start_program "${game^}" "$game"
    title_shown "$game"
    start_other --focus
    xdotool mousemove --window "$WINDOW" 300 200; sleep 0.3
    stop_other
    sleep 1
    answers "$game"
    stop_all
}

# twm, Mekurin: the keys following the pointer onto the game (the pointer
# taken to the other window and back), Return held on the title (on to the
# explanation), the window iconified and Return let go meanwhile, then shown
# again: Z on to the invitation (white on black), where Return must go on to
# the reading.
held_key_case() {
    echo "twm, a key held across an iconify, mekurin"
    start_display
    start_twm
    start_program Mekurin mekurin
    title_shown mekurin
    xdotool mousemove --window "$OTHER" 100 100; sleep 0.3
    xdotool mousemove --window "$WINDOW" 300 200; sleep 0.3
    xdotool keydown Return
    wait_for_pixel "explanation" 320 330 "$GAMES_DIR/Mekurin/Mekurin背景.png" 320 330
    xdotool windowminimize --sync "$WINDOW" || fail "twm, iconify: could not iconify the window"
    xdotool keyup Return; sleep 0.3
    xdotool windowmap --sync "$WINDOW" || fail "twm, iconify: could not show the window again"
    xdotool mousemove --window "$WINDOW" 300 200; sleep 0.5
    press z
    until_colours "twm, iconify: the invitation" = 2
    press Return
    until_colours "twm, iconify: Return after the iconify" != 2
    close_window
    expect_exit 0
    stop_all
}

# until_colours WHAT OP N: waits up to 3 s until the window's screenshot
# holds N colours (OP "=") or any other number (OP "!=").
until_colours() {
    local s
    for _ in $(seq 1 30); do
        s=$(shot colours.png)
        [ "$(colours "$s")" "$2" "$3" ] && return 0
        sleep 0.1
    done
    fail "$1: the screen holds $(colours "$s") colours"
}

# openbox giving new windows no focus, another window holding the keys: the
# game is shown, paused; a click into it makes it run (Mekurin), one click
# on Yurarin's Start starts it.
focus_new_off_case() {
    local game=$1
    echo "openbox, focusNew off, $game"
    start_display
    start_openbox rc-nofocus.xml
    start_other --focus
    start_unfocused "${game^}" "$game" yes
    expect_frames paused "openbox, focusNew off, $game"
    if [ "$game" != yurarin ]; then
        click 300 400
        expect_frames running "openbox, focusNew off, $game clicked into"
    fi
    answers "$game"
    stop_all
}

# no-wm WM GAME: the game started with the pointer away from where its
# window goes and no window manager to give it the focus: WM "none", none has
# run (the focus is PointerRoot); "openbox" or "icewm", killed before the game
# starts, its name left on the root window, the focus None (icewm's name is
# the number the game's window gets). The game takes the keys: Escape ends
# it. Finding out asks the server nothing it refuses.
no_wm_case() {
    local wm=$1 game=$2
    echo "no window manager, $wm before, $game"
    start_display
    if [ "$wm" != none ]; then
        "start_$wm"
        kill -KILL "$WM_PID"; wait "$WM_PID" 2>/dev/null
        WM_PID=""
        start_other --focus
        stop_other
        xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager named on the root"
    fi
    xdotool mousemove 5 5
    start_unfocused "${game^}" "$game" yes
    title_shown "$game"
    answers "$game"
    ! grep 'refused a request' "$PROGRAM_DIR/Log.txt" || fail "no window manager, $wm before: a request refused"
    stop_all
}

# other GAME WAY (no window manager): another program sets
# _NET_WM_STATE_HIDDEN on the game's shown window ("hidden"): it runs on;
# another program grabs the keyboard ("grab"): it pauses until the grab ends.
other_program_case() {
    local way=$1 game=$2
    echo "another program, $way, $game"
    start_display
    start_program "${game^}" "$game"
    title_shown "$game"
    case $way in
        hidden)
            xprop -id "$WINDOW" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
            sleep 0.3
            expect_frames running "_NET_WM_STATE_HIDDEN from another program, $game"
            ;;
        grab)
            start_other --grab
            sleep 0.3
            expect_frames paused "the keyboard grabbed, $game"
            stop_other
            sleep 0.3
            expect_frames running "the keyboard let go, $game"
            ;;
    esac
    answers "$game"
    stop_all
}

# dnd GAME: two drags of three rounds each from windows that do not exist.
dnd_case() {
    local game=$1 source lines
    echo "dnd, $game"
    start_display
    start_program "${game^}" "$game"
    title_shown "$game"
    # Once the game has ended, the drag's own messages fail too: the checks
    # below say what went wrong.
    source=$("$TOOLS_DIR/xclose" --dnd "$WINDOW" 3 2>/dev/null | head -n 1)
    [ -n "$source" ] || fail "dnd: no drag over $game"
    "$TOOLS_DIR/xclose" --dnd "$WINDOW" 3 >/dev/null 2>&1
    kill -0 "$PROGRAM_PID" 2>/dev/null ||
        fail "dnd: $game ended on a drag from a window that does not exist: $(cat "$SHOTS_DIR/$game.out")"
    answers "$game"
    lines=$(grep 'refused a request' "$PROGRAM_DIR/Log.txt")
    [ "$(grep -c 'going on' <<< "$lines")" = 1 ] && [ "$(wc -l <<< "$lines")" = 1 ] ||
        fail "dnd: $game's Log.txt does not say once that it goes on: $lines"
    grep -q 'X_SendEvent' <<< "$lines" || fail "dnd: $game's Log.txt names no request: $lines"
    grep -qi "$source" <<< "$lines" || fail "dnd: $game's Log.txt does not name the source window $source: $lines"
    stop_all
}

# destroyed GAME: another program destroys each new top-level window as the
# server announces it, while the game's program is still making its own (no
# window manager). Three runs, each ending as for a lost window (1, or 255
# before the start has finished), said once, the lock free; no error about
# the window taken for another's ("going on").
destroyed_case() {
    local game=$1 folder=${1^} out="$SHOTS_DIR/$1.out" code
    echo "destroyed as made, $game"
    start_display
    OTHER_PID=$("$TOOLS_DIR/xdestroy") || fail "destroyed as made: the destroying program did not start"
    for run in 1 2 3; do
        PROGRAM_DIR=$(game_dir "$folder")
        ( cd "$PROGRAM_DIR" && exec timeout 20 "$GAMES_DIR/$folder/$game" ) > "$out" 2>&1
        code=$?
        [ "$code" = 1 ] || [ "$code" = 255 ] ||
            fail "destroyed as made, $game, run $run: exit code $code: $(cat "$out")"
        said_once "destroyed as made, $game, run $run" \
            "^The display $DISPLAY refused a request of the window (.*): ending$" "$out"
        ! grep -q 'going on' "$PROGRAM_DIR/Log.txt" ||
            fail "destroyed as made, $game, run $run: $(grep 'going on' "$PROGRAM_DIR/Log.txt")"
    done
    stop_all
}

# wm-gone WAY GAME: openbox hangs (stopped) before the game starts, so that
# the game's request to be shown waits there; then it is killed. WAY "none"
# leaves no window manager, "twm" starts twm at once, "taken" leaves none
# with the window marked as taken (WM_STATE normal), as by a window manager
# killed while it takes it: within 3 s the window is shown, and the game
# answers.
wm_gone_case() {
    local way=$1 game=$2
    echo "window manager gone before showing the window, $way, $game"
    start_display
    start_openbox
    kill -STOP "$WM_PID"
    start_unfocused "${game^}" "$game"
    if [ "$way" = taken ]; then
        xprop -id "$WINDOW" -f WM_STATE 32cc -set WM_STATE 1,0 || fail "could not mark the window taken"
    fi
    kill -KILL "$WM_PID"
    wait "$WM_PID" 2>/dev/null
    WM_PID=""
    if [ "$way" = twm ]; then
        twm -f "$WM_DIR/twmrc" >/dev/null 2>&1 &
        WM_PID=$!
    fi
    wait_shown "window manager gone, $way: $game's window"
    xdotool mousemove --window "$WINDOW" 300 200
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null
    sleep 0.3
    title_shown "$game"
    answers "$game"
    stop_all
}

twm_case away mekurin
twm_case away yurarin
twm_case wm-ends pitchora
twm_case wm-ends yurarin
twm_case wm-killed mekurin
twm_case wm-killed yurarin
focus_none_case mekurin
focus_none_case yurarin
held_key_case
pass "twm: the pointer away (paused) and back (Mekurin, Yurarin), twm ended (Pitchora, Yurarin) and killed (Mekurin, Yurarin), the focus None with the pointer on the game (Mekurin, Yurarin): each game answers; Return held across an iconify is not down after it (Mekurin)"

focus_new_off_case mekurin
focus_new_off_case yurarin
pass "openbox giving new windows no focus: paused, clicked into: running (Mekurin), one click starts Yurarin"

no_wm_case none mekurin
no_wm_case openbox pitchora
no_wm_case icewm mekurin
other_program_case hidden yurarin
other_program_case grab mekurin
pass "no window manager, the pointer away: the game takes the keys (Mekurin; with a killed one's name on the root and the focus None: Pitchora after openbox, Mekurin after icewm); another program's _NET_WM_STATE_HIDDEN: running (Yurarin); its keyboard grab: paused until let go (Mekurin)"

openbox_case wm-close yurarin
openbox_case destroy pitchora
openbox_case desktop mekurin
openbox_case desktop yurarin
openbox_case iconic pitchora
pass "openbox, window on another desktop: closed by openbox (0), destroyed (1, said once, lock free), shown by going there; opened iconic: stays so until activated"

for game in mekurin pitchora yurarin; do
    dnd_case "$game"
done
pass "a drag from a window that does not exist over each game: each goes on and says so once"

for game in mekurin pitchora yurarin; do
    destroyed_case "$game"
done
pass "another program destroying each new top-level window as it is made: each game ends as for a lost window, said once, the lock free"

wm_gone_case none mekurin
wm_gone_case twm pitchora
wm_gone_case taken yurarin
wm_gone_case twm yurarin
pass "openbox hung when asked to show the window, then killed: the window shown within 3 s with no window manager (Mekurin; Yurarin marked taken) and under twm started after (Pitchora, Yurarin); each game answers"

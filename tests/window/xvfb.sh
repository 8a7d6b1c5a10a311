# open_xvfb FIRST LAST: starts a private X server on the first free display
# from :FIRST to :LAST and waits until it answers; sets XVFB_PID and
# XVFB_DISPLAY. Returns 1 when none could be started. The server does not
# reset when its last client leaves: a program starting in that moment would
# find no display.
# Two suites starting at once may both find a number free: one server gets
# it, the other dies, but the other suite's look may be answered by the first
# one's server. So the display is taken only when our server is alive and the
# display's lock file holds its pid; else ours is stopped and the next number
# tried.
open_xvfb() {
    local n owner
    for n in $(seq "$1" "$2"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        XVFB_PID=$!
        XVFB_DISPLAY=":$n"
        for _ in $(seq 1 50); do
            if DISPLAY=$XVFB_DISPLAY xdpyinfo >/dev/null 2>&1; then
                owner=$(tr -d ' \n' 2>/dev/null < "/tmp/.X$n-lock")
                kill -0 "$XVFB_PID" 2>/dev/null && [ "$owner" = "$XVFB_PID" ] && return 0
                break
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    done
    XVFB_PID=""
    return 1
}

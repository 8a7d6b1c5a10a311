# open_xvfb FIRST LAST: starts a private X server on the first free display
# from :FIRST to :LAST and waits until it answers; sets XVFB_PID and
# XVFB_DISPLAY. Returns 1 when none could be started. The server does not
# reset when its last client leaves: a program starting in that moment would
# find no display.
open_xvfb() {
    local n
    for n in $(seq "$1" "$2"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        XVFB_PID=$!
        XVFB_DISPLAY=":$n"
        for _ in $(seq 1 50); do
            DISPLAY=$XVFB_DISPLAY xdpyinfo >/dev/null 2>&1 && return 0
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
    done
    XVFB_PID=""
    return 1
}

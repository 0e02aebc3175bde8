#!/usr/bin/env bash
# The navigator in a real X window under Xvfb, driven by real input (xdotool): a drag, a
# double-click, a wheel notch, a rubber band and a key, each followed by the limits that
# the plot must show, as navigator_window prints them.
#
#   navigator-window.sh NAVIGATOR_WINDOW OUTDIR
#
# Exits with 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail

if [ "${1:-}" != --inner ]; then
    if [ $# -ne 2 ]; then
        echo "usage: $0 NAVIGATOR_WINDOW OUTDIR" >&2
        exit 2
    fi
    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "navigator-window: $tool is missing; skipped (scripts/install-deps.sh installs it)"
            exit 77
        fi
    done
    rm -rf "$2"
    mkdir -p "$2"
    exec timeout --kill-after=10 90 xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inner "$@"
fi
shift
program=$1 out=$2
log() { echo "navigator-window: $*"; }

QT_QPA_PLATFORM=xcb "$program" >"$out/limits.log" 2>"$out/stderr.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
if [ -z "$wid" ]; then
    log "the window did not appear within 20 s"
    cat "$out/stderr.log"
    exit 1
fi
# The window manager-less server maps the window where it asks; wait until it takes input.
sleep 0.5

failures=0
# Waits up to 5 s for the last printed limits to be $1.
expect() {
    local step=$1 want=$2 got=""
    for _ in $(seq 1 50); do
        got=$(grep '^limits ' "$out/limits.log" | tail -n1 | cut -d' ' -f2- || true)
        if [ "$got" = "$want" ]; then
            log "$step: $got"
            return 0
        fi
        sleep 0.1
    done
    log "$step: expected limits $want, got ${got:-none}"
    failures=$((failures + 1))
}

# Window positions are plot-area pixels plus the padding of 10.
at() { xdotool mousemove --window "$wid" $(($1 + 10)) $(($2 + 10)); }

# A drag right by 40 and up by 20 moves the range left by 40 and down by 20.
at 100 100
xdotool mousedown 1
sleep 0.1
at 140 80
sleep 0.1
xdotool mouseup 1
expect drag "-40 360 -20 280"

# A double-click goes home.
at 200 200
xdotool click --repeat 2 --delay 40 1
expect double-click "0 400 0 300"

# One notch forward at plot pixel (200, 150), data (200, 150): 0.8 of each distance.
at 200 150
xdotool click 4
expect wheel "40 360 30 270"

# A band from (50, 50) to (150, 100) with the right button: pixel centres 50..150 of the
# current range (40..360, 320 units over 400 pixels) and rows 50..100.
sleep 0.5 # the wheel series settles first
at 50 50
xdotool mousedown 3
sleep 0.1
at 150 100
sleep 0.1
xdotool mouseup 3
expect band "80 160 190 230"

# Backspace goes back to the limits before the band.
xdotool key BackSpace
expect back "40 360 30 270"

if ! kill -0 "$pid" 2>/dev/null; then
    log "the program ended early"
    cat "$out/stderr.log"
    exit 1
fi
if [ "$failures" -ne 0 ]; then
    log "$failures steps failed"
    exit 1
fi
log "all 5 steps gave the expected limits"

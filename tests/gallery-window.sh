#!/usr/bin/env bash
# The gallery in a real X window under Xvfb, driven by real input: starts curvogallery,
# chooses every entry of its combo box with mouse clicks and key presses (xdotool), takes a
# screenshot after each choice and compares the plot area with the offscreen picture of
# the same selection, by the rule of imagecompare.h (curvo-imagediff).
#
#   gallery-window.sh GALLERY SHOTS IMAGEDIFF OUTDIR
#
# GALLERY is curvogallery, SHOTS curvogallery-shots, IMAGEDIFF curvo-imagediff; OUTDIR
# receives the screenshots, the offscreen pictures and the diffs of failed comparisons.
# Exits with 77 (skipped) when xvfb-run, xdotool or ImageMagick's import is missing.
#
# Both sides draw with DejaVu Sans 9 pt at the offscreen platform's resolution, which is
# 100 dpi in Qt 5 and 96 dpi in Qt 6 (CURVO_WINDOW_DPI, 100 unless set): the offscreen
# pictures set that font, and the gallery, which keeps the desktop's font, gets it from the
# X platform's default ("Sans Serif" 9 pt, DejaVu Sans through fontconfig) with QT_FONT_DPI
# at that resolution. Tick labels and titles are text, so a different font fails the
# comparison.
set -euo pipefail

if [ "${1:-}" != --inner ]; then
    if [ $# -ne 4 ]; then
        echo "usage: $0 GALLERY SHOTS IMAGEDIFF OUTDIR" >&2
        exit 2
    fi
    for tool in xvfb-run xdotool import; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "gallery-window: $tool is missing; skipped (scripts/install-deps.sh installs it)"
            exit 77
        fi
    done
    rm -rf "$4"
    mkdir -p "$4"
    # The whole run, Xvfb included, is bounded.
    exec timeout --kill-after=10 150 \
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inner "$@"
fi
shift
gallery=$1 shots=$2 imagediff=$3 out=$4

log() { echo "gallery-window: $*"; }

QT_QPA_PLATFORM=xcb QT_FONT_DPI=${CURVO_WINDOW_DPI:-100} "$gallery" >"$out/gallery.log" 2>&1 &
gallery_pid=$!
trap 'kill "$gallery_pid" 2>/dev/null || true' EXIT

# The window: the visible top-level window of the gallery's process.
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$gallery_pid" 2>/dev/null | head -n1 || true)
if [ -z "$wid" ]; then
    log "the gallery's window did not appear within 20 s"
    cat "$out/gallery.log"
    exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$wid")" # WIDTH, HEIGHT, X, Y
log "window $wid, ${WIDTH}x${HEIGHT} at ${X},${Y}"

# The offscreen pictures of the window at the same size, with the places of the combo box
# and of the plot widget in it.
layout=$(timeout 60 "$shots" --window "${WIDTH}x${HEIGHT}" "$out/offscreen")
read -r _ sx sy sw sh <<<"$(grep '^selector ' <<<"$layout")"
read -r _ px py pw ph <<<"$(grep '^plot ' <<<"$layout")"
mapfile -t references < <(grep '\.png$' <<<"$layout")
log "combo box ${sw}x${sh} at ${sx},${sy}; plot ${pw}x${ph} at ${px},${py}"

shot() { timeout 10 import -window "$wid" "$1"; }

# Waits until the window's plot area matches the offscreen picture of a selection, taking
# screenshots for up to 5 s, since the repaint follows the input asynchronously.
expect() {
    local index=$1 step=$2 reference=${references[$1]}
    local file="$out/window-$step.png" result=""
    for _ in $(seq 1 25); do
        shot "$file"
        if result=$("$imagediff" "$file" "$reference" --crop "$px,$py,$pw,$ph" \
                --diff "$out/diff-$step.png"); then
            log "$step: $(basename "$reference"): $result"
            rm -f "$out/diff-$step.png"
            return 0
        fi
        sleep 0.2
    done
    log "$step: $(basename "$reference"): $result; screenshot $file, diff $out/diff-$step.png"
    failures=$((failures + 1))
}

# The number of visible windows of the gallery: 2 while the combo box's list is open.
windows() { xdotool search --onlyvisible --pid "$gallery_pid" 2>/dev/null | wc -l; }

# Polls for up to 5 s until the number of visible windows is $1.
await_windows() {
    for _ in $(seq 1 50); do
        [ "$(windows)" -eq "$1" ] && return 0
        sleep 0.1
    done
    log "expected $1 visible windows, found $(windows)"
    return 1
}

# The combo box: a click opens its list, where the keys move and choose.
choose() {
    xdotool mousemove --window "$wid" $((sx + sw / 2)) $((sy + sh / 2)) click 1
    await_windows 2
    xdotool key --delay 50 "$@"
    await_windows 1
}

failures=0
expect 0 start
for index in 1 2 3 4 5; do
    choose Down Return
    expect "$index" "entry-$index"
done
# The current entry once more, then back to the first entry.
choose Return
expect 5 "entry-5-again"
choose Up Up Up Up Up Return
expect 0 "entry-0-again"

if ! kill -0 "$gallery_pid" 2>/dev/null; then
    log "the gallery ended early"
    cat "$out/gallery.log"
    exit 1
fi
if [ "$failures" -ne 0 ]; then
    log "$failures comparisons failed"
    exit 1
fi
log "all 8 screenshots match the offscreen pictures"

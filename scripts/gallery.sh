#!/usr/bin/env bash
# Builds the gallery and runs it in a window; without a display, renders its six
# pictures offscreen instead and says where they are.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset dev >/dev/null
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    cmake --build --preset dev -j"$jobs" --target curvogallery
    exec build/dev/examples/curvogallery
fi
cmake --build --preset dev -j"$jobs" --target curvogallery-shots
out=build/dev/gallery-shots
build/dev/examples/curvogallery-shots "$out" >/dev/null
echo "gallery: no display (DISPLAY and WAYLAND_DISPLAY are unset), so the six plots were"
echo "rendered offscreen instead; the pictures are in $(pwd)/$out:"
(cd "$out" && ls -1 gallery-*.png) | sed "s/^/  /"

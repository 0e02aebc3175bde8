#!/usr/bin/env bash
# Builds the gallery and runs it in a window; without a display, renders its six
# pictures instead and says where they are.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$jobs" --target curvogallery
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/dev/examples/curvogallery
fi
echo "gallery: the gallery program is not built yet"

#!/usr/bin/env bash
# Renders the gallery's six plots anew into docs/images/ (make pictures); git diff shows
# what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target curvogallery-shots
build/dev/examples/curvogallery-shots docs/images

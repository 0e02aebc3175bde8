#!/usr/bin/env bash
# Renders the gallery's six plots, the axes example's three (docs/images/axes-<name>.png)
# and the pictures of the small examples (examples/*/, docs/images/example-<name>.png) anew
# into docs/images/ (make pictures), and the PDF that the export example saves, rasterised
# by poppler's pdftoppm (docs/images/export-pdf.png); git diff shows what changed. Everything is drawn
# offscreen: no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target curvogallery-shots curvoaxes-shots curvo-examples curvoexport
build/dev/examples/curvogallery-shots docs/images
build/dev/examples/curvoaxes-shots docs/images
for example in build/dev/examples/example-*; do
    [ -f "$example" ] && [ -x "$example" ] || continue
    name=$(basename "$example")
    QT_QPA_PLATFORM=offscreen "$example" "docs/images/$name.png"
    echo "pictures: docs/images/$name.png"
done
saved=$(mktemp -d)
trap 'rm -rf "$saved"' EXIT
QT_QPA_PLATFORM=offscreen build/dev/examples/curvoexport --theme light "$saved" >/dev/null
if command -v pdftoppm >/dev/null 2>&1; then
    pdftoppm -png -r 96 -singlefile "$saved/plot.pdf" docs/images/export-pdf
    echo "pictures: docs/images/export-pdf.png"
else
    echo "pictures: pdftoppm (poppler-utils) is missing: docs/images/export-pdf.png not renewed"
fi

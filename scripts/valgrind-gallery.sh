#!/usr/bin/env bash
# Runs the gallery's six plots ROUNDS times (default 200), each built, painted and deleted,
# under valgrind's memcheck, offscreen; fails on any leak of our own or invalid access.
# Leaks inside Qt's offscreen platform plug-in (screens made at start-up, never freed)
# are left out of the verdict.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-200}
build=build/valgrind
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target gallery_cycle
QT_QPA_PLATFORM=offscreen valgrind --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --error-exitcode=1 \
    --suppressions=scripts/valgrind-qt.supp \
    "$build/tests/gallery_cycle" "$rounds"

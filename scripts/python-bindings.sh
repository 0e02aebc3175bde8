#!/usr/bin/env bash
# Builds the curvo Python module into the build tree (make python, make python6):
#   scripts/python-bindings.sh 5|6 [PRESET]
# builds the library in the CMake preset (default dev for PyQt5, qt6 for PyQt6), then
# the module against it into build/python5 or build/python6. The module finds that
# library by its run path; PYTHONPATH=build/python5/curvo makes it importable.
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:?usage: scripts/python-bindings.sh 5|6 [PRESET]}
case $version in
    5) preset=${2:-dev}; qmake=/usr/lib/qt5/bin/qmake ;;
    6) preset=${2:-qt6}; qmake=/usr/lib/qt6/bin/qmake ;;
    *) echo "python-bindings: the PyQt version is 5 or 6, not $version" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}
# CURVO_LIBRARY_BUILT=1: the caller has just built the preset (scripts/test.sh does, and
# runs its tests meanwhile), so neither configure nor build it again here.
if [ "${CURVO_LIBRARY_BUILT:-0}" != 1 ]; then
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs" --target curvo curvogallery-shots
fi
build_dir=build/python$version
if [ "$preset" != dev ] && [ "$preset" != qt6 ]; then
    build_dir=build/python$version-$preset
fi
# sip-build generates and compiles everything anew, so it runs only when the module is
# older than what it is made from: the .sip files, the build files or the headers.
module=$(ls "$build_dir"/curvo/curvo.*.so 2>/dev/null | head -n 1 || true)
if [ -n "$module" ] && [ "build/$preset/src/curvo_export.h" -ot "$module" ] &&
        [ -z "$(find python/sip python/project.py python/pyproject.toml src -newer "$module" \
                \( -name '*.sip' -o -name '*.py' -o -name '*.toml' -o -name '*.h' \) -print -quit)" ]; then
    echo "python-bindings: $module is up to date"
    exit 0
fi
# sip-build writes its generated sources into the build directory; it runs in python/,
# where pyproject.toml and project.py are.
cd python
MAKEFLAGS=-j$jobs sip-build --no-version-info --qmake "$qmake" --curvo-dir "../build/$preset" \
    --build-dir "../$build_dir" --quiet
echo "python-bindings: built $build_dir/curvo against build/$preset"

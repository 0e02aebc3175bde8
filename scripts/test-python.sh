#!/usr/bin/env bash
# The Python bindings' tests (make test-python, and the last step of make test): builds the
# curvo module against PyQt5 and the dev build's library, runs python/tests with pytest,
# then runs the ownership tests again with the asan build's library and the sanitizer
# preloaded into Python (a double delete or use after free fails, and the leak test
# counts what the create/add/remove/delete cycles left); the same with PyQt6 against the
# qt6 and qt6-asan builds. Skips, saying why, where the build dependencies are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3  # Debian's, which has PyQt; another python3 on PATH may not

missing=()
command -v sip-build >/dev/null || missing+=(sip-tools)
$python -c 'import pyqtbuild' 2>/dev/null || missing+=(python3-pyqtbuild)
$python -c 'import pytest' 2>/dev/null || missing+=(python3-pytest)
[ -f "$($python -c 'import sysconfig; print(sysconfig.get_paths()["include"])')/Python.h" ] \
    || missing+=(python3-dev)
$python -c 'import PyQt5.QtWidgets, os, PyQt5; assert os.path.isdir(os.path.join(os.path.dirname(PyQt5.__file__), "bindings", "QtWidgets"))' \
    2>/dev/null || missing+=(pyqt5-dev python3-pyqt5)
# --versions: only print the PyQt versions whose modules can be built here (none, 5 or 5 6).
list_only=no
[ "${1:-}" = --versions ] && list_only=yes
if [ ${#missing[@]} -gt 0 ]; then
    [ $list_only = yes ] && exit 0
    echo "== Python bindings: SKIPPED, missing ${missing[*]} (scripts/install-deps.sh installs them) =="
    exit 0
fi

versions=5
if $python -c 'import PyQt6.QtWidgets, os, PyQt6; assert os.path.isdir(os.path.join(os.path.dirname(PyQt6.__file__), "bindings", "QtWidgets"))' 2>/dev/null \
        && [ -x /usr/lib/qt6/bin/qmake ]; then
    versions="5 6"
elif [ $list_only = no ]; then
    echo "== Python bindings: PyQt6 or its development files are missing: testing PyQt5 only =="
fi
if [ $list_only = yes ]; then
    echo "$versions"
    exit 0
fi

asan_runtime=$(gcc -print-file-name=libasan.so)
for v in $versions; do
    if [ "$v" = 5 ]; then preset=dev; asan=asan; else preset=qt6; asan=qt6-asan; fi
    echo "== Python bindings, PyQt$v =="
    scripts/python-bindings.sh "$v" "$preset"
    export CURVO_PYQT=$v CURVO_BUILD_DIR=build/$preset PYTHONPATH=build/python$v/curvo
    $python -m pytest -q -p no:cacheprovider python/tests

    echo "== Python bindings, PyQt$v, ownership with the $asan library =="
    cmake --preset "$asan" >/dev/null
    cmake --build --preset "$asan" -j"${JOBS:-$(nproc)}" --target curvo
    # Python itself is not instrumented: its leaks at exit are not ours, so only the
    # leak test's own check counts; pymalloc is off so that LeakSanitizer sees Python's
    # references to our objects.
    LD_PRELOAD=$asan_runtime LD_LIBRARY_PATH=build/$asan/src PYTHONMALLOC=malloc \
        ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:halt_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        $python -m pytest -q -p no:cacheprovider python/tests/test_ownership.py
done

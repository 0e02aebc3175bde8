#!/usr/bin/env bash
# The whole suite (make test): configures, builds and tests each CMake preset given, in
# order, then runs the Python bindings' tests (scripts/test-python.sh).
#   scripts/test.sh PRESET...
# Generating the bindings' C++ code is slow and uses one core, so each module is built in
# the background as soon as the library it links is built (the dev build's for PyQt5, the
# qt6 build's for PyQt6), beside the next presets; its output goes to build/python<N>.log
# and is shown if it fails. The tests of the bindings run at the end, as before.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
python_versions=" $(scripts/test-python.sh --versions) "

pids=() logs=()
finish_background() {
    local i status=0
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "== building the Python module failed; its output (${logs[$i]}): =="
            cat "${logs[$i]}"
            status=1
        fi
    done
    pids=() logs=()
    return $status
}
trap 'for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done' EXIT

for preset in "$@"; do
    echo "== $preset =="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs"
    case $preset in
        dev) version=5 ;;
        qt6) version=6 ;;
        *) version= ;;
    esac
    if [ -n "$version" ] && [[ $python_versions == *" $version "* ]]; then
        log=build/python$version.log
        echo "== Python bindings, PyQt$version: building the module in the background ($log) =="
        # In a process group of its own, so that a failure below stops all of it.
        CURVO_LIBRARY_BUILT=1 JOBS=$jobs setsid scripts/python-bindings.sh "$version" "$preset" \
            >"$log" 2>&1 </dev/null &
        pids+=($!) logs+=("$log")
    fi
    # One test more than cores: several tests spend seconds waiting (tool-tip timers, Designer,
    # the Xvfb windows), and the long ones would otherwise hold a core each while they wait.
    ctest --preset "$preset" -j"$((jobs + 1))"
done
finish_background
trap - EXIT
JOBS=$jobs scripts/test-python.sh

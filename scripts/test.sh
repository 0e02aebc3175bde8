#!/usr/bin/env bash
# The whole suite (make test): configures, builds and tests each CMake preset given, in
# order, then runs the Python bindings' tests (scripts/test-python.sh).
#   scripts/test.sh PRESET...
# A preset's tests run while the next preset builds: the tests leave cores idle while
# their longest entries finish and while others wait (tool-tip timers, Designer, the Xvfb
# windows), and the build fills them. The builds run at a lower priority (nice), so the
# tests run nearly as fast as alone and their waits keep their meaning. One preset's tests
# run at a time; their output goes to build/<preset>/ctest.log and is shown when they end,
# and the first preset whose tests fail stops the run, as it would without the overlap.
# Generating the bindings' C++ code is slow and uses one core, so each module is built in
# the background as soon as the library it links is built (the dev build's for PyQt5, the
# qt6 build's for PyQt6), beside the next presets, at the builds' priority; its output goes
# to build/python<N>.log and is shown if it fails. The tests of the bindings run at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
python_versions=" $(scripts/test-python.sh --versions) "
# How much lower the builds run than the tests (nice's increment).
build_niceness=10

# Starts "$@" in the background in a process group of its own, so that stop_all stops all
# of it; $started is its id. The group stays in this session: a session of its own gets a
# scheduling group of its own as well (the kernel's autogroup), and the builds' nice would
# then count only within each group, no longer against the tests.
started=
start_group() {
    set -m
    "$@" &
    started=$!
    set +m
}

modules=() module_logs=()
finish_modules() {
    local i status=0
    for i in "${!modules[@]}"; do
        if ! wait "${modules[$i]}"; then
            echo "== building the Python module failed; its output (${module_logs[$i]}): =="
            cat "${module_logs[$i]}"
            status=1
        fi
    done
    modules=() module_logs=()
    return $status
}

# The tests of one preset, running in the background.
tests_pid= tests_preset= tests_log=
finish_tests() {
    [ -n "$tests_pid" ] || return 0
    local status=0
    wait "$tests_pid" || status=$?
    tests_pid=
    echo "== $tests_preset: tests ($tests_log) =="
    cat "$tests_log"
    if [ $status -ne 0 ]; then
        echo "== $tests_preset: tests FAILED =="
        return 1
    fi
}

stop_all() {
    local pid
    for pid in ${modules[@]+"${modules[@]}"} $tests_pid; do kill -- "-$pid" 2>/dev/null || true; done
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP # exiting runs stop_all

nice=()
for preset in "$@"; do
    echo "== $preset =="
    cmake --preset "$preset" >/dev/null
    ${nice[@]+"${nice[@]}"} cmake --build --preset "$preset" -j"$jobs"
    # The first build has no tests beside it; the next ones yield to the previous tests.
    nice=(nice -n "$build_niceness")
    case $preset in
        dev) version=5 ;;
        qt6) version=6 ;;
        *) version= ;;
    esac
    if [ -n "$version" ] && [[ $python_versions == *" $version "* ]]; then
        log=build/python$version.log
        echo "== Python bindings, PyQt$version: building the module in the background ($log) =="
        start_group env CURVO_LIBRARY_BUILT=1 JOBS="$jobs" "${nice[@]}" \
            scripts/python-bindings.sh "$version" "$preset" >"$log" 2>&1 </dev/null
        modules+=("$started") module_logs+=("$log")
    fi
    finish_tests
    # One test more than cores: several tests spend seconds waiting (tool-tip timers, Designer,
    # the Xvfb windows), and the long ones would otherwise hold a core each while they wait.
    tests_log=build/$preset/ctest.log
    echo "== $preset: tests running in the background ($tests_log) =="
    start_group ctest --preset "$preset" -j"$((jobs + 1))" >"$tests_log" 2>&1 </dev/null
    tests_pid=$started tests_preset=$preset
done
finish_tests
finish_modules
trap - EXIT INT TERM HUP
JOBS=$jobs scripts/test-python.sh

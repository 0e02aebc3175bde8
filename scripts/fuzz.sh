#!/usr/bin/env bash
# Builds the API fuzzer with clang and libFuzzer in build/fuzz (the library with coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it on the committed corpus
# tests/fuzz/corpus. New interesting inputs go to a scratch corpus in build/fuzz and, at the
# end, the ones that reach new code are merged into tests/fuzz/corpus; findings are written
# to build/fuzz/artifacts/ and make the script fail.
#
#   FUZZ_SECONDS  run time in seconds (default 600)
#   FUZZ_JOBS     parallel fuzzing processes (default: the machine's processors, nproc)
#   FUZZ_CXX      the clang++ to build with (default clang++)
#   FUZZ_MERGE    0 to leave tests/fuzz/corpus alone (default 1)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
corpus=$root/tests/fuzz/corpus
scratch=$build/corpus
artifacts=$build/artifacts
seconds=${FUZZ_SECONDS:-600}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
cxx=${FUZZ_CXX:-clang++}
merge=${FUZZ_MERGE:-1}

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "fuzz: $cxx not found; install clang and libclang-rt-14-dev (scripts/install-deps.sh)" >&2
    exit 1
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DBUILD_TESTING=ON -DCURVO_FUZZ=ON -DCURVO_WERROR=ON \
    -DCURVO_BUILD_DESIGNER=OFF -DCURVO_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j8 --target curvo_fuzz curvo_fuzz_replay

mkdir -p "$scratch" "$artifacts"
fuzzer=$build/tests/fuzz/curvo_fuzz
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0}

options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 -print_final_stats=1
         -artifact_prefix="$artifacts/")
if [ "$jobs" -gt 1 ]; then
    # Fork mode keeps all workers busy to the end: a finding is saved and fuzzing goes on.
    options+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi

echo "fuzz: $jobs worker(s) for $seconds s; log in $build/fuzz.log"
status=0
(cd "$build" && "$fuzzer" "${options[@]}" "$scratch" "$corpus") >"$build/fuzz.log" 2>&1 || status=$?
grep -E '^#[0-9]+.*(DONE|cov:)' "$build/fuzz.log" | tail -n 3 || true
grep -E '^(stat::|INFO: (fuzzed|exiting))' "$build/fuzz.log" || true

if [ "$merge" = 1 ]; then
    # Only inputs that reach new code (edges, not hit counts) join the committed corpus,
    # the smallest one for each: it stays a regression test of a few hundred small files.
    before=$(find "$corpus" -type f | wc -l)
    "$fuzzer" -merge=1 -use_counters=0 -timeout=5 -rss_limit_mb=4096 "$corpus" "$scratch" \
        >"$build/merge.log" 2>&1
    after=$(find "$corpus" -type f | wc -l)
    echo "fuzz: merged $((after - before)) new input(s) into tests/fuzz/corpus ($after in all)"
fi

findings=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \
    -o -name 'leak-*' -o -name 'slow-unit-*' \) | sort)
if [ -n "$findings" ]; then
    echo "fuzz: findings (reproduce with $build/tests/fuzz/curvo_fuzz_replay <file>):" >&2
    echo "$findings" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "fuzz: the fuzzer exited with status $status; see $build/fuzz.log" >&2
    exit "$status"
fi

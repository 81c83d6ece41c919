#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of
# their own, then runs each for a bounded time (DRAVIK_FUZZ_SECONDS, 60 by default) over a copy of its corpus in
# tests/fuzz/corpus. A crash, a leak or a failed check fails the script and leaves the input in
# build-fuzz/artifacts/. Inputs worth keeping can be merged into the corpus with
#   build-fuzz/tests/fuzz/state_fuzzer -merge=1 tests/fuzz/corpus/state build-fuzz/fuzz-state
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${DRAVIK_FUZZ_SECONDS:-60}"
build=build-fuzz

scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DDRAVIK_FUZZ=ON -DDRAVIK_BENCHMARKS=OFF \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build" --target state_fuzzer preset_fuzzer

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

mkdir -p "$build/artifacts"

for name in state preset; do
    work="$build/fuzz-$name"
    rm -rf "$work"
    mkdir -p "$work"

    echo "== ${name}_fuzzer for ${seconds} s (log: $build/$name-fuzz.log)"
    if ! "$build/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
            -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
            "$work" "tests/fuzz/corpus/$name" > "$build/$name-fuzz.log" 2>&1; then
        tail -n 60 "$build/$name-fuzz.log"
        echo "${name}_fuzzer failed; the input is in $build/artifacts/"
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$name-fuzz.log" || true
done

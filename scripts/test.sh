#!/usr/bin/env bash
# Checks the code's format, builds everything and runs the whole test suite. Each of these runs the same in a build folder of its own:
#   --sanitize  under AddressSanitizer and UndefinedBehaviorSanitizer, with JUCE's assertions live
#   --thread    under ThreadSanitizer; any report fails the test that made it
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# Unformatted product code fails the run before anything is built.
scripts/format.sh --check

build=build
options=(-DCMAKE_BUILD_TYPE=Release)
case "${1:-}" in
    "") ;;
    --sanitize)
        build=build-sanitize
        options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_SANITIZE=ON -DDRAVIK_BENCHMARKS=OFF)
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
        export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        ;;
    --thread)
        build=build-thread
        options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_THREAD_SANITIZE=ON -DDRAVIK_BENCHMARKS=OFF)
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
        ;;
    *)
        echo "usage: $0 [--sanitize | --thread]" >&2
        exit 2
        ;;
esac

cmake -S . -B "$build" -G Ninja "${options[@]}" \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build"

# The tests run in a session of their own (setsid makes the background child the leader of a new session, so
# its id is $!); whatever they started and left behind, in any process group, ends with that session.
setsid xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)" &
session=$!
trap 'pkill -KILL -s "$session" || true' EXIT
wait "$session"

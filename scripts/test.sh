#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize: the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/configure.sh
build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags=(-DLUDO_SANITIZE=ON -DLUDO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs=$(nproc)
# Sanitized test processes are large and slow: fewer at once keeps the machine out of swap.
if [ "$build" = build-asan ]; then jobs=$(( (jobs + 1) / 2 )); fi
configure_build "$build" "${flags[@]}"
cmake --build "$build" -j"$jobs"
# Tests render off-screen and play no sound.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The online games of several real processes mix the service's wall-clock times with game time;
# several times slower under the sanitizers they time out rather than find anything, so the
# sanitized run leaves them to the plain one. A test that fails is run once more, and a second
# failure fails the run (the log keeps both).
exclude=()
if [ "$build" = build-asan ]; then exclude=(-E '^(OnlineMatchTest|OnlineClusterMatchTest|OnlineHostileMemberTest|OnlineJoin|ScreenWalkOnline)\.'); fi
# Every test's scratch folders go in one folder of this run's own, removed however the run ends
# (a test that ctest stops at its time-out cannot remove its own).
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ludo-ctest-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2 "${exclude[@]}"

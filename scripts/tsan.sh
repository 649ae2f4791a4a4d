#!/usr/bin/env bash
# The multiplayer client's threads under ThreadSanitizer, in build-tsan/: the client's own tests,
# the NetworkLogic tests and the room gateway's tests (its cluster routing with them), each against
# redis-servers or clusters they start themselves. Only the test programs are built, and only those
# tests run, to keep CI short. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
build=build-tsan
flags=(-DLUDO_TSAN=ON -DLUDO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null; then flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" "${flags[@]}"
cmake --build "$build" -j"${LUDO_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}" --target platform_tests game_tests server_tests
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The tests' folders go into a temporary folder of this run's own, removed however the run ends
# (a report ends a program before its tests clean up).
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ludo-tsan-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
# halt_on_error: the first report ends the program with a failure; second_deadlock_stack for
# readable lock reports.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/tests/platform_tests" --gtest_filter='RedisClient*:Value*'
"$build/tests/game_tests" --gtest_filter='NetworkLogic*'
"$build/tests/server_tests" --gtest_filter='Gateway*:RequestReader*:RedisRoomStore*:Cluster*:Sharded*'
echo "tsan: the multiplayer client, NetworkLogic and the room gateway ran clean"

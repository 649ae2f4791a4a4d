#!/usr/bin/env bash
# The game's resident memory at the home screen, in a window under Xvfb and headless, and the first
# frame of each board against a later one in the window.
# usage: scripts/measure-window-memory.sh [--runs N] [--build DIR] [--no-frames]
# Builds the game and board_frame_bench (Release, in build-bench/ unless --build), starts its own
# Xvfb, then N times (default 3) each: the game from a fresh data folder, `ps` after 5 s.
# Headless runs the same 5 s of game time from a script. Prints one line per run, in MB of 1,024 kB.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3 build=build-bench frames=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --no-frames) frames=0; shift ;;
    *) echo "usage: $0 [--runs N] [--build DIR] [--no-frames]" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target ludo board_frame_bench >/dev/null

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1200x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 number <"$work/display" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number" SDL_AUDIODRIVER=dummy

# Starts the game (the arguments), waits 5 s, prints its resident set in MB and stops it.
resident_after_5s() {
  local data="$work/data-$RANDOM$RANDOM"
  mkdir -p "$data"
  "$@" --data-dir "$data" >"$data/log" 2>&1 &
  game=$!
  sleep 5
  local kb
  kb=$(ps -o rss= -p "$game" || echo 0)
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
  if ! grep -q "Splash preload" "$data/log"; then
    echo "the game did not reach its preload; its log:" >&2
    cat "$data/log" >&2
    exit 1
  fi
  awk -v kb="$kb" 'BEGIN { printf "%.0f MB\n", kb / 1024 }'
}

for (( i = 1; i <= runs; ++i )); do
  echo "window   run $i: $(resident_after_5s "$build/app/ludo")"
done
for (( i = 1; i <= runs; ++i )); do
  # The script's input stays open for the 5 s, so the program stays up to be measured.
  echo "headless run $i: $(resident_after_5s bash -c 'exec "$0" "$@" < <(echo "wait 5"; sleep 6)' "$build/app/ludo" --headless --script -)"
done
if [ "$frames" = 1 ]; then
  # One line per screen, opened in this order after the preload.
  "$build/bench/board_frame_bench" 2>/dev/null | awk '/iterations:1/ {
    name = $1; sub(/\/.*/, "", name)
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    printf "%-26s first frame %5.1f ms (%3d uploads, %5.0f kB), later frame %5.1f ms, scene built in %4.1f ms\n",
      name, v["first_frame_ms"], v["first_frame_uploads"], v["first_frame_upload_kB"], v["later_frame_ms"], v["build_ms"]
    uploaded = v["uploaded_MB"]
  } END { printf "pictures held by the window'"'"'s renderer: %.0f MB\n", uploaded }'
fi

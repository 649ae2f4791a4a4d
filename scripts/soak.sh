#!/usr/bin/env bash
# The online soak: seeded 4-seat matches of real headless devices through a room gateway
# (ludo-server) to a private redis-server, with random network cuts and stalls; reports
# divergences and hangs (exit status 1 if any).
# usage: scripts/soak.sh [--matches N] [--first-seed S] [--shards K] [--no-drops] [--no-stalls] [--direct] [--verbose]
# With --shards K the seeds are split over K runs at once; each shard's report goes to
# soak-shard-<first seed>.txt and the totals are printed at the end. The logs of a match that
# diverged or hung are kept in soak-logs/seed-<seed>/.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
matches=100 first=1 shards=1 rest=()
while [ $# -gt 0 ]; do
  case "$1" in
    --matches) matches=$2; shift 2 ;;
    --first-seed) first=$2; shift 2 ;;
    --shards) shards=$2; shift 2 ;;
    *) rest+=("$1"); shift ;;
  esac
done
if [ ! -f tests/app/support/OnlineDevices.h ] || [ ! -f tests/app/NetworkLink.h ]; then
  echo "soak: the online test harness (tests/app/support/OnlineDevices.h, tests/app/NetworkLink.h) is not here yet" >&2
  exit 2
fi
cmake -S . -B build >/dev/null
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8  # the machine is shared
cmake --build build -j"$jobs" --target ludo ludo-server online_soak
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if [ "$shards" -le 1 ]; then
  exec build/tests/online_soak --matches "$matches" --first-seed "$first" "${rest[@]}"
fi
per=$(( (matches + shards - 1) / shards ))
pids=()
for (( s = first; s < first + matches; s += per )); do
  n=$(( first + matches - s < per ? first + matches - s : per ))
  build/tests/online_soak --matches "$n" --first-seed "$s" "${rest[@]}" > "soak-shard-$s.txt" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
grep -h "^seed\|^  " soak-shard-*.txt | sort -n -k2
awk '/ matches \(seeds/ { m += $1; for (i = 1; i <= NF; i++) { if ($(i+1) ~ /^divergences/) d += $i; if ($(i+1) ~ /^hangs/) h += $i } }
     END { printf "%d matches: %d divergences, %d hangs\n", m, d, h }' soak-shard-*.txt
exit $status

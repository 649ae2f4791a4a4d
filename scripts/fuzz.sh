#!/usr/bin/env bash
# Builds everything with clang, warnings as errors, with the fuzz targets (build-fuzz/), and runs
# the targets side by side for a fixed time, each from its seed corpus in fuzz/corpus/ plus the
# bad inputs in tests/bad-inputs/.
# A finding (crash, leak, undefined behaviour, timeout, out of memory) fails the run; its input
# is kept in build-fuzz/findings/ and its report printed.
# usage: bash scripts/fuzz.sh [SECONDS_PER_TARGET (default 20)] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
bash scripts/install-deps.sh
# Compiler cache shared by every clone of the project on this machine (paths taken as relative).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
build=build-fuzz
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUDO_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
findings=$build/findings
work=$build/fuzz-run
rm -rf "$work"
mkdir -p "$findings" "$work"
# The targets' scratch folders go into a temporary folder of this run's own, removed however the
# run ends (a finding, an interrupt or a target that never got to clean up after itself).
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ludo-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  mkdir -p "$work/$name"
  # New inputs go to the scratch corpus; the committed seeds are only read.
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "$work/$name" "fuzz/corpus/$name" tests/bad-inputs \
    >"$work/$name.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then failed+=("${targets[$i]}"); fi
done
for t in "${targets[@]}"; do
  runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/${t#fuzz_}.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t: $runs inputs in ${seconds}s"
done
if [ ${#failed[@]} -ne 0 ]; then
  for t in "${failed[@]}"; do
    echo "fuzz: FINDING in $t (input kept in $findings/):"
    grep -E -A25 'ERROR|runtime error|SUMMARY' "$work/${t#fuzz_}.log" | head -60
  done
  exit 1
fi
echo "fuzz: no findings in ${#targets[@]} targets"

#!/usr/bin/env bash
# Builds every libFuzzer target with clang in build-fuzz and runs each for N
# seconds (first argument, default 30). Working corpora live in
# build-fuzz/corpus/<name>, seeded from the corpus folder beside the target's
# CMakeLists.txt (tests/fuzz/<area>/corpus), and keep
# every input that found new coverage from one run to the next; crash, UB and
# slow inputs (over 1 s) land in build-fuzz/artifacts/<name>/. Copy a fixed
# finding into that corpus folder so every build replays it.
#
# Environment:
#   FUZZ_BUILD_DIR  build folder (default build-fuzz)
#   FUZZ_PARALLEL   targets fuzzed at once (default: half the cores, at least 1)
#   FUZZ_FORKS      workers per target (default 1); a crashed worker is
#                   restarted and fuzzing goes on, the crash is still reported
#   FUZZ_TARGETS    space-separated names to fuzz (default: every target)
#
# Exits non-zero when a target does not build or any finding was made.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
CORES=$(nproc 2>/dev/null || echo 2)
PARALLEL=${FUZZ_PARALLEL:-$(( CORES / 2 > 0 ? CORES / 2 : 1 ))}
FORKS=${FUZZ_FORKS:-1}
BUILD_JOBS=$(( CORES < 4 ? CORES : 4 ))

bash scripts/install-deps.sh </dev/null
GEN=()
[ -f "$BUILD_DIR/CMakeCache.txt" ] || GEN=(-G Ninja)
CXX=clang++ cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ </dev/null

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a names <<<"$FUZZ_TARGETS"
  TARGETS=("${names[@]/%/-fuzzer}")
else
  mapfile -t TARGETS < <(cmake --build "$BUILD_DIR" --target help </dev/null | sed -n 's/^\([A-Za-z0-9_.-]*-fuzzer\):.*/\1/p' | sort -u)
fi
if [ ${#TARGETS[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets found" >&2
  exit 1
fi

status=0
if ! cmake --build "$BUILD_DIR" -j "$BUILD_JOBS" --target "${TARGETS[@]}" </dev/null; then
  echo "fuzz: the fuzz targets do not build" >&2
  exit 1
fi

# Fuzzes one target; its log is build-fuzz/artifacts/<name>.log.
fuzz_one() {
  local target=$1 name=${1%-fuzzer}
  local corpus="$BUILD_DIR/corpus/$name" artifacts="$BUILD_DIR/artifacts/$name"
  local log="$BUILD_DIR/artifacts/$name.log"
  mkdir -p "$corpus" "$artifacts"
  # The seed corpus is in the folder whose CMakeLists.txt adds the target.
  local seeds
  seeds=$(grep -lE "NAME $name( |\)|$)" tests/fuzz/*/CMakeLists.txt 2>/dev/null | head -n 1 || true)
  seeds=${seeds%/CMakeLists.txt}/corpus
  if [ -d "$seeds" ]; then
    cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  else
    echo "fuzz: $name has no seed corpus" >&2
  fi
  local rc=0 before
  before=$(find "$artifacts" -maxdepth 1 -type f | wc -l)
  # UB halts at its first report (the build has no recovery either), a run
  # over one second is a finding, and -fork restarts a worker that crashed so
  # the remaining time is still fuzzed.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "$BUILD_DIR/bin/$target" -max_total_time="$SECONDS_EACH" -timeout=1 -rss_limit_mb=2048 \
    -fork="$FORKS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$artifacts/" "$corpus" </dev/null >"$log" 2>&1 || rc=$?
  # A time-out the input does not repeat on its own (the machine was busy,
  # a write stalled) is set aside in unconfirmed/ rather than counted.
  local slow
  for slow in "$artifacts"/timeout-*; do
    [ -f "$slow" ] || continue
    if UBSAN_OPTIONS=halt_on_error=1 "$BUILD_DIR/bin/$target" -timeout=1 -runs=3 "$slow" >/dev/null 2>&1; then
      mkdir -p "$artifacts/unconfirmed"
      mv "$slow" "$artifacts/unconfirmed/"
      echo "fuzz: $name: $(basename "$slow") does not repeat; kept in $artifacts/unconfirmed/" >&2
    fi
  done
  local after
  after=$(find "$artifacts" -maxdepth 1 -type f | wc -l)
  # The last progress line of fork mode: total executions and coverage.
  local summary
  summary=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)
  if [ "$rc" -ne 0 ] || [ "$after" -gt "$before" ]; then
    echo "fuzz: $name FAILED ($((after - before)) new findings, exit $rc); see $log and $artifacts/ -- $summary" >&2
    echo failed >"$log.status"
    return 0
  fi
  echo "fuzz: $name ok -- $summary"
  echo ok >"$log.status"
}

echo "fuzz: ${#TARGETS[@]} targets, ${SECONDS_EACH}s each, $PARALLEL at once, $FORKS workers each"
for target in "${TARGETS[@]}"; do
  rm -f "$BUILD_DIR/artifacts/${target%-fuzzer}.log.status"
done
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do
    wait -n || true
  done
  fuzz_one "$target" &
done
wait
for target in "${TARGETS[@]}"; do
  [ "$(cat "$BUILD_DIR/artifacts/${target%-fuzzer}.log.status" 2>/dev/null)" = ok ] || status=1
done
exit $status

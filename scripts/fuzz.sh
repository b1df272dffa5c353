#!/usr/bin/env bash
# Builds every libFuzzer target with clang in build-fuzz and runs each for N
# seconds (first argument, default 30). Working corpora live in
# build-fuzz/corpus/<name>, seeded from tests/fuzz/<name>/corpus; crash inputs
# land in build-fuzz/artifacts/<name>/. Exits non-zero when a fuzzer fails.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=$(nproc 2>/dev/null || echo 2)

bash scripts/install-deps.sh </dev/null
GEN=()
[ -f "$BUILD_DIR/CMakeCache.txt" ] || GEN=(-G Ninja)
CXX=clang++ cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ </dev/null

mapfile -t TARGETS < <(cmake --build "$BUILD_DIR" --target help </dev/null | sed -n 's/^\([A-Za-z0-9_.-]*-fuzzer\):.*/\1/p' | sort -u)
if [ ${#TARGETS[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets found" >&2
  exit 1
fi
status=0
for target in "${TARGETS[@]}"; do
  name=${target%-fuzzer}
  if ! cmake --build "$BUILD_DIR" -j "$JOBS" --target "$target" </dev/null; then
    echo "fuzz: $target does not build" >&2
    status=1
    continue
  fi
  corpus="$BUILD_DIR/corpus/$name"
  artifacts="$BUILD_DIR/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "tests/fuzz/$name/corpus" ]; then
    cp -n tests/fuzz/"$name"/corpus/* "$corpus"/ 2>/dev/null || true
  fi
  echo "fuzz: $target for ${SECONDS_EACH}s"
  if ! "$BUILD_DIR/bin/$target" -max_total_time="$SECONDS_EACH" -artifact_prefix="$artifacts/" "$corpus" </dev/null \
      >"$BUILD_DIR/artifacts/$name.log" 2>&1; then
    echo "fuzz: $target FAILED; see $BUILD_DIR/artifacts/$name.log and $artifacts/" >&2
    status=1
  else
    grep -E "DONE" "$BUILD_DIR/artifacts/$name.log" | tail -n 1 || true
  fi
done
exit $status

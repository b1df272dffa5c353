#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh </dev/null
JOBS=$(nproc 2>/dev/null || echo 2)
BUILD_DIR=${BUILD_DIR:-build}
GEN=()
[ -f "$BUILD_DIR/CMakeCache.txt" ] || GEN=(-G Ninja)
cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo </dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" </dev/null
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 600 </dev/null

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the IDE on the virtual module
# with an example program open.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh </dev/null
JOBS=$(nproc 2>/dev/null || echo 2)
BUILD_DIR=${BUILD_DIR:-build}
GEN=()
[ -f "$BUILD_DIR/CMakeCache.txt" ] || GEN=(-G Ninja)
cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$JOBS"
if [ -x "$BUILD_DIR/bin/corvane-ide" ]; then
  exec "$BUILD_DIR/bin/corvane-ide" "$@" "$PWD/examples/HelloWorld.java"
fi
echo "Built into $BUILD_DIR/bin:"
ls "$BUILD_DIR/bin"

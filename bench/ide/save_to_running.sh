#!/usr/bin/env bash
# Save-to-running of an example through the window's Program command on the
# virtual module (offscreen), beside the compile alone in the same run.
# Usage: bench/ide/save_to_running.sh <build-dir> [runs] [java-file] [--one-shot]
# (--one-shot: every compile runs corvane-javac anew, without the resident compiler)
set -euo pipefail
BUILD=${1:?build folder}
shift
exec "$BUILD/bin/bench_ide_save_to_running" "$@"

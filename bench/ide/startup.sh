#!/usr/bin/env bash
# Start-up time of corvane-ide to its first shown window, and its peak memory.
# Usage: bench/ide/startup.sh <bin-dir> [runs] [java-file]
# Runs the IDE under Xvfb (or the current display) with a private settings
# file and instance name; the IDE quits after its first show and prints
# "first-show-ms" (from the entry of main) and "max-rss-kb". The first run
# warms the caches and is not counted; the median of the rest is reported
# with the wall time of the whole process.
set -euo pipefail
BIN=${1:?bin folder}
RUNS=${2:-10}
FILE=${3:-$(cd "$(dirname "$0")/../.." && pwd)/examples/HelloWorld.java}

run_all() {
  export CORVANE_IDE_QUIT_AFTER_SHOW=1
  export CORVANE_SETTINGS_FILE="$WORK/settings.ini"
  export CORVANE_INSTANCE_NAME="corvane-bench-$$"
  for i in $(seq 0 "$RUNS"); do
    start=$(date +%s%N)
    out=$("$BIN/corvane-ide" "$FILE" 2>/dev/null)
    end=$(date +%s%N)
    [ "$i" -eq 0 ] && continue
    show=$(echo "$out" | awk '/first-show-ms/ {print $2}')
    rss=$(echo "$out" | awk '/max-rss-kb/ {print $2}')
    echo "$show $rss $(( (end - start) / 1000000 ))"
  done
}

if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  # No display: the same script again under a virtual X server.
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
results=$(run_all)

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }
echo "runs:               $RUNS (after one warm-up)"
echo "first shown window: $(echo "$results" | awk '{print $1}' | median) ms (median, from main)"
echo "whole process:      $(echo "$results" | awk '{print $3}' | median) ms (median, start to exit)"
echo "peak memory:        $(( $(echo "$results" | awk '{print $2}' | sort -n | tail -1) / 1024 )) MB (max RSS, largest run)"

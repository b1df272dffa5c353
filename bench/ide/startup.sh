#!/usr/bin/env bash
# Start-up time of corvane-ide from exec to its first painted window, against
# a bare Qt window with one QScintilla editor (bench_bare_window) in the same
# run, and the IDE's peak memory.
# Usage: bench/ide/startup.sh <bin-dir> [runs] [java-file]
# Both programs open the same file, report the wall-clock time of their first
# paint ("first-paint-epoch-us") and quit; the script takes the time just
# before each exec, so the figure holds loading the libraries, main and
# everything up to the picture. The two run in turn, IDE then bare window, one
# pair after another; the first pair warms the caches and is not counted. The
# IDE runs with a private settings file (made by the warm-up, as at any later
# start) and instance name. Reported: medians of each, the median of the
# pairwise ratios IDE / bare window, and the peak memory.
#
# Measured on a shared 15-core machine under Xvfb, with HelloWorld:
#   before the start-up work: IDE 124 ms, bare 62 ms, ratio 2.0 (10 pairs)
#   after it:                 IDE 97-109 ms, bare 65-74 ms, ratio 1.53-1.55 (30 pairs)
# The second round (load 9-13 throughout; single runs spread widely):
#   at its start:             IDE 77.2 ms, bare 54.0 ms, ratio 1.38 (20 pairs)
#   after it:                 IDE 70.8 ms, bare 55.5 ms, ratio 1.29 (30 pairs);
#                             the next run 72.8 / 55.1 ms, 1.30
#                             and at load 6-9: 76.2 / 63.0 ms, 1.21
#   (dialogs made at first use; no network library, single-instance server
#   after the first paint under an flock; image plugins and icons read on a
#   thread of their own). The target is 1.3.
# The third round (the settings' load lists the serial ports only for a port
# list it does not find stored, new devices are numbered after the first
# paint; the icon list is made on the read-ahead thread):
#   at its start (load 10):   IDE 79.2 ms, bare 61.3 ms, ratio 1.28 (30 pairs);
#                             the next runs 1.25 and 1.23
#   after it (load 2-3):      IDE 82.0 ms, bare 62.1 ms, ratio 1.30 (30 pairs);
#                             the next runs 74.6 / 58.5 ms, 1.25 and
#                             77.1 / 58.6 ms, 1.33
#   Single runs of 30 pairs move by 0.05 either way; the builds before and
#   after, alternated with the bare window in one run (200 rounds each way
#   round, load 3-6): IDE 77.0 -> 76.4 ms and 77.1 -> 76.9 ms, ratio
#   1.223 -> 1.201 and 1.227 -> 1.212. Time marks of that build (40 pairs)
#   against the bare window: 3.4 ms more before main (about 2 ms of it the
#   chart library with its OpenGL libraries), 1.8 ms more in the
#   application object, 1 ms settings and port map, 6.7 ms more building
#   the window and its document (menus, tool bars, docks, the highlighted
#   editor's fonts) and 6.7 ms more showing and painting it.
# The fourth round and later: bench/ide/README.md; to compare two builds use
# startup_ab.sh, which interleaves them.
set -euo pipefail
BIN=${1:?bin folder}
RUNS=${2:-10}
FILE=${3:-$(cd "$(dirname "$0")/../.." && pwd)/examples/HelloWorld.java}

if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  # No display: the same script again under a virtual X server.
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
for exe in corvane-ide bench_bare_window; do
  [ -x "$BIN/$exe" ] || { echo "startup.sh: $BIN/$exe is missing (build the target bench_ide_startup)" >&2; exit 2; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export CORVANE_IDE_QUIT_AFTER_SHOW=1
export CORVANE_SETTINGS_FILE="$WORK/settings.ini"
export CORVANE_INSTANCE_NAME="corvane-bench-$$"

# One start: prints "<ms from exec to first paint> <max-rss-kb>".
one() {
  local start out paint rss
  start=$(date +%s%6N)
  out=$("$@" 2>/dev/null)
  paint=$(echo "$out" | awk '/^first-paint-epoch-us/ {print $2}')
  rss=$(echo "$out" | awk '/^max-rss-kb/ {print $2}')
  [ -n "$paint" ] || { echo "startup.sh: no first paint reported by $1" >&2; exit 1; }
  awk -v a="$paint" -v b="$start" -v r="$rss" 'BEGIN {printf "%.1f %d\n", (a - b) / 1000, r}'
}

: >"$WORK/pairs"
for i in $(seq 0 "$RUNS"); do
  ide=$(one "$BIN/corvane-ide" "$FILE")
  bare=$(one "$BIN/bench_bare_window" "$FILE")
  [ "$i" -eq 0 ] && continue
  echo "$ide $bare" >>"$WORK/pairs"
done

# median [format], range [format]: of the numbers on standard input.
median() { sort -g | awk -v f="${1:-%.1f}" '{a[NR]=$1} END {m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf f, m}'; }
range() { sort -g | awk -v f="${1:-%.1f}" 'NR==1 {lo=$1} {hi=$1} END {printf f " to " f, lo, hi}'; }
col() { awk -v c="$1" '{print $c}' "$WORK/pairs"; }
ratios() { awk '{printf "%.3f\n", $1 / $3}' "$WORK/pairs"; }
echo "runs:                  $RUNS pairs, alternating (after one warm-up pair)"
echo "IDE first paint:       $(col 1 | median) ms (median from exec; $(col 1 | range))"
echo "bare window + editor:  $(col 3 | median) ms (median from exec; $(col 3 | range))"
echo "ratio IDE / bare:      $(ratios | median %.2f) (median of the pairs; $(ratios | range %.2f))"
echo "IDE peak memory:       $(( $(col 2 | sort -n | tail -1) / 1024 )) MB (max RSS, largest run)"

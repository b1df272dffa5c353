#!/usr/bin/env bash
# Two builds of corvane-ide against each other and the bare window, interleaved
# in one run, so that a change of the machine's load falls on both alike.
# Usage: bench/ide/startup_ab.sh <old-bin-dir> <new-bin-dir> [rounds] [java-file]
# Each round starts the old IDE, the bare window, the new IDE and the bare
# window again (every other round the new IDE first), each from exec to its
# first painted window as in startup.sh; the first round warms the caches and
# each IDE keeps a private settings file. Reported: the medians of each, of the
# ratios of each IDE to the bare window started after it, and of new / old.
# The bare window comes from the new folder.
set -euo pipefail
OLD=${1:?old bin folder}
NEW=${2:?new bin folder}
ROUNDS=${3:-100}
FILE=${4:-$(cd "$(dirname "$0")/../.." && pwd)/examples/HelloWorld.java}

if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
for exe in "$OLD/corvane-ide" "$NEW/corvane-ide" "$NEW/bench_bare_window"; do
  [ -x "$exe" ] || { echo "startup_ab.sh: $exe is missing" >&2; exit 2; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export CORVANE_IDE_QUIT_AFTER_SHOW=1
export CORVANE_INSTANCE_NAME="corvane-bench-ab-$$"

# One start: prints the milliseconds from exec to its first paint.
one() {
  local start paint
  start=$(date +%s%6N)
  paint=$("$@" 2>/dev/null | awk '/^first-paint-epoch-us/ {print $2}')
  [ -n "$paint" ] || { echo "startup_ab.sh: no first paint reported by $1" >&2; exit 1; }
  awk -v a="$paint" -v b="$start" 'BEGIN {printf "%.2f\n", (a - b) / 1000}'
}
ide() { CORVANE_SETTINGS_FILE="$WORK/$1.ini" one "$2/corvane-ide" "$FILE"; }
bare() { one "$NEW/bench_bare_window" "$FILE"; }

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load at the start:     $(load)"
: >"$WORK/rounds"
for i in $(seq 0 "$ROUNDS"); do
  if [ $((i % 2)) -eq 0 ]; then
    o=$(ide old "$OLD"); bo=$(bare); n=$(ide new "$NEW"); bn=$(bare)
  else
    n=$(ide new "$NEW"); bn=$(bare); o=$(ide old "$OLD"); bo=$(bare)
  fi
  [ "$i" -eq 0 ] && continue
  echo "$o $bo $n $bn" >>"$WORK/rounds"
done
echo "load at the end:       $(load)"

median() { sort -g | awk '{a[NR]=$1} END {m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.3f", m}'; }
field() { awk "{print $1}" "$WORK/rounds" | median; }
echo "rounds:                $ROUNDS"
echo "old IDE first paint:   $(field '$1') ms (median from exec)"
echo "new IDE first paint:   $(field '$3') ms"
echo "bare window + editor:  $(awk '{print $2; print $4}' "$WORK/rounds" | median) ms"
echo "ratio old / bare:      $(field '$1 / $2')"
echo "ratio new / bare:      $(field '$3 / $4')"
echo "new / old:             $(field '$3 / $1')"

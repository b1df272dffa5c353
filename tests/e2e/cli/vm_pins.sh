#!/usr/bin/env bash
# `corvane vm --pins` and `--set-pin` on the virtual module: a script presses
# the button a program waits for, and the pin changes print with their times.
# Usage: vm_pins.sh CORVANE PIN_FIXTURES EXAMPLES
set -uo pipefail
corvane=$1 fixtures=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
source "$(dirname "${BASH_SOURCE[0]}")/check_case.sh"

"$corvane" link WaitPin3 --classpath "$fixtures" --output wait.tov >/dev/null || { echo "link WaitPin3 failed"; exit 1; }
"$corvane" link Button --classpath "$examples" --output button.tov >/dev/null || { echo "link Button failed"; exit 1; }

# Pressed at 200 ms and released at 300 ms: the program sees both and ends.
out=$(timeout 60 "$corvane" vm wait.tov --set-pin 3=1@200 --set-pin=3=0@300 --timeout 5 2>/dev/null </dev/null); rc=$?
if [ "$rc" != 0 ] || [ "$out" != $'waiting for pin 3\npin 3 high\npin 3 low' ]; then
    echo "FAIL: driven WaitPin3 -> exit $rc:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
fi
# Nobody presses it: the program waits until its time limit.
check 5 "did not end within 1 s" vm wait.tov --timeout 1
out=$(timeout 60 "$corvane" vm wait.tov --timeout 1 2>&1 </dev/null)
grep -q "pin 3 high" <<<"$out" && { echo "FAIL: pin 3 high without a press"; failures=$((failures + 1)); }

# The button lights the LED on pin 0: --pins prints its changes on stderr
# (the program polls every 10 ms), its own text stays on stdout.
timeout 60 "$corvane" vm button.tov --pins --set-pin 3=1@200 --set-pin 3=0@450.5 --timeout 1 \
    >button.out 2>button.err </dev/null; rc=$?
pins=$(grep '^pin ' button.err)
# The times: the LED goes on after the press and off after the release, each
# within the program's polling (a loaded machine may be late, so up to 100 ms).
times_ok=$(awk -F'[=@]' '
    NR == 1 { ok = ($1 == "pin 0" && $2 == 0 && $3 < 5) }
    NR == 2 { ok = ok && ($2 == 1 && $3 >= 200 && $3 < 300) }
    NR == 3 { ok = ok && ($2 == 0 && $3 >= 450.5 && $3 < 550.5) }
    END { print (ok && NR == 3) ? "yes" : "no" }' <<<"$pins")
if [ "$rc" != 5 ] || [ "$times_ok" != yes ] ||
   [ "$(cat button.out)" != $'Press the button on pin 3\nButton pressed\nButton released' ]; then
    echo "FAIL: Button with --pins -> exit $rc:"; sed 's/^/    out: /' button.out; sed 's/^/    err: /' button.err
    failures=$((failures + 1))
fi

# Orders that are not N=LEVEL@MS are refused before the program runs.
for bad in 3=2@0 16=1@0 3=1 x 3=1@-5 3=1@1.2345 =1@0; do
    check 2 "--set-pin wants N=LEVEL@MS" vm wait.tov --set-pin "$bad"
done
check 2 "go with an image file" vm --listen 0 --pins

(( failures == 0 )) || { echo "$failures case(s) failed"; exit 1; }
echo "vm --pins and --set-pin: as expected"

#!/usr/bin/env bash
# The device commands on the virtual module: `corvane identify` finds it (plain
# and --json), `corvane ports` lists it as present, and `corvane run --debug-com`
# puts the serial trace on stderr while stdout keeps the program's output alone.
# Usage: device_commands.sh CORVANE PROGRAM.java EXPECTED_STDOUT
set -euo pipefail
corvane=$1 program=$2 expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; for f in "$work"/*.out "$work"/*.err; do [ -f "$f" ] && { echo "--- $f:"; cat "$f"; }; done; exit 1; }

"$corvane" identify --port virtual >"$work/identify.out" 2>"$work/identify.err" || fail "identify failed"
grep -qE '^COM[0-9]+ +virtual +Corvane +\$5[0-9A-F] +Yes +Yes +Yes$' "$work/identify.out" || fail "no identify row for the module"

"$corvane" identify --port virtual --json >"$work/identify_json.out" 2>"$work/identify_json.err" || fail "identify --json failed"
for field in '"deviceType": "Corvane"' '"loopback": true' '"echo": true' '"gotStatus": true' '"location": "virtual"'; do
    grep -qF "$field" "$work/identify_json.out" || fail "identify --json lacks $field"
done
grep -qE '"version": "\$5[0-9A-F]"' "$work/identify_json.out" || fail "identify --json lacks the firmware version"

"$corvane" ports --json >"$work/ports.out" 2>"$work/ports.err" || fail "ports failed"
grep -A4 '"location": "virtual"' "$work/ports.out" | grep -qF '"present": true' || fail "ports does not list the virtual module as present"

cp "$program" "$work/"
"$corvane" run "$work/$(basename "$program")" --port virtual --debug-com 1 --timeout 120 \
    >"$work/run.out" 2>"$work/run.err" || fail "run failed"
for line in "[Debug] Found connected Corvane Vorla, now testing for power" "[Debug] Resetting" \
            "[Debug] TSXComm::SendSimpleCommand(12)"; do
    grep -qxF "$line" "$work/run.err" || fail "no trace line '$line'"
done
grep -qE '^\[Debug\] TSXComm::DownloadTovFile\([0-9]+\)$' "$work/run.err" || fail "no download trace line"
[ "$(cat "$work/run.out")" = "$(printf "$expected")" ] || fail "the trace reached stdout or the output differs"
echo "identify, ports and the run trace: as expected"

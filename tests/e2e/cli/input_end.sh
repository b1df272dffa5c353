#!/usr/bin/env bash
# Terminal input that ends, on the virtual module: the program then reads "no
# key waiting", and one that only waits ends at its time limit (or 5 s without
# one) with a message saying so; an open pipe is read as its lines come.
# Usage: input_end.sh CORVANE ECHO.java PART, PART one of text, stream, vm
# (the parts run as tests of their own, side by side).
set -uo pipefail
corvane=$1 echo=$2 part=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$echo" Echo.java
failures=0
source "$(dirname "${BASH_SOURCE[0]}")/check_case.sh"

waiting="waiting for input after its input had ended"
case $part in
text)
    check 5 "$waiting" run Echo.java --port virtual --input 'hello' --timeout 1
    check 0 "> HI" run Echo.java --port virtual --input 'hi\n\r\n'
    check 5 "still waiting for input 5 s after its input had ended" run Echo.java --port virtual --input 'x'
    ;;
stream)
    check 5 "$waiting" run Echo.java --port virtual --input - --timeout 1
    printf 'hi\n' >lines.txt
    stdin=lines.txt check 5 "$waiting" run Echo.java --port virtual --input - --timeout 1
    ;;
vm)
    printf 'hi\n' >lines.txt
    check 0 "Bye." run Echo.java --port virtual --input '\n'
    check 0 "Linked Echo" link Echo.class --output echo.tov
    stdin=lines.txt check 5 "$waiting" vm echo.tov --timeout 1
    stdin=lines.txt check 5 "still waiting for input 5 s after its input had ended" vm echo.tov
    ;;
esac
[ "$part" = stream ] || { (( failures == 0 )) || { echo "$failures case(s) failed"; exit 1; }; echo "$part: as expected"; exit 0; }
# A pipe that stays open: its first line is answered while the pipe waits
# for more, and the empty line sent after that answer ends the program.
mkfifo pipe
timeout 60 "$corvane" run Echo.java --port virtual --input - <pipe >pipe.out 2>&1 &
runner=$!
exec 3>pipe
printf 'hi\n' >&3
for _ in $(seq 300); do grep -qx '> HI' pipe.out && break; sleep 0.1; done
answered=$(grep -cx '> HI' pipe.out)
printf '\n' >&3
exec 3>&-
wait "$runner"; rc=$?
if [ "$answered" != 1 ] || [ "$rc" != 0 ] || ! grep -qx 'Bye.' pipe.out; then
    echo "FAIL: open pipe: answered before the next line: $answered, exit $rc:"; sed 's/^/    /' pipe.out
    failures=$((failures + 1))
fi

(( failures == 0 )) || { echo "$failures case(s) failed"; exit 1; }
echo "input that ends: every case as expected"

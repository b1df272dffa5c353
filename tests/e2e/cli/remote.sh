#!/usr/bin/env bash
# Runs another e2e script with its port on `corvane vm --listen`: the virtual
# module served as a remote serial port on a loopback port the system picks.
# Usage: remote.sh CORVANE SCRIPT ARGS... (SCRIPT gets CORVANE ARGS...).
set -euo pipefail
corvane=$1 script=$2
shift 2
work=$(mktemp -d)
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
# The files exist before the loop below reads them: the server's own
# redirection happens in the background, maybe only after the first read.
: >"$work/server.out"
: >"$work/server.err"
"$corvane" vm --listen 127.0.0.1:0 >>"$work/server.out" 2>>"$work/server.err" &
server=$!
address=""
for _ in $(seq 100); do
    address=$(sed -n 's/.* listens on \([^ ]*\) .*/\1/p' "$work/server.out")
    [ -n "$address" ] && break
    kill -0 "$server" 2>/dev/null || { echo "corvane vm --listen ended:"; cat "$work/server.err"; exit 1; }
    sleep 0.1
done
[ -n "$address" ] || { echo "corvane vm --listen printed no address"; cat "$work/server.out" "$work/server.err"; exit 1; }
case $address in 127.0.0.1:*) ;; *) echo "listens on $address, not on the loopback address"; exit 1 ;; esac
echo "server: $(cat "$work/server.out")"
export CORVANE_PORT="rfc2217://$address"
set +e
bash "$script" "$corvane" "$@"
rc=$?
set -e
echo "--- server log:"; cat "$work/server.err"
grep -q "client .* connected" "$work/server.err" || { echo "no client reached the server"; exit 1; }
exit $rc

#!/usr/bin/env bash
# `corvane identify` on a port where no module answers: exit 4, the port's row
# with nothing found, and the port tried named. Two remote ports stand for a
# serial line with nothing on it: one that refuses the connection, and one
# (socat) that takes it and never says a word. Usage: identify_none.sh CORVANE
set -uo pipefail
corvane=$1
command -v socat >/dev/null || { echo "socat is not installed (scripts/install-deps.sh installs it)"; exit 77; }
work=$(mktemp -d)
listeners=()
cleanup() { for p in "${listeners[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
failures=0
source "$(dirname "${BASH_SOURCE[0]}")/check_case.sh"

# Starts a listener on a loopback port the system picks that takes every
# connection and stays silent; sets $address and $listener.
listen_silently() {
    local log="$work/socat$1.log"
    : >"$log"  # read below maybe before socat's redirection in the background made it
    socat -d -d TCP-LISTEN:0,bind=127.0.0.1,fork EXEC:"sleep 120" 2>>"$log" &
    listener=$!
    listeners+=("$listener")
    address=""
    for _ in $(seq 100); do
        address=$(sed -n 's/.* listening on .* \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$log")
        [ -n "$address" ] && return 0
        sleep 0.1
    done
    echo "socat printed no address:"; cat "$log"; exit 1
}

# Silent: the probe's waits run out (about 5 s) with no echo and no status.
listen_silently 1
silent=$address
fail() { echo "FAIL: $1:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1)); }
out=$(timeout 60 "$corvane" identify --port "rfc2217://$silent" 2>&1); rc=$?
[ "$rc" = 4 ] || fail "identify on a silent port exited $rc, not 4"
grep -qE "^COM[0-9]+ +rfc2217://$silent +No +No +No\$" <<<"$out" || fail "no empty row for the silent port"
grep -qE "^corvane identify: no module answered on COM[0-9]+ — rfc2217://$silent, remote serial port\$" <<<"$out" ||
    fail "the port tried is not named"
out=$(timeout 60 "$corvane" identify --port "rfc2217://$silent" --json 2>/dev/null); rc=$?
[ "$rc" = 4 ] || fail "identify --json on a silent port exited $rc, not 4"
for field in '"deviceType": ""' '"echo": false' '"gotStatus": false'; do
    grep -qF "$field" <<<"$out" || fail "identify --json on a silent port lacks $field"
done
grep -q "accepting connection" "$work/socat1.log" || { out=$(cat "$work/socat1.log"); fail "identify never reached the silent port"; }

# Refused: the port where a listener has just ended.
listen_silently 2
kill "$listener"; wait "$listener" 2>/dev/null
check 4 "corvane identify: no module answered on COM" identify --port "rfc2217://$address"

(( failures == 0 )) || { echo "$failures case(s) failed"; exit 1; }
echo "identify with no module answering: exit 4 on a silent and on a refusing port"

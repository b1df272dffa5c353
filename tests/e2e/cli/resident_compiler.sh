#!/usr/bin/env bash
# `corvane run` with the resident compiler: none is started unless asked;
# --resident-compiler starts one that outlives the command and serves the
# next; a server that has been killed leaves a socket that no longer answers,
# and the next run compiles on its own. Usage: resident_compiler.sh CORVANE HELLO.java
set -uo pipefail
corvane=$1 hello=$2
work=$(mktemp -d)
# A runtime folder of its own: the user's servers are neither met nor disturbed.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
server_pid() { # the pid of the server listening in this run's folder, if any
  local p
  for p in /proc/[0-9]*; do
    if tr "\0" " " 2>/dev/null <"$p/cmdline" | grep -qF -- "--serve $XDG_RUNTIME_DIR/"; then
      echo "${p#/proc/}"
      return
    fi
  done
}
cleanup() {
  local pid
  pid=$(server_pid)
  [ -n "$pid" ] && kill -9 "$pid"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
cp "$hello" HelloWorld.java
failures=0
source "$(dirname "${BASH_SOURCE[0]}")/check_case.sh"

check 0 "Hello, World!" run HelloWorld.java --port virtual
[ -z "$(server_pid)" ] || { echo "FAIL: a plain run started a resident compiler"; failures=$((failures + 1)); }

check 0 "Hello, World!" run HelloWorld.java --port virtual --resident-compiler
first=$(server_pid)
if [ -z "$first" ] || ! ls "$XDG_RUNTIME_DIR"/corvane/javac-* >/dev/null 2>&1; then
  echo "FAIL: --resident-compiler left no server listening"; failures=$((failures + 1))
fi
[ "$(stat -c %a "$XDG_RUNTIME_DIR/corvane")" = 700 ] || { echo "FAIL: the socket folder is not private"; failures=$((failures + 1)); }

# The next run meets the server and starts no other; a compile error is
# reported through it as one-shot reports it.
check 0 "Hello, World!" run HelloWorld.java --port virtual --resident-compiler
[ "$(server_pid)" = "$first" ] || { echo "FAIL: a second server was started"; failures=$((failures + 1)); }
printf 'public class Broken { public static void main() { int x = "s"; } }\n' >Broken.java
check 3 "Broken.java:1:" run Broken.java --port virtual

# Killed, its socket stays behind without a listener: the run compiles one-shot.
[ -n "$first" ] && kill -9 "$first"
sleep 0.2
check 0 "Hello, World!" run HelloWorld.java --port virtual

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all resident compiler cases passed"

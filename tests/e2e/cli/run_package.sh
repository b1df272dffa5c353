#!/usr/bin/env bash
# `corvane run` and `corvane test` of a source in a package folder, given by a
# relative path and no class path: the classes of its other packages are found
# from the folder its package hangs from. Usage: run_package.sh CORVANE
set -euo pipefail
corvane=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/util"
cat >"$work/app/Main.java" <<'JAVA'
/* The program's entry. */
package app;

import util.Helper;

public class Main {
    public static void main() {
        System.out.println(Helper.twice(21));
    }
}
JAVA
cat >"$work/util/Helper.java" <<'JAVA'
package util;

public class Helper {
    public static int twice(int n) {
        return 2 * n;
    }
}
JAVA
fail() { echo "$1"; echo "--- stdout:"; cat "$work/out"; echo "--- stderr:"; cat "$work/err"; exit 1; }
cd "$work"
for command in run test; do
    set +e
    "$corvane" "$command" app/Main.java --port "${CORVANE_PORT:-virtual}" --timeout 120 >"$work/out" 2>"$work/err"
    rc=$?
    set -e
    (( rc == 0 )) || fail "corvane $command exited with $rc"
    [ "$(cat "$work/out")" = "42" ] || fail "corvane $command: unexpected program output"
done
echo "run and test found util.Helper beside app"

#!/usr/bin/env bash
# `corvane run` of a program that throws: a non-zero exit, the exception's class,
# file and line on stderr, and the output printed before it on stdout. Usage:
#   run_exception.sh CORVANE PROGRAM.java CLASS FILE LINE EXPECTED_STDOUT
# The port is CORVANE_PORT when set, else the virtual module.
set -euo pipefail
corvane=$1 program=$2 class=$3 file=$4 line=$5 expected=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/"
set +e
"$corvane" run "$work/$(basename "$program")" --port "${CORVANE_PORT:-virtual}" --timeout 120 >"$work/out" 2>"$work/err"
rc=$?
set -e
fail() { echo "$1"; echo "--- stdout:"; cat "$work/out"; echo "--- stderr:"; cat "$work/err"; exit 1; }
(( rc != 0 )) || fail "corvane run exited with 0"
# The file is named as the linker knows it: the source's path.
grep -qE "unhandled exception $class at (.*/)?$file:$line\$" "$work/err" || fail "no exception report for $class at $file:$line"
grep -qE "^Exception thrown in file '(.*/)?$file' at line $line\$" "$work/err" || fail "no status line for the exception"
[ "$(cat "$work/out")" = "$(printf "$expected")" ] || fail "unexpected program output"
echo "exit $rc: $(grep -F 'unhandled exception' "$work/err")"

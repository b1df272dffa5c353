#!/usr/bin/env bash
# Runs a program with `corvane run` on the virtual module and on the JDK, and
# compares what the two print. Usage:
#   run_compare.sh CORVANE JAVA JAVAC JDK_SHIM_DIR LIBRARY_TERMINAL_JAVA PROGRAM.java [INPUT]
# The port is CORVANE_PORT when set, else the virtual module.
# The library's Terminal.java is compiled for the JDK with its natives redirected
# to the shim, so the oracle reads and writes the way the library does.
# INPUT is given to `--input` and to the JDK's standard input alike (printf
# escapes such as \n are expanded).
set -euo pipefail
corvane=$1 java=$2 javac=$3 shim=$4 terminal=$5 program=$6
input=${7-}
have_input=$(( $# >= 7 ))
name=$(basename "$program" .java)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/module" "$work/jdk"
cp "$program" "$work/module/"
text=$(printf "$input"; echo x)
text=${text%x}

args=(run "$work/module/$name.java" --port "${CORVANE_PORT:-virtual}" --timeout 120)
if (( have_input )); then args+=(--input "$text"); fi
set +e
"$corvane" "${args[@]}" >"$work/module.out" 2>"$work/module.err"
rc=$?
set -e
if (( rc != 0 )); then
    echo "corvane run exited with $rc"; cat "$work/module.err"; exit 1
fi

mkdir -p "$work/jdksrc/vorla/core"
sed -e 's/public static native int getByte();/public static int getByte() { return JdkTerminalHost.getByte(); }/' \
    -e 's/CPU\.delay(/JdkTerminalHost.delay(/g' -e 's/CPU\.message(/JdkTerminalHost.message(/g' \
    "$terminal" >"$work/jdksrc/vorla/core/Terminal.java"
if grep -q "static native" "$work/jdksrc/vorla/core/Terminal.java"; then
    echo "the library's Terminal has natives the JDK shim does not redirect"; exit 1
fi
"$javac" -nowarn -d "$work/jdk" "$shim/JdkMain.java" "$shim"/vorla/core/*.java \
    "$work/jdksrc/vorla/core/Terminal.java" "$program" >/dev/null
printf '%s' "$text" | timeout 60 "$java" -cp "$work/jdk" JdkMain "$name" >"$work/jdk.out"

if ! diff -u "$work/jdk.out" "$work/module.out"; then
    echo "--- corvane run stderr:"; cat "$work/module.err"; exit 1
fi
echo "$name: module output equals the JDK's ($(wc -l <"$work/jdk.out") lines)"

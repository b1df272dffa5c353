#!/usr/bin/env bash
# Runs a program with `corvane run` on the virtual module and on the JDK, and
# compares what the two print. Usage:
#   run_compare.sh CORVANE JAVA JAVAC JDK_SHIM_DIR PROGRAM.java [INPUT]
# INPUT is given to `--input` and to the JDK's standard input alike (printf
# escapes such as \n are expanded).
set -euo pipefail
corvane=$1 java=$2 javac=$3 shim=$4 program=$5
input=${6-}
have_input=$(( $# >= 6 ))
name=$(basename "$program" .java)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/module" "$work/jdk"
cp "$program" "$work/module/"
text=$(printf "$input"; echo x)
text=${text%x}

args=(run "$work/module/$name.java" --port virtual --timeout 120)
if (( have_input )); then args+=(--input "$text"); fi
set +e
"$corvane" "${args[@]}" >"$work/module.out" 2>"$work/module.err"
rc=$?
set -e
if (( rc != 0 )); then
    echo "corvane run exited with $rc"; cat "$work/module.err"; exit 1
fi

"$javac" -nowarn -d "$work/jdk" "$shim/JdkMain.java" "$shim"/vorla/core/*.java "$program" >/dev/null
printf '%s' "$text" | "$java" -cp "$work/jdk" JdkMain "$name" >"$work/jdk.out"

if ! diff -u "$work/jdk.out" "$work/module.out"; then
    echo "--- corvane run stderr:"; cat "$work/module.err"; exit 1
fi
echo "$name: module output equals the JDK's ($(wc -l <"$work/jdk.out") lines)"

#!/usr/bin/env bash
# Test mode on the virtual module: `corvane test CLASS` must print exactly the
# program's output and leave exactly the expected text in ZORV.out. Usage:
#   test_mode.sh CORVANE CLASSES_DIR CLASSLIB CLASS EXPECTED_ZORV_OUT EXPECTED_STDOUT
set -euo pipefail
corvane=$1 classes=$2 classlib=$3 class=$4 expected=$5 output=${6-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
set +e
"$corvane" test "$class" --classpath "$classes;$classlib" --port virtual --timeout 120 >out.txt 2>err.txt
rc=$?
set -e
if (( rc != 0 )); then
    echo "corvane test exited with $rc"; cat out.txt err.txt; exit 1
fi
[ -f ZORV.out ] || { echo "ZORV.out was not written"; cat out.txt err.txt; exit 1; }
want=$(printf "$expected"; echo x)
got=$(cat ZORV.out; echo x)
if [ "$want" != "$got" ]; then
    echo "ZORV.out holds:"; od -c ZORV.out; echo "expected:"; printf "$expected" | od -c; exit 1
fi
want=$(printf "$output"; echo x)
got=$(cat out.txt; echo x)
if [ "$want" != "$got" ]; then
    echo "the program printed:"; od -c out.txt; echo "expected:"; printf "$output" | od -c; cat err.txt; exit 1
fi
echo "ZORV.out: $(cat ZORV.out)"

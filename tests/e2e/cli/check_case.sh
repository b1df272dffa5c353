# Sourced by the command-line scripts. check RC TEXT ARGS...: runs
# `$corvane ARGS` with standard input from $stdin (default /dev/null) and
# counts a failure in $failures unless it exits RC and its output (stdout and
# stderr together) holds the fixed TEXT.
check() {
    local want=$1 text=$2; shift 2
    local out rc
    out=$(timeout 60 "$corvane" "$@" 2>&1 <"${stdin:-/dev/null}"); rc=$?
    if [ "$rc" != "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL: corvane $* -> exit $rc (want $want, text '$text'):"; echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}


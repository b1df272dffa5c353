#!/usr/bin/env bash
# The tool's command line as a user meets it: each case runs `corvane ARGS`
# and checks the exit code and a text of its output (stdout and stderr
# together). Usage: command_line.sh CORVANE HELLO.java CLASSES_DIR CLASSLIB
# (CLASSES_DIR holds the class files of programs/).
set -uo pipefail
corvane=$1 hello=$2 classes=$3 classlib=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A settings folder of its own, so the check below sees only what this run wrote.
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"
mkdir folder.tov
cp "$hello" Hello.java
failures=0

source "$(dirname "${BASH_SOURCE[0]}")/check_case.sh"

# Help, version and usage errors (exit 2, one "corvane CMD:" line and the usage).
check 0 "Usage: corvane help [COMMAND]" help help
check 0 "Usage: corvane vm FILE.tov" help vm
check 0 "Usage: corvane link MAIN" link --help
check 0 "5  the time limit" help
check 0 "corvane 1." --version
check 2 "corvane frob: unknown command" frob
check 2 "corvane help: unknown command 'frob'" help frob
check 2 "corvane link: unknown option --frob" link Hello --frob
check 2 "corvane link: --output needs a value" link Hello --output
check 2 "corvane list: unexpected argument 'b.tov'" list a.tov b.tov
check 2 "corvane run: --port given twice" run Hello.java --port virtual --port virtual
check 2 "corvane identify: --debug-com takes a level from 0 to 3" identify --debug-com 4

# Durations and step counts: positive, bounded, plain decimals.
for bad in nan -inf inf -5 0 0.0001 1e308 86401 0x10 5s ""; do
    check 2 "corvane vm: --timeout takes a number of seconds" vm folder.tov --timeout "$bad"
    check 2 "corvane run: --timeout takes a number of seconds" run Hello.java --timeout "$bad"
    check 2 "corvane test: --timeout takes a number of seconds" test Hello --timeout "$bad"
done
for bad in 0 -1 1.5 1e3 99999999999999999999 1000000000001; do
    check 2 "corvane vm: --steps takes a whole number from 1 to" vm folder.tov --steps "$bad"
done

# Files that cannot be read: named, with the reason, never an abort.
check 6 "corvane list: [ Error IDE-0003] System error when reading \`folder.tov': is a folder" list folder.tov
check 6 "corvane vm: [ Error IDE-0003] System error when reading \`folder.tov': is a folder" vm folder.tov
check 6 "reading \`missing.tov': No such file or directory" list missing.tov
check 6 "corvane run: folder.tov is no source file" run folder.tov

# Each port with what it is.
check 0 "virtual module" ports

# Ports that do not exist: named, an error, and the stored port map untouched.
check 4 "no serial port 'abc' is present" run Hello.java --port abc
check 4 "no serial port '/etc/passwd' is present" identify --port /etc/passwd
check 4 "port 'COM42' (COM42) is not present" identify --port COM42
if grep -rqs PortMap "${XDG_CONFIG_HOME:-$HOME/.config}"; then
    echo "FAIL: the command line wrote the port map:"; grep -rs PortMap "${XDG_CONFIG_HOME:-$HOME/.config}"
    failures=$((failures + 1))
fi

# The link summary's counts agree with the image header (2 bytes a static field), with plurals.
summary=$(timeout 60 "$corvane" link Throws --classpath "$classes;$classlib" --output one.tov 2>&1)
statics=$(timeout 60 "$corvane" list one.tov 2>&1 | sed -n 's/^ *static bytes *\([0-9]*\)$/\1/p')
fields=$(( ${statics:-0} / 2 ))
plural() { if [ "$1" = 1 ]; then echo "$1 $2"; else echo "$1 $3"; fi; }
want="$(plural "$fields" "static field" "static fields") ($(plural "$statics" "static byte" "static bytes")) -> one.tov"
if [ -z "$statics" ] || ! grep -qF -- "$want" <<<"$summary" || ! grep -qE '[0-9]+ classes, [0-9]+ strings' <<<"$summary"; then
    echo "FAIL: link summary '$summary' does not hold '$want'"
    failures=$((failures + 1))
fi

# A source folder whose name holds the class path separator.
mkdir -p 'semi;dir'
cp "$hello" 'semi;dir/'
check 0 "Hello, World!" run "semi;dir/$(basename "$hello")" --port virtual --timeout 60
check 0 "semi;dir/$(basename "$hello" .java).tov" link "semi;dir/$(basename "$hello" .java).class"
mkdir -p cp/Gone.class
check 3 "cp/Gone.class (a folder, not a file)" link Gone --classpath cp

# An image that cannot be written is named with the reason, and is no failed link.
check 6 "Unable to open file for writing \`folder.tov' (21, Is a directory)" link Throws --classpath "$classes;$classlib" --output folder.tov
mkdir Throws.tov
check 6 "Unable to open file for writing \`$work/Throws.tov' (21, Is a directory)" test Throws --classpath "$classes;$classlib" --port virtual
rmdir Throws.tov

# A listed link with one file it cannot write changes none of its four files
# and leaves no temporary file behind.
mkdir listed
pushd listed >/dev/null
outputs=(tov.out Throws.tov tov.hex tov.bin)
for f in "${outputs[@]}"; do echo "old $f" >"$f"; done
for blocked in "${outputs[@]}"; do
    mv "$blocked" keep && mkdir "$blocked"
    check 6 "Unable to open file for writing \`$blocked' (21, Is a directory)" \
        link Throws --classpath "$classes;$classlib" --output Throws.tov --listing
    rmdir "$blocked" && mv keep "$blocked"
    for f in "${outputs[@]}"; do
        [ "$(cat "$f")" = "old $f" ] || { echo "FAIL: with $blocked a folder the link changed $f"; failures=$((failures + 1)); }
    done
    [ "$(ls | wc -l)" = 4 ] || { echo "FAIL: with $blocked a folder the link left:"; ls; failures=$((failures + 1)); }
done
check 0 "-> Throws.tov" link Throws --classpath "$classes;$classlib" --output Throws.tov --listing
grep -q "Placeholder for run/debug" tov.out && [ "$(stat -c %s Throws.tov)" = "$(stat -c %s tov.bin)" ] ||
    { echo "FAIL: the listed link did not write its files"; failures=$((failures + 1)); }
popd >/dev/null

# Test mode of a source file, as README shows it: compiled, linked and run; the
# image beside the class, no file named after the class in the current folder.
mkdir -p src
cp "$hello" src/
check 0 "" test "src/$(basename "$hello")" --port virtual --timeout 60
name=$(basename "$hello" .java)
[ -f ZORV.out ] && [ -f "src/$name.class" ] && [ -f "src/$name.tov" ] && [ ! -e "$name" ] || {
    echo "FAIL: test of a source file left:"; ls -R; failures=$((failures + 1)); }

# Test mode of a compiled class with no class path: found beside it (by its
# file) or in the current folder (by its name), the class library after it.
rm -f "src/$name.tov"
check 0 "Hello, World!" test "src/$name.class" --port virtual --timeout 60
[ -f "src/$name.tov" ] || { echo "FAIL: no image beside src/$name.class"; failures=$((failures + 1)); }
pushd src >/dev/null
check 0 "Hello, World!" test "$name" --port virtual --timeout 60
# A test output file that cannot be written: named, and no port is said to be tried.
rm ZORV.out && mkdir ZORV.out
check 6 "corvane test: [ Error IDE-0002] Unable to open file \`ZORV.out'." test "$name" --port virtual --timeout 60
out=$(timeout 60 "$corvane" test "$name" --port virtual --timeout 60 2>&1)
if grep -q "Port tried" <<<"$out"; then
    echo "FAIL: corvane test names a port tried for a test output file it could not open"; failures=$((failures + 1))
fi
rmdir ZORV.out
popd >/dev/null

(( failures == 0 )) || { echo "$failures case(s) failed"; exit 1; }
echo "command line: every case as expected"

#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and runs it from a folder
# outside the source and build trees with no settings: `corvane run` of an
# example on the virtual module, the compiler front end, and the IDE's test
# mode. Usage: install_runs.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
app=$prefix/lib/corvane-vorla
fail() { echo "FAIL: $*"; exit 1; }

# The layout the programs' defaults expect, and the desktop files.
for f in bin/corvane bin/corvane-ide bin/corvane-javac \
         lib/corvane-vorla/corvane lib/corvane-vorla/corvane-ide lib/corvane-vorla/corvane-javac \
         lib/corvane-vorla/corvane-javac.jar lib/corvane-vorla/libcorvane_charts.so \
         lib/corvane-vorla/lib/java/lang/Object.class \
         lib/corvane-vorla/doc/index.html lib/corvane-vorla/examples/HelloWorld.java \
         share/applications/com.quenmarkinc.CorvaneVorla.desktop \
         share/metainfo/com.quenmarkinc.CorvaneVorla.metainfo.xml \
         share/mime/packages/com.quenmarkinc.CorvaneVorla.xml \
         share/icons/hicolor/scalable/apps/com.quenmarkinc.CorvaneVorla.svg \
         share/icons/hicolor/48x48/apps/com.quenmarkinc.CorvaneVorla.png \
         lib/udev/rules.d/70-corvane-vorla-serial.rules; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# The programs' run paths must not reach into the build tree.
for f in "$app/corvane" "$app/corvane-ide" "$app/libcorvane_charts.so"; do
  if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then fail "$f keeps a run path into $build"; fi
done
# The IDE loads Qt Charts through its chart library at the first chart, never at start.
if readelf -d "$app/corvane-ide" | grep NEEDED | grep -qi charts; then fail "corvane-ide links a chart library"; fi
readelf -d "$app/libcorvane_charts.so" | grep NEEDED | grep -q libQt6Charts || fail "the chart library does not link Qt Charts"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database refused the MIME types"
  grep -q 'application/x-corvane-tov:\*\.tov' "$prefix/share/mime/globs" || fail "*.tov is not mapped"
  grep -q 'application/x-corvane-project:\*\.cpf' "$prefix/share/mime/globs" || fail "*.cpf is not mapped"
fi

mkdir "$work/run"
cd "$work/run"
cp "$app/examples/HelloWorld.java" .

# The command line through the link in bin/: compiles with the installed
# front end against the installed class library.
"$prefix/bin/corvane" run HelloWorld.java --port virtual --timeout 60 >out.txt 2>err.txt \
  || { cat out.txt err.txt; fail "corvane run exited with $?"; }
grep -q "Hello" out.txt || { cat out.txt err.txt; fail "corvane run did not print the greeting"; }
[ -f HelloWorld.class ] || fail "corvane run left no class file"

# The IDE's test mode from the same folder, with a settings file of its own.
export CORVANE_SETTINGS_FILE=$work/settings.ini
export CORVANE_INSTANCE_NAME=corvane-install-test-$$
export CORVANE_IDE_QUIT_AFTER_SHOW=1
set +e
timeout 120 "$prefix/bin/corvane-ide" -t HelloWorld -classpath "$work/run;$app/lib" >ide.txt 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || { cat ide.txt; fail "corvane-ide -t exited with $rc"; }
grep -q first-paint ide.txt && { cat ide.txt; fail "the test mode showed its window (the run failed)"; }
[ -f ZORV.out ] || fail "the test mode wrote no ZORV.out"
[ ! -s ZORV.out ] || { cat ZORV.out; fail "ZORV.out reports an exception"; }
[ -s HelloWorld ] || fail "the test mode wrote no image"
echo "installed tree runs from $work/run"

#!/usr/bin/env bash
# Packs the built tree as a Debian package (CPack, without building again) and
# checks it: its control fields and dependencies (dpkg-deb -I), and its
# contents unpacked into a test root (dpkg -x), where the packaged command
# line must start. Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
( cd "$build" && cpack -G DEB -B "$work/out" ) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/corvane-vorla_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no package was made"; }
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) kB)"

info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = corvane-vorla ] || fail "package name is '$(field Package)'"
depends=$(field Depends)
echo "Depends: $depends"
# Declared by hand: the JVM and compiler jar of corvane-javac, the Help
# launcher; found by dpkg-shlibdeps: the Qt libraries the programs link.
for dep in default-jre-headless libeclipse-jdt-core-java xdg-utils libqt6widgets6 libqt6serialport6 libqscintilla2-qt6 libqt6charts6; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep"
done
grep -q "^ Section: devel" <<<"$info" || fail "no Section: devel"

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/corvane usr/bin/corvane-ide usr/bin/corvane-javac \
         usr/lib/corvane-vorla/corvane-ide usr/lib/corvane-vorla/libcorvane_charts.so \
         usr/lib/corvane-vorla/lib/java/lang/Object.class \
         usr/lib/corvane-vorla/doc/index.html usr/lib/corvane-vorla/examples/HelloWorld.java \
         usr/share/applications/com.quenmarkinc.CorvaneVorla.desktop \
         usr/share/metainfo/com.quenmarkinc.CorvaneVorla.metainfo.xml \
         usr/share/mime/packages/com.quenmarkinc.CorvaneVorla.xml \
         usr/share/icons/hicolor/256x256/apps/com.quenmarkinc.CorvaneVorla.png \
         usr/lib/udev/rules.d/70-corvane-vorla-serial.rules; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
[ "$(readlink "$root/usr/bin/corvane-ide")" = ../lib/corvane-vorla/corvane-ide ] || fail "/usr/bin/corvane-ide is no relative link"
# Stripped programs: the package carries no debug information.
if readelf -S "$root/usr/lib/corvane-vorla/corvane-ide" | grep -q '\.debug_info'; then fail "corvane-ide is not stripped"; fi
# The packaged command line starts from the test root and finds its folder.
"$root/usr/bin/corvane" --version >"$work/version.txt" 2>&1 || { cat "$work/version.txt"; fail "the packaged corvane does not start"; }
echo "unpacked: $(cd "$root" && find . -type f | wc -l) files; $(cat "$work/version.txt" | head -1)"

#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: does nothing when everything is present. Never reads standard input.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
  libqscintilla2-qt6-dev libgl-dev
  qt6-charts-dev libqt6opengl6-dev   # the plotter's chart (its CMake package needs OpenGL's)
  libxkbcommon-dev      # Qt6Gui looks for it when the build is configured
  ecj default-jdk-headless
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  poppler-utils
  xdg-utils             # the launcher through which Help opens its pages
  librsvg2-bin          # draws the PNG icons from the SVG at build time
  desktop-file-utils    # desktop-file-validate for the menu entry, in the tests
  appstream             # appstreamcli validate for the metainfo, in the tests
  shared-mime-info      # update-mime-database for the file types, in the tests
  dpkg-dev              # dpkg-shlibdeps: the Debian package's library dependencies
  ser2net socat         # a remote serial port and a pseudo-terminal pair for the remote-port tests
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -n"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq </dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null

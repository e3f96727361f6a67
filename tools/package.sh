#!/usr/bin/env bash
# Builds the Debian package into build-package/ (kavra_VERSION-1_ARCH.deb): an optimised
# build with Debian's hardening flags, laid out as Debian lays out a game (the binary in
# /usr/games, the rest under /usr/share), packed by CPack and checked by lintian. The
# screenshots the metadata names are left in build-package/screenshots/ for publishing.
set -euo pipefail
# Started with an empty environment (env -i), bash sets PATH without exporting it, and
# cmake cannot find its own modules.
export PATH
cd "$(dirname "$0")/.."
tools/install-deps.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRA_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build build-package
cmake --build build-package --target kavra_screenshots
rm -f build-package/kavra_*.deb
(cd build-package && cpack -G DEB)
deb=$(ls build-package/kavra_*.deb)
# An error or a warning of lintian's fails the build; its notes are printed.
lintian --fail-on error,warning --display-info "$deb"
echo "$deb"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing,
# so that a second run costs nothing. Works as root or through sudo.
set -euo pipefail

# ca-certificates is only recommended by libcurl, and recommendations are not installed:
# without it no HTTPS peer can be verified, the game's fetches and the tests' alike.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libjpeg-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libfontconfig-dev zlib1g-dev liblz4-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libdbus-1-dev dbus-daemon
  ca-certificates
  # The second compiler, the format check and the sanitizer runtimes of Debian 12's clang,
  # which its package only recommends.
  clang clang-format libclang-rt-14-dev
  # Installing and packaging: the launcher entry's and the metadata's validators, the
  # manual page reader, CPack's helpers for the Debian package and its checker, and a
  # virtual X display with its probes for the test of the real window.
  desktop-file-utils appstream man-db dpkg-dev file lintian xvfb xauth x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# The Debian package, made by CPack from this build as tools/package.sh makes it from its
# own: its control fields, then unpacked with dpkg -x into a throw-away root, where the
# game starts headless and finds its assets.
set -euo pipefail
build=$1
. "$(dirname "$0")/installed_game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/out/kavra_*.deb)

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries the binary links, as dpkg-shlibdeps finds them, and the fonts it asks for.
for p in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
  libcurl4 libfontconfig1 liblz4-1 fonts-dejavu-core; do
  [[ "$depends" =~ (^|, )$p( |,|$) ]] || fail "Depends lacks $p: $depends"
done
description=$(dpkg-deb -f "$deb" Description)
[ "$(printf '%s\n' "$description" | wc -l)" -gt 3 ] || fail "no long description"

root=$work/root
dpkg -x "$deb" "$root"
# The binary is in /usr/games when built as tools/package.sh builds it, else in /usr/bin.
game=
for dir in games bin; do
  [ -x "$root/usr/$dir/kavra" ] && game=$root/usr/$dir/kavra
done
[ -n "$game" ] || fail "no binary in the package"
[ -s "$root/usr/share/man/man6/kavra.6.gz" ] || fail "no compressed manual page"
[ -s "$root/usr/share/doc/kavra/changelog.Debian.gz" ] || fail "no changelog"
installed_game_runs "$game" "$root/usr/share/kavra" "$build/kavra" "$work"

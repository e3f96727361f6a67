#!/usr/bin/env bash
# `cmake --install` into a staging prefix: every file where the desktop looks for it, the
# launcher entry and the metadata valid, the manual page carrying every option of --help,
# and the installed binary started headless from there.
set -euo pipefail
build=$1 id=$2
. "$(dirname "$0")/installed_game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/stage
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

for f in bin/kavra share/kavra/picture.json share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/man/man6/kavra.6 share/doc/kavra/copyright \
  share/icons/hicolor/scalable/apps/$id.svg; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
# The width and height from each PNG's header match the size its folder promises.
for s in 16 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png
  [ -s "$png" ] || fail "no ${s}x${s} icon"
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4, $7 * 256 + $8}')
  [ "$size" = "$s $s" ] || fail "the ${s}x${s} icon is $size"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon is no SVG"

entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
for line in 'Categories=Game;CardGame;' "Icon=$id" 'Exec=kavra' "StartupWMClass=$id" \
  'StartupNotify=true'; do
  grep -qxF "$line" "$entry" || fail "the entry lacks $line"
done
appstreamcli validate --no-net --strict --pedantic "$prefix/share/metainfo/$id.metainfo.xml" \
  >/dev/null || fail "appstreamcli validate"
appstreamcli validate-tree --no-net --strict "$root" >/dev/null || fail "appstreamcli validate-tree"

page=$prefix/share/man/man6/kavra.6
for flag in $("$prefix/bin/kavra" --help | grep -oE '^  --[a-z-]+'); do
  grep -qF "\\fB${flag//-/\\-}\\fR" "$page" || fail "the manual page lacks $flag"
done
LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l"
[ ! -s "$work/page.err" ] || fail "man -l: $(cat "$work/page.err")"
grep -q "OPTIONS" "$work/page.txt" || fail "the manual page shows no options"

installed_game_runs "$prefix/bin/kavra" "$prefix/share/kavra" "$build/kavra" "$work"

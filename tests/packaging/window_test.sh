#!/usr/bin/env bash
# The game's real window on a virtual X display, as a launcher starts it: its class is the
# launcher entry's name (so the launcher groups the window with the entry), it carries the
# entry's icon, and it ends the startup the launcher announced (the launcher's id on the
# window, the "remove" message on the root window); ended by a SIGTERM, it leaves its frame
# trace whole.
set -euo pipefail
here=$(dirname "$0")
. "$here/installed_game.sh"

if [ "${1:-}" != --inside ]; then
  game=$1 entry=$2
  id=$(basename "$entry" .desktop)
  grep -qxF "StartupWMClass=$id" "$entry" || fail "the entry's StartupWMClass is not $id"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" \
    bash "$0" --inside "$game" "$id" "$work" || fail "on the virtual display"
  exit 0
fi

game=$2 id=$3 work=$4
xev -root -event property >"$work/root-events" 2>&1 &
xev_pid=$!
sleep 0.5
# A window, not the dummy driver the other tests use; the leak check is for the headless
# runs (the GL and D-Bus libraries keep what they allocate).
env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 DESKTOP_STARTUP_ID=launcher-test_TIME1 \
  KAVRA_FRAME_TRACE="$work/frames" "$game" --data-dir "$work/data" >"$work/game.out" 2>&1 &
game_pid=$!
window=
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/"Kavra"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.2
done
sleep 1
props=$(xprop -id "$window" WM_CLASS _NET_STARTUP_ID 2>&1 || true)
icon=$(xprop -id "$window" _NET_WM_ICON 2>&1 | head -2 || true)
kill "$game_pid" "$xev_pid" 2>/dev/null || true
wait "$game_pid" "$xev_pid" 2>/dev/null || true
[ -n "$window" ] || fail "no window came up: $(tail -3 "$work/game.out")"
grep -qF "WM_CLASS(STRING) = \"$id\", \"$id\"" <<<"$props" || fail "the class: $props"
grep -qF '_NET_STARTUP_ID(UTF8_STRING) = "launcher-test_TIME1"' <<<"$props" ||
  fail "the startup id: $props"
grep -qF 'Icon (64 x 64)' <<<"$icon" || fail "no icon: $icon"
grep -qF '_NET_STARTUP_INFO_BEGIN' "$work/root-events" || fail "no startup message on the root"
# The frame trace is written as the window closes, which a SIGTERM makes it do: every line
# is there, the last one whole.
[ -s "$work/frames" ] && [ -z "$(tail -c 1 "$work/frames")" ] ||
  fail "the frame trace after a SIGTERM: $(wc -c <"$work/frames" 2>&1)"

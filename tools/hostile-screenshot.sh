#!/usr/bin/env bash
# The table after a run against a hostile server: starts the local services with the
# hostile answers given, runs the game in a window on a virtual display for a while (its
# start-up fetches and the picture store), then takes a headless screenshot of the table
# from the same data folder, offline. Prints the folder's files and the log's failures.
#   tools/hostile-screenshot.sh OUT.png [GAME [HOSTILE...]]
#   e.g. tools/hostile-screenshot.sh table.png build/kavra /pictures=html
# GAME defaults to build/kavra (its assets beside it); HOSTILE to /pictures=html.
set -euo pipefail
out=$(realpath -m "$1")
game=$(realpath "${2:-build/kavra}")
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- /pictures=html
cd "$(dirname "$0")/.."
services=build/tools/kavra_local_services
[ -x "$services" ] || cmake --build --preset default --target kavra_local_services_tool >&2
command -v xvfb-run >/dev/null || { echo "needs xvfb (apt-get install -y xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'exec 3>&-; rm -rf "$work"' EXIT
hostile=()
for h in "$@"; do hostile+=(--hostile "$h"); done
# The services run until their input closes: descriptor 3 holds it open.
mkfifo "$work/in"
"$services" --data "$work/served" "${hostile[@]}" <"$work/in" >"$work/setting" 2>/dev/null &
exec 3>"$work/in"
for _ in $(seq 100); do [ -s "$work/setting" ] && break; sleep 0.1; done
config=$(sed -n 's/^KAVRA_ONLINE_CONFIG=//p' "$work/setting")
[ -n "$config" ] || { echo "the local services did not start" >&2; exit 1; }

# Start-up's fetches, then the picture store 5 s later: 12 s covers both.
KAVRA_ONLINE_CONFIG="$config" SDL_AUDIODRIVER=dummy timeout -s TERM 12 \
  xvfb-run -a "$game" --data-dir "$work/data" --log "$work/window.log" >/dev/null 2>&1 || true
exec 3>&-
wait

printf '300 tap 1110 450\n' >"$work/play.txt"
KAVRA_ONLINE_CONFIG= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" \
  --log "$work/table.log" --screenshot "$out" --at 4000 --input "$work/play.txt" --seed 1700000000
echo "== data folder"
(cd "$work/data" && for f in *; do printf '%-22s %8s bytes  %s\n' "$f" "$(stat -c %s "$f")" \
  "$(head -c 16 "$f" | tr -c '[:print:]' '.')"; done)
echo "== failures logged"
grep -E 'не удался|не принят|нет ни одной' "$work/window.log" | sort | uniq -c || true
echo "screenshot: $out"

#!/usr/bin/env bash
# The performance figures of the game, windowed ones included: brings up a virtual X
# display of 1920 x 1080 with no GPU and no window manager, runs the benchmark binary's
# figure table on it (five runs of the real game, medians) and takes the display down. Each
# run taps Play and lets the clocks run at the table for a minute, or for `seconds` (600
# for the high-water mark over ten minutes); `seconds` "start" measures the start alone
# (the first frame and the menu's memory, a few seconds a run).
# Usage: tools/window-figures.sh [build-dir] [runs] [seconds]   (default build-bench, 5, 60)
# KAVRA_FIGURES_GAME=path/to/kavra measures another build of the game (its assets beside it).
set -euo pipefail

build=${1:-build-bench}
runs=${2:-5}
seconds=${3:-60}
bench="$build/tests/kavra_bench"
[ -x "$bench" ] || { echo "no $bench: cmake --preset bench && cmake --build --preset bench" >&2; exit 1; }

# Its own tools: the virtual display and xev, which counts the windows mapped.
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xev >/dev/null || need+=(x11-utils)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

display=:$((90 + RANDOM % 100))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((90 + RANDOM % 100)); done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# No sound device and no GPU, as on the machines the figures describe; the game picks its
# own drivers (no SDL_VIDEODRIVER, no SDL_AUDIODRIVER).
env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u SDL_RENDER_DRIVER DISPLAY="$display" \
  "$bench" --figures "$runs" "$seconds"

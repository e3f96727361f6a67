#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
# Started with an empty environment (env -i), bash sets PATH without exporting it, and
# cmake cannot find its own modules.
export PATH
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kavra
exec build/kavra "$@"

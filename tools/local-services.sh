#!/usr/bin/env bash
# Builds and starts the local services on 127.0.0.1 (port $1, or a free one) with their
# data folder in build/local-services, and prints the setting that points the game at
# them, for example:  KAVRA_ONLINE_CONFIG=.../online.json build/kavra
# Further arguments go to the server, e.g. --hostile /pictures=html.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kavra_local_services_tool kavra >&2
exec build/tools/kavra_local_services --port "${1:-0}" --data build/local-services "${@:2}"

#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (the libraries from Debian's sources the
# first time, cached outside the clone) and serves it on 127.0.0.1:
#   tools/web.sh [port]            # then open http://127.0.0.1:8080/
#   tools/web.sh --build-only
# KAVRA_ONLINE_CONFIG=file serves that online configuration beside the page, as the one the
# game takes (for the local services: tools/local-services.sh prints such a file).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/web/build-deps.sh >/dev/null
cmake --preset web -UKAVRA_WEB_HOST_ASSETS >/dev/null
cmake --build --preset web
rm -f build-web/online.json
if [ -n "${KAVRA_ONLINE_CONFIG:-}" ]; then
  cp "$KAVRA_ONLINE_CONFIG" build-web/online.json
fi
[ "${1:-}" = "--build-only" ] && exit 0
exec node tools/web/serve.js --port "${1:-8080}" --dir build-web

#!/usr/bin/env bash
# The browser tests: builds the page (as tools/web.sh does), installs Chromium and
# puppeteer-core when missing, and runs tests/web/*.test.mjs with node's test runner.
# Needs the native test build (build-test/) for the reference picture and the local services.
set -euo pipefail
cd "$(dirname "$0")/../.."
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in chromium nodejs npm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A Node.js from elsewhere (nodesource) carries its own npm.
if command -v npm >/dev/null && command -v node >/dev/null; then
  missing=("${missing[@]/nodejs}")
  missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ ! -d tools/web/node_modules/puppeteer-core ]; then
  (cd tools/web && npm ci --no-audit --no-fund --loglevel=error)
fi
# The page's assets come from the native test build, which has just drawn them.
tools/web/build-deps.sh >/dev/null
cmake --preset web -DKAVRA_WEB_HOST_ASSETS="$PWD/build-test/assets" >/dev/null
cmake --build --preset web
exec node --test tests/web/serve.test.mjs tests/web/browser.test.mjs

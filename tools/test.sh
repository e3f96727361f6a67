#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehavior-
# Sanitizer, and runs every test headless (no display, no sound device needed); then builds
# the page and runs the browser tests (tests/web/run.sh). Arguments go to ctest, and then
# only the ctest part runs.
set -euo pipefail
# Started with an empty environment (env -i), bash sets PATH without exporting it, and
# cmake cannot find its own modules.
export PATH
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "$@"
if [ $# -eq 0 ]; then
  tests/web/run.sh
fi

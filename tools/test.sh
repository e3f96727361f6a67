#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehavior-
# Sanitizer, and runs every test headless (no display, no sound device needed).
set -euo pipefail
# Started with an empty environment (env -i), bash sets PATH without exporting it, and
# cmake cannot find its own modules.
export PATH
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "$@"

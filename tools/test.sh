#!/usr/bin/env bash
# Installs what is missing, then checks what the team relies on, headless (no display, no
# sound device needed):
#   - the format of every C++ file (clang-format, as .clang-format says);
#   - gcc with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors: every
#     test (build-test/);
#   - clang with warnings as errors and ThreadSanitizer: the whole tree, and the engine,
#     online, avatar-service and shell tests (build-tsan/).
#   - the page, built for the browser and driven in headless Chromium (tests/web/run.sh).
# Arguments go to both test runs (e.g. -R Pattern), and then the browser tests are left out.
set -euo pipefail
# Started with an empty environment (env -i), bash sets PATH without exporting it, and
# cmake cannot find its own modules.
export PATH
cd "$(dirname "$0")/.."
tools/install-deps.sh
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "$@"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan "$@"
if [ $# -eq 0 ]; then
  tests/web/run.sh
fi

#!/usr/bin/env bash
# Builds the offline page (build/wasm/bin/morvi.html) and the native morvi it is
# compared with, then runs the page's tests in headless Chromium. Screenshots
# and downloads go to build/wasm/test-output/.
# Usage: scripts/test-web.sh [test names, e.g. PersonsPaths.test_keyboard_alone]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j "$jobs"
[ -f build/native/CMakeCache.txt ] || cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" --target morvi front_end_refusals_json
# axe-core, for the accessibility checks, from the npm registry into the build tree.
axe=build/wasm/axe/node_modules/axe-core/axe.min.js
if [ ! -f "$axe" ]; then
  mkdir -p build/wasm/axe
  (cd build/wasm/axe && npm install --no-audit --no-fund --no-save --no-package-lock axe-core@4.14)
fi
if (($#)); then
  /usr/bin/python3 tests/web/page_test.py --page build/wasm/bin/morvi.html --morvi build/native/bin/morvi \
    --refusals build/native/bin/front_end_refusals_json --axe "$axe" \
    --tarball "$(ls build/wasm/bindings/js/morvi-*.tgz | head -1)" --out build/wasm/test-output "$@"
else
  ctest --preset wasm
fi

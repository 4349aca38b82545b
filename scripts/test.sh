#!/usr/bin/env bash
# Builds every tree and runs every test: the portable code and the command line
# natively under AddressSanitizer and UndefinedBehaviorSanitizer, the large
# command-line cases and the installed library (the examples built against it)
# in the optimised tree, every fuzz target briefly on its seed inputs, the Debian
# packages, the offline page in headless Chromium, and the Windows program
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake --preset native-asan
cmake --build --preset native-asan -j "$jobs"
ctest --preset native-asan -j "$jobs"

cmake --preset native
cmake --build --preset native -j "$jobs" --target morvi
ctest --preset native -L large
# The library installed into a temporary prefix, the examples built against it.
scripts/test-install.sh

scripts/test-deb.sh

scripts/fuzz.sh --smoke

# The offline page in headless Chromium, against the native morvi.
scripts/test-web.sh

cmake --preset windows
cmake --build --preset windows -j "$jobs"
scripts/wine-ctest.sh build/windows

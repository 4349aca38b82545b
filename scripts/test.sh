#!/usr/bin/env bash
# Builds every tree and runs every test: the portable code and the command line
# natively under AddressSanitizer and UndefinedBehaviorSanitizer, the large
# command-line cases, a smoke run of the speed figures and the installed library
# (the examples built against it) in the optimised tree, every fuzz target briefly on its seed inputs, the Debian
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
# The speed figures, a few of them, as a smoke run: they must run to the end
# (no figure is asserted; `bench` alone prints them all).
cmake --build --preset native -j "$jobs" --target bench
(cd build/native/bin && ./bench small start goals)
# The library installed into a temporary prefix, the examples built against it.
scripts/test-install.sh

scripts/test-deb.sh

scripts/fuzz.sh --smoke

# The offline page in headless Chromium, against the native morvi.
scripts/test-web.sh

cmake --preset windows
cmake --build --preset windows -j "$jobs"
scripts/wine-ctest.sh build/windows

#!/usr/bin/env bash
# Builds both trees and runs every test: the portable code natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake --preset native-asan
cmake --build --preset native-asan -j "$jobs"
ctest --preset native-asan -j "$jobs"

cmake --preset windows
cmake --build --preset windows -j "$jobs"
scripts/wine-ctest.sh build/windows

#!/usr/bin/env bash
# Builds the Windows program and starts it under Wine, in the folder that holds
# WordList.txt, Splash.bmp and Lang\Res409.DLL.mui (it reads them from there).
# `cmake --build --preset windows --target package` makes the zip for Windows users.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows
cmake --build --preset windows -j "$(nproc)" --target Morvi morvi_lang_409
MORVI_WINE_ENV_ONLY=1 . cmake/wine-run.sh
cd build/windows/bin
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting the program on a virtual display (xvfb-run)."
  exec xvfb-run -a wine Morvi.exe
fi
exec wine Morvi.exe

#!/bin/sh
# The one place that sets up Wine for Morvi: the prefix, a 64-bit Wine without
# debug output, and no Mono, Gecko or menu entries.
#   cmake/wine-run.sh PROGRAM [ARGS...]   runs a Windows program of a build tree
#                                         (the Windows tree's test emulator);
#   . cmake/wine-run.sh                   with MORVI_WINE_ENV_ONLY=1: only exports
#                                         the environment (scripts/run.sh, wine-ctest.sh).
# The prefix is MORVI_WINEPREFIX when set (wine-ctest.sh keeps one per build
# tree), else WINEPREFIX, else ~/.wine-morvi.
: "${MORVI_WINEPREFIX:=${WINEPREFIX:-$HOME/.wine-morvi}}"
export MORVI_WINEPREFIX
export WINEPREFIX="$MORVI_WINEPREFIX"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "${MORVI_WINE_ENV_ONLY:-}" != 1 ]; then
  exec wine "$@"
fi

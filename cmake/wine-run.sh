#!/bin/sh
# Runs a Windows program of the build tree under Wine, in the tree's own prefix.
# MORVI_WINEPREFIX is set by scripts/wine-ctest.sh; the fallback keeps a prefix per user.
: "${MORVI_WINEPREFIX:=${WINEPREFIX:-$HOME/.wine-morvi}}"
export WINEPREFIX="$MORVI_WINEPREFIX"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exec wine "$@"

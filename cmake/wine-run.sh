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
if [ "${MORVI_WINE_ENV_ONLY:-}" = 1 ]; then
  return 0 2>/dev/null || exit 0
fi

# Now and then Wine fails to start a process: it exits non-zero within
# milliseconds, having printed nothing. Every program run here prints something
# when it runs (each test program at least its banner), so a silent failure is a
# start that did not happen: it is tried once more and written down in
# $MORVI_WINEPREFIX/retries.log, which wine-ctest.sh prints at the end.
scratch=$(mktemp -d)
trap 'cat "$scratch/out"; cat "$scratch/err" >&2; rm -rf "$scratch"; exit 143' TERM INT
attempt=1
while :; do
  wine "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$scratch/out" ] || [ -s "$scratch/err" ] || [ "$attempt" -ge 2 ]; then
    break
  fi
  mkdir -p "$MORVI_WINEPREFIX"
  printf '%s: exit status %s with no output; started again: %s\n' "$(date -u +%H:%M:%S)" "$status" "$*" \
    >>"$MORVI_WINEPREFIX/retries.log"
  attempt=2
done
cat "$scratch/out"
cat "$scratch/err" >&2
rm -rf "$scratch"
exit "$status"

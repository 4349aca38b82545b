#!/usr/bin/env bash
# Runs ctest for a Windows build tree under Wine, on a private headless X display.
# Usage: scripts/wine-ctest.sh BUILD_DIR [ctest arguments...]
set -euo pipefail
build=$(cd "$1" && pwd); shift
export MORVI_WINEPREFIX="$build/wineprefix"
MORVI_WINE_ENV_ONLY=1 . "$(dirname "$0")/../cmake/wine-run.sh"
mkdir -p "$WINEPREFIX"

. "$(dirname "$0")/virtual-display.sh"

wineserver -p
wineboot -i >/dev/null 2>&1 || true
# Without a window manager, hiding a managed window waits: let Wine manage none.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
# The first GUI process of a session is slow; pay for it here, outside any test.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# Keep one GUI program open for the whole run: otherwise the desktop process is
# started afresh by every test that makes a window (seconds each) and, inheriting
# ctest's pipes, keeps the test waiting until it exits. Start it outside ctest
# and wait until the desktop is up.
wine notepad.exe </dev/null >/dev/null 2>&1 &
desktop_up() {
  local pid
  for pid in $(pgrep -f 'explorer.exe /desktop' || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
for _ in $(seq 100); do desktop_up && break; sleep 0.2; done

cd "$build"
rm -f "$WINEPREFIX/retries.log"
status=0
ctest --output-on-failure "$@" || status=$?
if [ -s "$WINEPREFIX/retries.log" ]; then
  echo "wine-ctest.sh: Wine did not start these programs at the first try (see cmake/wine-run.sh):"
  cat "$WINEPREFIX/retries.log"
fi
exit "$status"

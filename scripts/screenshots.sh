#!/usr/bin/env bash
# Pictures of the window for a review: at each DPI given (default 96 and 144),
# after an encode, after "Wrong Token used", after a checksum mismatch with
# the lines that verify, the Options dialog, a certain fix of a line with check
# words, maximised, and the sheet of a line's words (Ctrl+P).
# Runs Morvi.exe of a Windows build tree on a private virtual display, in a
# Wine prefix of its own (the desktop DPI, LogPixels, is set there, so the
# tests' prefix keeps 96).
# Usage: scripts/screenshots.sh BUILD_DIR OUT_DIR [DPI...]
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
shift 2
dpis=("$@")
[ ${#dpis[@]} -gt 0 ] || dpis=(96 144)

export MORVI_WINEPREFIX="$build/wineprefix-shots"
MORVI_WINE_ENV_ONLY=1 . "$(dirname "$0")/../cmake/wine-run.sh"
mkdir -p "$WINEPREFIX"

VIRTUAL_SCREEN=1600x1200x24 . "$(dirname "$0")/virtual-display.sh"

cd "$build/bin"
for dpi in "${dpis[@]}"; do
  wineserver -k >/dev/null 2>&1 || true
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wine reg delete 'HKCU\Software\dadez' /f >/dev/null 2>&1 || true
  # The DPI is read when the Wine session starts: start it afresh, with its
  # desktop process kept up by a program left open (as wine-ctest.sh does).
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  wine notepad.exe </dev/null >/dev/null 2>&1 &
  sleep 5
  rm -f shot.done
  wine shot_driver.exe 2>/dev/null </dev/null | while read -r tag name x y w h; do
    [ "$tag" = SHOT ] || continue
    h=${h%$'\r'}
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$dpi-dpi-$name.png"
    echo "$out/$dpi-dpi-$name.png"
    touch shot.done
  done
done

#!/usr/bin/env bash
# The installer under Wine: msiexec /i ... /qn installs Morvi under Program Files
# with a Start-menu shortcut, and the offline page morvi.html beside the programs,
# the very page of the build; the window started through that shortcut (by
# exit_code_harness, in the shortcut's working folder) opens and closes with 0;
# the installed morvi-cli.exe encodes with its built-in word list from another
# folder; msiexec /x ... /qn removes every file, the folder and the shortcut.
# Usage: msi_test.sh MSI HARNESS_EXE VERSION PAGE, in the Wine session of
# scripts/wine-ctest.sh.
set -euo pipefail
msi=$(winepath -w "$1")
harness=$2
version=$3
page=$4
drive_c="$WINEPREFIX/drive_c"
folder="$drive_c/Program Files/Morvi"
fail() { echo "msi_test: $*" >&2; exit 1; }
shortcuts() { find "$drive_c" -path '*Start Menu*' -iname 'Morvi.lnk' 2>/dev/null; }

# What an aborted earlier run may have left installed.
wine msiexec /x "$msi" /qn >/dev/null 2>&1 || true

wine msiexec /i "$msi" /qn || fail "msiexec /i failed with status $?"
# A failed check leaves nothing installed for the next run either.
trap 'wine msiexec /x "$msi" /qn >/dev/null 2>&1 || true' EXIT
for f in Morvi.exe morvi-cli.exe WordList.txt Splash.bmp NOTICE Lang/Res409.DLL.mui morvi.html; do
  [ -f "$folder/$f" ] || fail "$f was not installed in $folder"
done
cmp -s "$page" "$folder/morvi.html" || fail "the installed morvi.html is not the page of this build ($page)"
link=$(shortcuts | head -n1)
[ -n "$link" ] || fail "no Start-menu shortcut Morvi.lnk"

wine "$harness" shortcut "$(winepath -w "$link")" || fail "the window started by the shortcut did not close with 0"

words=$(cd "$drive_c" && wine "$folder/morvi-cli.exe" encode hex 1F | tr -d '\r')
[ "$words" = anger ] || fail "installed morvi-cli.exe encode hex 1F gave '$words'"
shown=$(wine "$folder/morvi-cli.exe" --version | tr -d '\r')
[ "$shown" = "morvi $version" ] || fail "installed morvi-cli.exe --version gave '$shown'"

trap - EXIT
wine msiexec /x "$msi" /qn || fail "msiexec /x failed with status $?"
[ ! -e "$folder" ] || fail "left behind after uninstalling: $(find "$folder" | head -5 | tr '\n' ' ')"
[ -z "$(shortcuts)" ] || fail "shortcut left behind: $(shortcuts)"
echo "msi_test: installed, started through the shortcut, uninstalled"

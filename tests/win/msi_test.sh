#!/usr/bin/env bash
# The installer under Wine. msiexec /i ... /qn, with no property, installs for
# the current user (the package asks for no elevation) under
# %LOCALAPPDATA%\Programs\Morvi, with a Start-menu shortcut, the offline page
# morvi.html of this build, the LICENSE, the DLL with its headers and import
# library, and the bin folder on the user's PATH; the window started through
# that shortcut (by exit_code_harness, in the shortcut's working folder) opens
# and closes with 0; `morvi-cli --help` runs from PATH in another folder, and
# the installed morvi-cli.exe encodes with its built-in word list; msiexec /x
# removes every file, the folder, the shortcut and the folder from PATH.
# Then ALLUSERS=1 installs for every user under Program Files, on the system's
# PATH, and ADDTOPATH=0 leaves PATH alone.
# The package shows the licence before an install with a user interface.
# Usage: msi_test.sh MSI HARNESS_EXE VERSION PAGE, in the Wine session of
# scripts/wine-ctest.sh.
set -euo pipefail
msi=$(winepath -w "$1")
harness=$2
version=$3
page=$4
drive_c="$WINEPREFIX/drive_c"
fail() { echo "msi_test: $*" >&2; exit 1; }
shortcuts() { find "$drive_c" -path '*Start Menu*' -iname 'Morvi.lnk' 2>/dev/null; }
system_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
# A PATH value of the registry ("" when there is none).
registry_path() {
  { wine reg query "$1" /v PATH 2>/dev/null || true; } | tr -d '\r' |
    sed -n 's/^ *[Pp][Aa][Tt][Hh]    REG_[A-Z_]*    //p'
}
user_path() { registry_path 'HKCU\Environment'; }
system_path() { registry_path "$system_key"; }
set_system_path() { wine reg add "$system_key" /v PATH /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1; }
# msiexec ARGS...: silent, with a log that a failure shows. Through
# cmake/wine-run.sh, which starts a program once more when Wine did not start
# it (msiexec /qn prints nothing, so any failure is tried twice).
wine_run="$(dirname "$0")/../../cmake/wine-run.sh"
log=$(mktemp -d)
msiexec() {
  local status=0
  "$wine_run" msiexec "$@" /qn /l*v "$(winepath -w "$log/msiexec.log")" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "msi_test: msiexec $* failed with status $status; its log ends:" >&2
    iconv -f UTF-16LE -t UTF-8 "$log/msiexec.log" 2>/dev/null | tr -d '\r' | tail -n 15 >&2 ||
      tail -n 15 "$log/msiexec.log" >&2
  fi
  return "$status"
}
uninstall() {
  msiexec /x "$msi" >/dev/null 2>&1 || true
  msiexec /x "$msi" ALLUSERS=1 >/dev/null 2>&1 || true
}

# The package says that it needs no elevation (bit 8 of the word count,
# which msiinfo calls "Source").
words=$(msiinfo suminfo "$1" | awk '/^Source:/ {print $2}')
(( words & 8 )) || fail "the package asks for elevation (word count $words)"

# An install with a user interface shows the licence first (the dialog of
# msi_licence.sh, with the text of LICENSE), and a removal does not.
dialog=$(msiinfo export "$1" InstallUISequence | tr -d '\r' | awk -F'\t' '$1 == "LicenceDialog" {print $2}')
[ "$dialog" = "NOT Installed" ] || fail "the licence dialog is not in the user interface's sequence ('$dialog')"
controls=$(msiinfo export "$1" Control)
grep -q $'^LicenceDialog\tLicence\tScrollableText\t.*Copyright (c) [0-9]* the Morvi authors' <<<"$controls" ||
  fail "the licence dialog does not show the licence"

# What an aborted earlier run may have left installed. Wine's msiexec leaves
# the separator behind when it takes a folder out of PATH (a ";" at the end,
# which then ends Wine's cmd search of PATH), so the system's PATH is put back
# as it was after the per-machine install below.
uninstall
system_before=$(system_path)
while [[ $system_before == *";" ]]; do system_before=${system_before%;}; done
set_system_path "$system_before"
trap 'uninstall; set_system_path "$system_before"; rm -rf "$log"' EXIT
path_before=$(user_path)

# Per user, PATH included.
msiexec /i "$msi" || fail "msiexec /i failed"
folder=$(find "$drive_c/users" -maxdepth 5 -type d -path '*AppData/Local/Programs/Morvi' | head -n1)
[ -n "$folder" ] || fail "nothing installed under AppData\\Local\\Programs\\Morvi"
[ ! -e "$drive_c/Program Files/Morvi" ] || fail "a per-user install wrote to Program Files"
for f in Morvi.exe WordList.txt Splash.bmp NOTICE LICENSE.txt README.txt Lang/Res409.DLL.mui morvi.html \
         bin/morvi-cli.exe bin/morvi.dll include/morvi/morvi.h include/morvi/morvi_tools.h include/morvi/morvi.hpp \
         include/morvi/version.h \
         lib/morvi.lib lib/morvi.def; do
  [ -f "$folder/$f" ] || fail "$f was not installed in $folder"
done
cmp -s "$page" "$folder/morvi.html" || fail "the installed morvi.html is not the page of this build ($page)"
link=$(shortcuts | head -n1)
[ -n "$link" ] || fail "no Start-menu shortcut Morvi.lnk"
bin=$(winepath -w "$folder/bin")
[[ ";$(user_path);" == *";$bin;"* || ";$(user_path);" == *";$bin\\;"* ]] ||
  fail "the user's PATH '$(user_path)' lacks $bin"

wine "$harness" shortcut "$(winepath -w "$link")" || fail "the window started by the shortcut did not close with 0"

help=$(cd "$drive_c" && wine cmd /c 'cd \ && morvi-cli --help' 2>&1 | tr -d '\r') ||
  fail "morvi-cli --help from PATH failed: $help"
[[ $help == *"Usage: "*" encode FORMAT"* ]] || fail "morvi-cli --help from PATH printed: $(head -3 <<<"$help")"
words=$(cd "$drive_c" && wine "$folder/bin/morvi-cli.exe" encode hex 1F | tr -d '\r')
[ "$words" = anger ] || fail "installed morvi-cli.exe encode hex 1F gave '$words'"
shown=$(wine "$folder/bin/morvi-cli.exe" --version | tr -d '\r')
[ "$shown" = "morvi $version" ] || fail "installed morvi-cli.exe --version gave '$shown'"

msiexec /x "$msi" || fail "msiexec /x failed"
[ ! -e "$folder" ] || fail "left behind after uninstalling: $(find "$folder" | head -5 | tr '\n' ' ')"
[ -z "$(shortcuts)" ] || fail "shortcut left behind: $(shortcuts)"
[[ ";$(user_path);" != *";$bin"* ]] || fail "the user's PATH keeps $bin: '$(user_path)'"

# For every user, when asked.
msiexec /i "$msi" ALLUSERS=1 || fail "msiexec /i ALLUSERS=1 failed"
folder="$drive_c/Program Files/Morvi"
[ -f "$folder/bin/morvi-cli.exe" ] || fail "ALLUSERS=1 did not install under Program Files"
bin=$(winepath -w "$folder/bin")
[[ ";$(system_path);" == *";$bin"* ]] || fail "the system's PATH lacks $bin: '$(system_path)'"
# Windows takes an install's context back for its removal; Wine's msiexec
# needs to be told.
msiexec /x "$msi" ALLUSERS=1 || fail "msiexec /x of the per-machine install failed"
[ ! -e "$folder" ] || fail "left behind after uninstalling: $(find "$folder" | head -5 | tr '\n' ' ')"
[[ ";$(system_path);" != *";$bin"* ]] || fail "the system's PATH keeps $bin"
set_system_path "$system_before"

# Without PATH.
msiexec /i "$msi" ADDTOPATH=0 || fail "msiexec /i ADDTOPATH=0 failed"
[ "$(user_path)" = "$path_before" ] || fail "ADDTOPATH=0 changed the user's PATH to '$(user_path)'"
trap 'set_system_path "$system_before"; rm -rf "$log"' EXIT
msiexec /x "$msi" || fail "msiexec /x failed"
echo "msi_test: per user (PATH, shortcut, window, morvi-cli --help from PATH), per machine, without PATH; uninstalled"

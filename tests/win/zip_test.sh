#!/usr/bin/env bash
# The Windows zip: packs the staged folder and looks inside. It must hold the
# window, the command line, the files they read beside them, the language
# module and the offline page of this build, under one folder Morvi/.
#
# usage: zip_test.sh BUILD_DIR ZIP PAGE
set -euo pipefail
build=$1 zip=$2 page=$3
fail() { echo "zip_test: $*" >&2; exit 1; }

cmake --build "$build" --target package >/dev/null
[ -f "$zip" ] || fail "$zip was not made"
listing=$(python3 -m zipfile -l "$zip")
for f in Morvi.exe morvi-cli.exe WordList.txt Splash.bmp NOTICE Lang/Res409.DLL.mui morvi.html; do
  grep -q "^Morvi/$f " <<<"$listing" || fail "Morvi/$f is not in $zip"
done
python3 - "$zip" "$page" <<'PY' || fail "Morvi/morvi.html in the zip is not the page of this build ($page)"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[2], "rb") as f:
    sys.exit(0 if z.read("Morvi/morvi.html") == f.read() else 1)
PY
echo "zip_test: $zip pass"

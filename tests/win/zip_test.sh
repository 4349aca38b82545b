#!/usr/bin/env bash
# The Windows zip: packs the staged folder and looks inside. It must hold the
# window, the files it reads beside it, the language module, the offline page
# of this build, the LICENSE and a README naming the version, and in bin/ the
# command line and the DLL, under one folder Morvi/ (the DLL's headers and
# import library: dll_test.sh).
#
# usage: zip_test.sh BUILD_DIR ZIP PAGE
set -euo pipefail
build=$1 zip=$2 page=$3
fail() { echo "zip_test: $*" >&2; exit 1; }

cmake --build "$build" --target package >/dev/null
[ -f "$zip" ] || fail "$zip was not made"
listing=$(python3 -m zipfile -l "$zip")
for f in Morvi.exe bin/morvi-cli.exe bin/morvi.dll WordList.txt Splash.bmp NOTICE LICENSE.txt README.txt \
         Lang/Res409.DLL.mui morvi.html; do
  grep -q "^Morvi/$f " <<<"$listing" || fail "Morvi/$f is not in $zip"
done
python3 - "$zip" "$page" <<'PY' || fail "Morvi/morvi.html in the zip is not the page of this build ($page)"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[2], "rb") as f:
    sys.exit(0 if z.read("Morvi/morvi.html") == f.read() else 1)
PY
python3 - "$zip" <<'PY' || fail "Morvi/README.txt or Morvi/LICENSE.txt in the zip is not as expected"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    readme = z.read("Morvi/README.txt").decode()
    licence = z.read("Morvi/LICENSE.txt").decode()
sys.exit(0 if "bin\\morvi-cli" in readme and "MIT License" in licence
         and "the Morvi authors" in licence else 1)
PY
echo "zip_test: $zip pass"

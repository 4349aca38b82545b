#!/usr/bin/env bash
# The DLL as a Windows programmer gets it: the zip unpacked in an empty folder,
# examples/c/example.c compiled with mingw-w64 against its include\ and
# lib\morvi.lib alone, run under Wine with bin\morvi.dll beside it. Also: the
# DLL needs no DLL but the system's, exports every call its headers declare
# (as morvi.def lists them) and nothing else, and has a version resource of
# its own.
# Usage: dll_test.sh BUILD_DIR ZIP CC EXAMPLE_C VERSION, in the Wine session of
# scripts/wine-ctest.sh.
set -euo pipefail
build=$1 zip=$2 cc=$3 example=$4 version=$5
fail() { echo "dll_test: $*" >&2; exit 1; }

cmake --build "$build" --target package >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 -m zipfile -e "$zip" "$work"
morvi="$work/Morvi"
for f in bin/morvi.dll lib/morvi.lib lib/morvi.def include/morvi/morvi.h include/morvi/morvi_tools.h \
         include/morvi/morvi.hpp include/morvi/version.h; do
  [ -f "$morvi/$f" ] || fail "Morvi/$f is not in $zip"
done

mkdir "$work/program"
cp "$example" "$work/program/example.c"
(cd "$work/program" && "$cc" -std=c99 -Wall -Wextra -pedantic -Werror example.c -I "$morvi/include" \
  -L "$morvi/lib" -lmorvi -o example.exe) || fail "example.c does not build against the zip"
cp "$morvi/bin/morvi.dll" "$work/program/"
got=$(cd "$work/program" && wine example.exe | tr -d '\r')
[ "$got" = "1F -> spoil buyer -> 1F (morvi $version)" ] || fail "example.exe printed '$got'"

dump=$(x86_64-w64-mingw32-objdump -p "$morvi/bin/morvi.dll")
imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump" | sort -u)
others=$(grep -vE '^(kernel32|msvcrt|user32|advapi32|ucrtbase|api-ms-win-.*)\.dll$' <<<"$imports" || true)
[ -z "$others" ] || fail "morvi.dll needs $(tr '\n' ' ' <<<"$others")"
declared=$(cat "$morvi/include/morvi/morvi.h" "$morvi/include/morvi/morvi_tools.h" |
  grep -o 'MORVI_API [^(]*\bmorvi_[a-z0-9_]*(' |
  grep -o 'morvi_[a-z0-9_]*($' | tr -d '(' | sort -u)
exported=$(awk '/^EXPORTS/ {on = 1; next} on && NF {print $1}' "$morvi/lib/morvi.def" | tr -d '\r' | sort -u)
[ "$declared" = "$exported" ] ||
  fail "exports differ from the headers: $(diff <(echo "$declared") <(echo "$exported") | grep '^[<>]' | head -5 | tr '\n' ' ')"
# Its version resource: its own name, the version, the licence.
python3 - "$morvi/bin/morvi.dll" "$version" <<'PY' || fail "morvi.dll's version resource is not its own"
import sys
data = open(sys.argv[1], "rb").read()
def value(key):
    at = data.find(key.encode("utf-16-le") + b"\0\0")
    rest = data[at + 2 * len(key) + 2:] if at >= 0 else b""
    rest = rest.lstrip(b"\0")  # the padding to the next 32-bit boundary
    return rest.decode("utf-16-le", "replace").split("\0")[0]
expected = {"OriginalFilename": "morvi.dll", "FileVersion": sys.argv[2],
            "LegalCopyright": "Copyright (c) 2026 the Morvi authors. MIT licence."}
got = {key: value(key) for key in expected}
print(got)
sys.exit(0 if got == expected else 1)
PY
echo "dll_test: example.exe linked against the zip's morvi.lib runs with morvi.dll ($(wc -l <<<"$declared") calls)"

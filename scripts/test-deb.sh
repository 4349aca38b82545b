#!/usr/bin/env bash
# Builds the Debian packages (release tree build/deb), unpacks the program's
# package with dpkg-deb -x, runs morvi from there in another folder, renders its
# man page, checks the hardening flags and the library package's shlibs and
# removal, and runs lintian on every package made (errors and warnings fail).
# Usage: scripts/test-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

cmake --preset deb >/dev/null
cmake --build --preset deb -j "$jobs"
rm -rf build/deb/packages
(cd build/deb && cpack -G DEB >/dev/null)
version=$(sed -n 's/^#define MORVI_VERSION_STRING "\(.*\)"$/\1/p' build/deb/include/morvi/version.h)
deb="build/deb/packages/morvi_${version}_amd64.deb"
[ -f "$deb" ] || { echo "test-deb: no $deb"; exit 1; }
debs=(build/deb/packages/*.deb)

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
morvi="$unpacked/usr/bin/morvi"

fail() { echo "test-deb: $*"; exit 1; }
check() {  # check WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}
# Run from / so that nothing beside the program or in the folder can be read.
check "encode hex 1F" anger "$(cd / && echo 1F | "$morvi" encode hex)"
check "decode hex with a checksum" 1F "$(cd / && "$morvi" -c decode hex "$(echo 1F | "$morvi" -c encode hex)")"
check "--version" "morvi $version" "$(cd / && "$morvi" --version)"
file "$morvi" | grep -q ', stripped' || fail "usr/bin/morvi is not stripped"
# The libraries in their packages: the shared one stripped, the static one
# without debugging sections or compiler notes.
libs=$(mktemp -d)
trap 'rm -rf "$unpacked" "$libs"' EXIT
for package in build/deb/packages/libmorvi*.deb build/deb/packages/morvi-dev_*.deb; do
  dpkg-deb -x "$package" "$libs"
done
so=$(find "$libs" -name 'libmorvi.so.*.*.*')
archive=$(find "$libs" -name 'libmorvi.a')
[ -n "$so" ] && [ -n "$archive" ] || fail "the library packages lack libmorvi.so or libmorvi.a"
file "$so" | grep -q ', stripped' || fail "$(basename "$so") is not stripped"
! objdump -h "$archive" | grep -qE ' \.(z?debug|comment)' ||
  fail "libmorvi.a keeps debugging sections"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* ]] || fail "Depends lacks libc6: '$depends'"
for f in usr/share/man/man1/morvi.1.gz usr/share/bash-completion/completions/morvi \
         usr/share/zsh/vendor-completions/_morvi usr/share/fish/vendor_completions.d/morvi.fish \
         usr/share/doc/morvi/NOTICE usr/share/doc/morvi/copyright usr/share/doc/morvi/changelog.gz \
         usr/share/morvi/morvi.html; do
  [ -f "$unpacked/$f" ] || fail "$f missing from $deb"
done
warnings=$(MANWIDTH=80 man -l "$unpacked/usr/share/man/man1/morvi.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page: $warnings"

# Built with Debian's hardening flags (dpkg-buildflags): immediate binding,
# the stack protector and the fortified functions, in the program and the library.
for binary in "$morvi" "$so"; do
  grep -q 'FLAGS.*\bNOW\b' <<<"$(readelf -d "$binary")" || fail "$(basename "$binary") is not linked with -z now"
  symbols=$(nm -D "$binary")
  grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "$(basename "$binary") has no stack protector"
  grep -q ' U __[a-z]*_chk' <<<"$symbols" || fail "$(basename "$binary") calls no fortified function"
done

# The library: shlibs lets later versions of the same soname in; no maintainer
# script (dpkg's ldconfig trigger refreshes the cache), so that removing it
# leaves nothing behind, not even the state "rc". Tried in a dpkg database of
# its own.
library_deb=$(ls build/deb/packages/libmorvi*.deb)
check "shlibs" "libmorvi ${version%%.*} $(dpkg-deb -f "$library_deb" Package) (>= $version)" \
  "$(dpkg-deb -I "$library_deb" shlibs)"
scripts=$(dpkg-deb --ctrl-tarfile "$library_deb" | tar t | grep -E 'post|pre' || true)
[ -z "$scripts" ] || fail "$library_deb has maintainer scripts: $scripts"
dpkg_root=$(mktemp -d)
trap 'rm -rf "$unpacked" "$libs" "$dpkg_root"' EXIT
mkdir -p "$dpkg_root/admin/info" "$dpkg_root/admin/updates" "$dpkg_root/root"
touch "$dpkg_root/admin/status" "$dpkg_root/admin/available"
own_dpkg=(dpkg --admindir="$dpkg_root/admin" --instdir="$dpkg_root/root" --force-not-root --force-depends)
"${own_dpkg[@]}" -i "$library_deb" >/dev/null 2>&1 || fail "dpkg -i $library_deb failed"
"${own_dpkg[@]}" -r "$(dpkg-deb -f "$library_deb" Package)" >/dev/null 2>&1 || fail "dpkg -r failed"
state=$(dpkg-query --admindir="$dpkg_root/admin" -W -f='${db:Status-Abbrev}' "$(dpkg-deb -f "$library_deb" Package)" 2>/dev/null || true)
[ -z "$state" ] || fail "removing $library_deb leaves the state '$state'"
[ -z "$(find "$dpkg_root/root" -type f)" ] || fail "removing $library_deb leaves files"

# The Python package as a fresh machine has it: python3-morvi and libmorvi1
# unpacked into an empty root, the package imported from there by the example
# program (run from /), the library loaded by its soname, none beside it.
python_root=$(mktemp -d)
trap 'rm -rf "$unpacked" "$libs" "$dpkg_root" "$python_root"' EXIT
python_deb=build/deb/packages/python3-morvi_${version}_all.deb
[ -f "$python_deb" ] || fail "no $python_deb"
dpkg-deb -x "$python_deb" "$python_root"
dpkg-deb -x "$library_deb" "$python_root"
! find "$python_root/usr/lib/python3" -name 'libmorvi*' | grep -q . || fail "$python_deb carries a library of its own"
python_env=(env -i PATH=/usr/bin:/bin PYTHONDONTWRITEBYTECODE=1
  PYTHONPATH="$python_root/usr/lib/python3/dist-packages"
  LD_LIBRARY_PATH="$(dirname "$(find "$python_root" -name 'libmorvi.so.*' | head -n1)")")
check "the Python example" "catch royal zone step -> C0FFEE
MORVI_ERROR_UNKNOWN_WORD 17 catch royal zone step" \
  "$(cd / && "${python_env[@]}" python3 "$OLDPWD/examples/python/example.py")"
check "the library the package loads" "libmorvi.so.${version%%.*}" \
  "$(cd / && "${python_env[@]}" python3 -c 'import morvi._native as n; print(n.lib._name)')"
check "the package's metadata" "MIT $version" \
  "$(cd / && "${python_env[@]}" python3 -c 'import importlib.metadata as m; d = m.distribution("morvi"); print(d.metadata["License-Expression"], d.version)')"

# lintian: errors and warnings fail.
lintian --allow-root --fail-on error,warning "${debs[@]}"
echo "test-deb: ${debs[*]} pass"

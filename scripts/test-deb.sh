#!/usr/bin/env bash
# Builds the Debian packages (release tree build/deb), unpacks the program's
# package with dpkg-deb -x, runs morvi from there in another folder, renders its
# man page, and runs lintian on every package made (errors fail; warnings are
# listed).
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
         usr/share/doc/morvi/NOTICE usr/share/doc/morvi/copyright usr/share/doc/morvi/changelog.gz \
         usr/share/morvi/morvi.html; do
  [ -f "$unpacked/$f" ] || fail "$f missing from $deb"
done
warnings=$(MANWIDTH=80 man -l "$unpacked/usr/share/man/man1/morvi.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page: $warnings"

# lintian: errors fail, warnings are shown.
lintian --allow-root --fail-on error "${debs[@]}"
echo "test-deb: ${debs[*]} pass"

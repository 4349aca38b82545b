#!/usr/bin/env bash
# Installs the library from the optimised tree into an empty temporary prefix,
# then builds the examples against that prefix alone, as a user of the
# installed library would (examples/c with pkg-config and, as a C-only CMake
# project, with find_package and the static library; examples/cpp with
# find_package, shared and static), and runs them. Also checks that the
# installed shared library exports the API and nothing else, and that the
# static library defines nothing outside the API and the morvi namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

cmake --preset native >/dev/null
cmake --build --preset native -j 2 --target morvi_shared morvi_static

prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
for component in library development; do
  cmake --install build/native --prefix "$prefix" --component "$component" >/dev/null
done

pc=$(find "$prefix" -name morvi.pc)
libdir=$(dirname "$(dirname "$pc")")
expected="1F -> spoil buyer -> 1F (morvi $(sed -n 's/^project(Morvi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt))"
failures=0
check() {  # name, command...
  local name=$1; shift
  local got
  if ! got=$("$@" 2>&1) || [ "$got" != "$expected" ]; then
    echo "FAIL $name: got '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name: $got"
  fi
}

# C, with pkg-config, from a folder outside the source tree.
cp "$source/examples/c/example.c" "$work/"
(cd "$work" && PKG_CONFIG_PATH="$libdir/pkgconfig" \
  cc -std=c99 -Wall -Wextra -pedantic -Werror example.c $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs morvi) -o example_c)
check "C example (pkg-config)" env LD_LIBRARY_PATH="$libdir" "$work/example_c"

# C, with find_package, in a project that enables only C: the static
# library's target must bring the C++ run-time.
cmake -S "$source/examples/c" -B "$work/c" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/c" -j 2 >/dev/null
check "C example (find_package, static, C only)" "$work/c/example_static"

# The package's other spelling, find_package(morvi), as many projects write it.
mkdir -p "$work/lower"
cp "$source/examples/c/example.c" "$work/lower/"
cat >"$work/lower/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(lower_case_package LANGUAGES C)
find_package(morvi 1 CONFIG REQUIRED)
add_executable(example example.c)
target_link_libraries(example PRIVATE Morvi::morvi_static)
CMAKE
cmake -S "$work/lower" -B "$work/lower/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/lower/build" -j 2 >/dev/null
check "C example (find_package(morvi), lower case)" "$work/lower/build/example"

# C++, with find_package.
cmake -S "$source/examples/cpp" -B "$work/cpp" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cpp" -j 2 >/dev/null
check "C++ example (find_package, shared)" "$work/cpp/example"
check "C++ example (find_package, static)" "$work/cpp/example_static"

# The shared library's exports: morvi_* functions only.
so=$(find "$libdir" -name 'libmorvi.so.*.*.*')
others=$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v '^morvi_' || true)
if [ -n "$others" ]; then
  echo "FAIL exports: $(echo "$others" | head -5 | tr '\n' ' ')" >&2
  failures=$((failures + 1))
else
  echo "ok   exports: $(nm -D --defined-only "$so" | wc -l) symbols, all morvi_*"
fi
# Every function the header declares is exported (a new call missing from the
# map, or declared without MORVI_API, would link only statically).
declared=$(cat "$prefix/include/morvi/morvi.h" "$prefix/include/morvi/morvi_tools.h" |
  grep -o 'MORVI_API [^(]*\bmorvi_[a-z0-9_]*(' |
  grep -o 'morvi_[a-z0-9_]*($' | tr -d '(' | sort -u)
missing=$(comm -23 <(echo "$declared") <(nm -D --defined-only "$so" | awk '{print $3}' | sort -u))
if [ -n "$missing" ]; then
  echo "FAIL exports: declared but not exported: $(echo "$missing" | head -5 | tr '\n' ' ')" >&2
  failures=$((failures + 1))
else
  echo "ok   exports: all $(echo "$declared" | wc -l) declared functions"
fi
# The static library's own symbols: the C API (morvi_*) and the morvi C++
# namespace, nothing that could collide with a name of the program linking it.
# Weak symbols (inline functions and template instances, merged by the linker)
# are not the library's own and are left out.
archive=$(find "$libdir" -name 'libmorvi.a')
strays=$(nm -C --defined-only -g "$archive" 2>/dev/null | awk 'NF >= 3 && $2 ~ /^[TDBRCGS]$/ {$1 = ""; $2 = ""; print substr($0, 3)}' |
  grep -Ev '^(morvi_|morvi::|(guard variable|vtable|typeinfo|typeinfo name|non-virtual thunk to|VTT) for morvi::|(guard variable for )?morvi::)' || true)
if [ -n "$strays" ]; then
  echo "FAIL static symbols outside morvi: $(echo "$strays" | head -5 | tr '\n' ' ')" >&2
  failures=$((failures + 1))
else
  echo "ok   static symbols: $(nm --defined-only -g "$archive" 2>/dev/null | awk 'NF >= 3 && $2 ~ /^[TDBRCGS]$/' | wc -l) strong symbols, all morvi_* or morvi::"
fi
soname=$(objdump -p "$so" | awk '/SONAME/ {print $2}')
if [ "$soname" != "libmorvi.so.$(sed -n 's/^project(Morvi VERSION \([0-9]*\).*/\1/p' CMakeLists.txt)" ]; then
  echo "FAIL soname: $soname" >&2
  failures=$((failures + 1))
else
  echo "ok   soname: $soname"
fi

passed=$(( 9 - failures ))
echo "install: $passed passed, $failures failed"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
set -euo pipefail
packages=(
  cmake make g++ pkgconf procps time googletest libgtest-dev python3 python3-mnemonic mypy unicode-data
  clang libclang-rt-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine xvfb xauth x11-utils imagemagick
  dpkg-dev fakeroot file lintian man-db bash-completion zsh fish msitools wixl
  emscripten chromium chromium-driver python3-selenium node-typescript
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
done
# npm brings axe-core for the page's accessibility checks and packs the npm
# package, whose tests Node runs; any npm will do.
command -v npm >/dev/null || missing+=(npm)
command -v node >/dev/null || missing+=(nodejs)
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

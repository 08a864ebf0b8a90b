#!/usr/bin/env bash
# Installs what building and testing Parrotly needs on a Debian machine.
# Idempotent: does nothing when everything is already there. Arguments name
# further packages (the lint tools).
set -euo pipefail

packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libvterm-dev pkg-config "$@")
# The MultiMail front end is tested inside the real mm, on packets zipped here.
packages+=(multimail zip unzip)
# libFuzzer and the sanitizer runtimes for clang (the fuzz preset).
packages+=(libclang-rt-14-dev)
# The terminal's terminfo entry (libtinfo, and ncurses for the bench's
# yardstick); luit and the locale sources for the charset tests, which make
# their own locales with localedef.
packages+=(libncurses-dev luit locales)
# The Windows build (mingw-w64, GoogleTest's sources) and Wine to run it.
packages+=(g++-mingw-w64-x86-64-posix googletest wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

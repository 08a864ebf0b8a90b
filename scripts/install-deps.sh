#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Parrotly needs on a Debian or Ubuntu machine, by purpose:
#   install-deps.sh build [PACKAGE...]  building and installing the programs
#   install-deps.sh test [PACKAGE...]   that, and everything make test runs
#   install-deps.sh deb [PACKAGE...]    that of build, and Debian's packaging tools
# Further arguments name more packages (the lint tools); without a purpose
# first it is test. Idempotent: does
# nothing when everything is already there.
set -euo pipefail

purpose=test
case "${1:-}" in
  build | test | deb)
    purpose="$1"
    shift
    ;;
esac

# The programs: CMake and Ninja, a C++20 compiler, pkg-config, and the
# terminfo library (libtinfo; its development files come with ncurses').
build=(cmake ninja-build g++ pkg-config libncurses-dev)

# What make test needs on top, one purpose a line.
test=(
  clang                       # the asan and fuzz presets; their runtimes are added below
  llvm                        # llvm-symbolizer: file and line in clang's sanitizer reports
  libgtest-dev libgmock-dev   # GoogleTest
  libvterm-dev                # the terminal emulator the real-terminal tests read
  luit locales                # the charset tests (they make their own locales)
  multimail zip unzip         # parrotly-mm inside the real mm, on packets zipped here
  neomutt mutt alpine aerc    # parrotly-mail inside the real mail readers
  slrn tin                    # and news readers
  g++-mingw-w64-x86-64-posix  # the Windows build
  googletest                  # GoogleTest's sources, built for Windows
  wine64                      # the Windows build's tests
)

# The Debian package (make deb): debhelper, lintian to check it, man to find
# the installed pages.
deb=(dpkg-dev debhelper fakeroot lintian man-db)

case "$purpose" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  deb) packages=("${build[@]}" "${deb[@]}") ;;
esac
packages+=("$@")

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "install-deps: not a Debian system; make sure these are installed: ${packages[*]}" >&2
  exit 0
fi

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# Root installs as it is; anyone else through sudo, when there is one.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    as_root=(sudo)
  fi
fi
updated=""
# Says so and stops when neither root nor sudo can install PACKAGES.
can_install() {
  if [ "$(id -u)" -ne 0 ] && [ ${#as_root[@]} -eq 0 ]; then
    echo "install-deps: missing $*; installing needs root and there is no sudo:" \
      "as root, run apt-get install $*" >&2
    exit 1
  fi
}
read_lists() {
  can_install "$@"
  "${as_root[@]}" apt-get update -qq
  updated=yes
}
install() {
  [ $# -eq 0 ] && return 0
  can_install "$@"
  echo "Installing: $*"
  [ -n "$updated" ] || read_lists "$@"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "$@"
}

mapfile -t missing < <(missing_of "${packages[@]}")
install "${missing[@]}"

# libFuzzer and the sanitizer runtimes of the clang that is installed: the
# package named after its major version where there is one (Debian 12 and
# later); older releases carry them in clang's own libclang-common.
if [ "$purpose" = test ]; then
  major="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
  runtime="libclang-rt-$major-dev"
  if [ -n "$major" ] && [ -n "$(missing_of "$runtime")" ]; then
    # A machine whose package lists were never read knows no package yet.
    apt-cache show "$runtime" >/dev/null 2>&1 || [ -n "$updated" ] || read_lists "$runtime"
    if apt-cache show "$runtime" >/dev/null 2>&1; then install "$runtime"; fi
  fi
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures Parrotly on this machine in one run and prints one table (make bench).
# Figures only: nothing here passes or fails. RUNS sets how many timed runs
# each median is taken over.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
runs=${RUNS:-21}
[ -x "$build/parrotly" ] && [ -x "$build/bench/parrotly_bench" ] || {
  echo "build first: make build" >&2
  exit 1
}

# The programs as the Debian package builds them, in a build folder of their
# own: debhelper's plain CMake build (no build type) with Debian's flags and
# the options debian/rules gives it.
package=${PACKAGE_BUILD:-$build/package}
(
  if command -v dpkg-buildflags >/dev/null; then
    maint=$(sed -n 's/^export DEB_BUILD_MAINT_OPTIONS = //p' debian/rules)
    eval "$(DEB_BUILD_MAINT_OPTIONS=$maint dpkg-buildflags --export=sh)"
  fi
  read -ra options < <(sed -n 's/^\tdh_auto_configure -- //p' debian/rules)
  cmake -S . -B "$package" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    "${options[@]}" >/dev/null
  cmake --build "$package" -j "$(nproc)" --target parrotly parrotly-mm parrotly-mail >/dev/null
)

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr), $(date -u +%Y-%m-%d)"
echo "Build: $build (CMAKE_BUILD_TYPE $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")), package build: $package"
echo
"$build/bench/parrotly_bench" "$build/parrotly" "$runs" "$package"

#!/usr/bin/env bash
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

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) CPUs, $(uname -sr), $(date -u +%Y-%m-%d)"
echo "Build: $build (CMAKE_BUILD_TYPE $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt"))"
echo
"$build/bench/parrotly_bench" "$build/parrotly" "$runs"

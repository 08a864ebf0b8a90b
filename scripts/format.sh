#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The root .clang-format over every C++ source of the tree (build/ aside):
#   format.sh check   fails, naming each place, where a file is not formatted
#   format.sh fix     formats them in place
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -d '' sources < <(find . -path ./build -prune -o -path ./.git -prune -o -path ./debian/.debhelper -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

case "${1:-check}" in
  check)
    clang-format --dry-run -Werror "${sources[@]}"
    echo "format: ${#sources[@]} files as .clang-format has them"
    ;;
  fix) clang-format -i "${sources[@]}" ;;
  *)
    echo "usage: $0 check | fix" >&2
    exit 2
    ;;
esac

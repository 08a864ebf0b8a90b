#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Static checks over the project's own sources: clang-tidy with the root
# .clang-tidy (one process a CPU: a single one takes minutes), then cppcheck.
# Needs build/compile_commands.json (make build). Fails when either tool
# reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"

# The project's translation units as the build compiles them (no _deps), the
# largest first, so that no long one starts last.
mapfile -t sources < <(python3 - <<'PY'
import json, os
root = os.getcwd()
files = set()
for entry in json.load(open("build/compile_commands.json")):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if not rel.startswith(("build", "..")):
        files.add(rel)
for rel in sorted(files, key=lambda f: (-os.path.getsize(f), f)):
    print(rel)
PY
)

status=0
echo "clang-tidy: ${#sources[@]} files, $jobs at a time"
# Its findings go to standard output; standard error only counts them.
printf '%s\0' "${sources[@]}" |
  xargs -0 -n 1 -P "$jobs" clang-tidy -p build --quiet 2> >(grep -v -e 'warnings\? generated\.$' \
    -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter' -e '^Use -system-headers' >&2) ||
  status=1

echo "cppcheck"
# useStlAlgorithm is a style preference, not a fault; cppcheck takes raise()
# for a function that never returns, which it is not for a caught signal; and
# it takes a const copy of a std::array for a pointer (constVariable).
cppcheck -j "$jobs" --enable=warning,performance,portability,style --std=c++20 --language=c++ \
  --library=googletest --inline-suppr --quiet --error-exitcode=1 -I . \
  --suppress=missingIncludeSystem --suppress=useStlAlgorithm --suppress=constVariable \
  --suppress=unreachableCode:tests/posix/terminal_guard_test.cpp \
  --suppress=unreachableCode:tests/posix/terminal_keyboard_test.cpp \
  "${sources[@]}" || status=1

[ "$status" -eq 0 ] && echo "lint: no findings"
exit $status

#!/usr/bin/env bash
# Static checks over the project's own sources: clang-tidy with the root
# .clang-tidy, then cppcheck. Needs build/compile_commands.json (make build).
# Fails when either tool reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

# The project's translation units as the build compiles them (no _deps).
mapfile -t sources < <(python3 - <<'PY'
import json, os
root = os.getcwd()
for entry in json.load(open("build/compile_commands.json")):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if not rel.startswith(("build", "..")):
        print(rel)
PY
)

status=0
echo "clang-tidy: ${#sources[@]} files"
clang-tidy -p build --quiet "${sources[@]}" 2>/dev/null || status=1

echo "cppcheck"
# useStlAlgorithm is a style preference, not a fault; cppcheck takes raise()
# for a function that never returns, which it is not for a caught signal; and
# it takes a const copy of a std::array for a pointer (constVariable).
cppcheck --enable=warning,performance,portability,style --std=c++20 --language=c++ \
  --library=googletest --inline-suppr --quiet --error-exitcode=1 -I . \
  --suppress=missingIncludeSystem --suppress=useStlAlgorithm --suppress=constVariable \
  --suppress=unreachableCode:tests/posix/terminal_guard_test.cpp \
  --suppress=unreachableCode:tests/posix/terminal_keyboard_test.cpp \
  "${sources[@]}" || status=1

exit $status

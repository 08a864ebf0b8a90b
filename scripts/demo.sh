#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs Parrotly in this terminal on a fresh copy of the sample work directory,
# then shows where the reply went and how it begins.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
program="$root/build/parrotly"
[ -x "$program" ] || { echo "demo: $program is not built; run 'make demo'" >&2; exit 1; }

# Parrotly sees the host as drive C: and its directories under their DOS
# names, so it can only run in a directory whose every part has one;
# parrotly-where tells. A checkout under another path gets a scratch folder
# elsewhere.
where="$root/build/parrotly-where"
scratch="$root/build/demo"
mkdir -p "$scratch"  # parrotly-where names only a folder that is there
if ! "$where" dos-name "$scratch" >/dev/null 2>&1; then
  scratch="$(mktemp -d /tmp/pdemo.XXX)"
  echo "demo: $root has a folder with no DOS name; running in $scratch instead."
fi
rm -rf "$scratch"
mkdir -p "$scratch"
cp -R "$root/examples/." "$scratch/"

if [ ! -t 0 ]; then
  echo "demo: standard input is not a terminal; Parrotly takes its keys from it."
fi

# The sample configuration names its work directory relative to where
# Parrotly runs, so the copy works wherever it lies.
(cd "$scratch" && "$program" Config.Olx)

reply="$(cd "$scratch" && "$where" reply Config.Olx)"
to_utf8() { if command -v iconv >/dev/null; then iconv -f CP437 -t UTF-8; else cat; fi; }
echo
if [ -f "$reply" ]; then
  echo "Reply written to $reply ($(wc -c <"$reply") bytes). Its first lines:"
  head -n 12 "$reply" | to_utf8 | tr -d '\r' | sed 's/^/  /'
else
  echo "No reply was written (the run ended without choosing a style)."
fi

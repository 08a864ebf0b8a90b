#!/usr/bin/env bash
# Runs Parrotly in this terminal on a fresh copy of the sample work directory,
# then shows where the reply went and how it begins.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$root/build/demo"
rm -rf "$scratch"
mkdir -p "$scratch"
cp -R "$root/examples/." "$scratch/"

# The sample configuration names its work directory relative to where
# Parrotly runs, so the copy works wherever the repository lives.
(cd "$scratch" && "$root/build/parrotly" Config.Olx)

reply="$scratch/work/new.msg"
echo
if [ -f "$reply" ]; then
  echo "Reply written to $reply. Its first lines:"
  head -n 12 "$reply" | iconv -f CP437 -t UTF-8 | tr -d '\r' | sed 's/^/  | /'
else
  echo "No reply was written (the run ended without choosing a style)."
fi

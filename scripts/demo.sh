#!/usr/bin/env bash
# Runs Parrotly once in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/parrotly "$@"

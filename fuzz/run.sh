#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one fuzz target.
#
#   run.sh smoke TARGET SEEDS WORK RUNS   short and repeatable: a fresh WORK
#                                         corpus, a fixed seed, RUNS inputs
#                                         after the seeds, however long they
#                                         take (the test of make test)
#   run.sh long TARGET SEEDS WORK SECONDS a longer search by hand (make fuzz);
#                                         WORK keeps what it found between runs
#
# The seeds are read, never written: new inputs go to WORK, crashes to
# WORK/crashes. A crash found there belongs in SEEDS, so every later smoke run
# tries it again.
set -euo pipefail

mode=$1 target=$2 seeds=$3 work=$4 amount=$5

# A small quarantine keeps several targets side by side within a CI machine's
# memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10}"

# Inputs beyond this are cut; the line and scan targets make long lines from
# short inputs themselves.
max_len=16384

case "$mode" in
  smoke)
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/crashes"
    exec "$target" -seed=1 -runs="$amount" -max_len="$max_len" -timeout=10 -rss_limit_mb=1024 \
      -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds"
    ;;
  long)
    mkdir -p "$work/corpus" "$work/crashes"
    exec "$target" -max_total_time="$amount" -max_len="$max_len" -timeout=10 -rss_limit_mb=1024 \
      -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds"
    ;;
  *)
    echo "usage: run.sh smoke|long TARGET SEEDS WORK RUNS|SECONDS" >&2
    exit 2
    ;;
esac

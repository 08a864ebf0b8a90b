#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The wall time of the test runs (ctest of the default and asan presets, the
# builds aside) of this checkout against another one, built beforehand:
#   bench/test_time.sh OTHER_CHECKOUT [ROUNDS]
# Each round runs ctest once in each checkout, in turn, so that both are timed
# under the same load; the medians and the load are printed. Figures only:
# nothing here passes or fails.
set -euo pipefail
cd "$(dirname "$0")/.."

other=${1:?usage: $0 OTHER_CHECKOUT [ROUNDS]}
rounds=${2:-5}
jobs=${JOBS:-$(nproc)}
presets=${PRESETS:-default asan}
here=$PWD

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One ctest run's wall seconds; a failed run says so on standard error.
timed() {
  local dir=$1 preset=$2 start end
  start=$(date +%s.%N)
  if ! (cd "$dir" && ctest --preset "$preset" -j "$jobs" >/tmp/test_time.$$.log 2>&1); then
    echo "ctest --preset $preset failed in $dir (tail of /tmp/test_time.$$.log):" >&2
    tail -5 /tmp/test_time.$$.log >&2
  fi
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

echo "load before: $(uptime)"
for preset in $presets; do
  old_times=()
  new_times=()
  for ((round = 1; round <= rounds; ++round)); do
    old_times+=("$(timed "$other" "$preset")")
    new_times+=("$(timed "$here" "$preset")")
    echo "  $preset round $round: $other ${old_times[-1]} s, $here ${new_times[-1]} s"
  done
  old=$(printf '%s\n' "${old_times[@]}" | median)
  new=$(printf '%s\n' "${new_times[@]}" | median)
  printf '%-8s median of %d, -j %d: %s %.2f s, %s %.2f s (%.0f%%)\n' "$preset" "$rounds" "$jobs" \
    "$other" "$old" "$here" "$new" "$(echo "100 * $new / $old" | bc -l)"
done
echo "load after: $(uptime)"
rm -f /tmp/test_time.$$.log

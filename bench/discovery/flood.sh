#!/usr/bin/env bash
# Figures of discovery under a flood (tests/net/test-flood): RUNS runs with
# the default pools of made-up devices (the store keeps room for the real
# ones), and one with pools larger than the store's bound.
#   bench/discovery/flood.sh BUILD_DIR [RUNS] [RATE] [SECONDS]
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-3}
RATE=${3:-50000}
SECONDS_=${4:-10}
if [[ $(id -u) -ne 0 ]]; then
  echo "flood: skipped (needs root and network namespaces)"
  exit 0
fi
echo "flood: $RATE datagrams/s for $SECONDS_ s against lanscout-scan ($RUNS runs, then one with pools of 20000)"
# One run of the test with pools of $1 made-up devices: its figures line.
figures() {
  "$HERE/../../tests/net/test-flood" "$BUILD" "$RATE" "$SECONDS_" "$1" 2>&1 | grep -E '^(flood figures|FAIL)' | sed 's/^/  /'
}
for ((r = 1; r <= RUNS; r++)); do
  figures 4000
done
figures 20000

#!/usr/bin/env bash
# The window benchmark on the x11 backend, under a virtual X server of its
# own (tests/common's with_xvfb, the tests' Xvfb helper; skipped when Xvfb is
# missing). Argument: the build folder.
set -euo pipefail
build=${1:-build}
bench="$build/bench/platform_window_bench"
with_xvfb="$build/tests/common/with_xvfb"
[[ -x "$bench" ]] || { echo "x11.sh: $bench is not built"; exit 0; }
[[ -x "$with_xvfb" ]] || { echo "x11.sh: $with_xvfb is not built (tests off?); skipped"; exit 0; }
command -v Xvfb >/dev/null || { echo "x11.sh: Xvfb is not installed; skipped"; exit 0; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
LANSCOUT_BACKEND=x11 XDG_RUNTIME_DIR="$runtime" "$with_xvfb" -s 1024x768x24 "$bench" --benchmark_min_time=0.2

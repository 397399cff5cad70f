#!/usr/bin/env bash
# Bursts of both protocols at once, as an ordinary user on a stock system
# sees them: N broadcast devices and N SSDP devices (each SSDP device
# answers both searches of a pass) answer every search pass at the same
# moment, while two busy CPU loops run beside discovery. The receive buffer
# is what a stock system gives an unprivileged process (its 212992-byte
# rmem_max: `--receive-buffer 212992` without CAP_NET_ADMIN). Listed devices, min / median / max of RUNS runs:
#   - lanscout-scan's default run (printed at 10 s);
#   - the window's passes, counted at its ninth tick, with the CPU time the
#     whole process spent on the search and the passes it sent;
#   - the same with the three fixed passes only, and with one pass;
#   - with a BASELINE_BUILD, that build's lanscout-scan default run and its
#     one pass (discovery_burst of that build);
#   - then, without the busy loops, the window's passes as root (the
#     program's buffer, forced).
#   bench/discovery/passes.sh BUILD_DIR [COUNTS] [RUNS] [BASELINE_BUILD]
#   defaults: COUNTS "2000 5000", RUNS 5
source "$(dirname "$0")/../../tests/net/lib.sh"
source "$(dirname "$0")/lib.sh"
BUILD=$(cd "${1:-build}" && pwd)
COUNTS=${2:-2000 5000}
RUNS=${3:-5}
BASELINE=${4:+$(cd "$4" && pwd)}
if ! (net_require) 2>/dev/null; then
  echo "passes: skipped (needs root and network namespaces)"
  exit 0
fi
T=$NET_TMP
BURST=$BUILD/bench-net/discovery_burst
FAKE=$BUILD/lanscout-fakedevice
STOCK=212992

max=0
for n in $COUNTS; do ((n > max)) && max=$n; done
lan_bridge br1
lan_host app eth0 10.231.0.1/16 br1
lan_host dev eth0 10.231.3.254/16 br1
# Broadcast devices from 10.231.4.1, SSDP devices from 10.231.64.1.
{ device_addresses 4 "$max"; device_addresses 64 "$max"; } >$T/addrs
ip -n "$(ns dev)" -batch $T/addrs

in_app=(ip netns exec "$(ns app)" env LANSCOUT_BENCH_NETNS=1)
unprivileged=(capsh --drop=cap_net_admin --)

# RUNS runs of a command that prints key=value pairs.
series() {
  local label=$1 devices=$2
  shift 2
  : >$T/runs
  for ((r = 1; r <= RUNS; r++)); do
    "$@" >>$T/runs 2>/dev/null || echo "listed=0" >>$T/runs
    sleep 0.5
  done
  local line
  line=$(printf '    %-50s listed %s of %d' "$label" "$(stat listed $T/runs)" "$devices")
  grep -q drops $T/runs && line+="; kernel drops $(stat drops $T/runs)"
  grep -q cpu_ms $T/runs && line+="; CPU per search $(stat cpu_ms $T/runs) ms; passes $(stat passes $T/runs)"
  echo "$line"
}

# lanscout-scan's default run of BUILD, as an unprivileged user would run it.
scan_run() {
  local build=$1
  local listed
  listed=$("${in_app[@]}" "${unprivileged[@]}" -c "'$build/lanscout-scan' --json --receive-buffer $STOCK" |
    grep -c '^{')
  echo "listed=$listed"
}

busy() { bg_ns dev /dev/null bash -c 'while :; do :; done'; }

echo "passes: both protocols at once, min / median / max over $RUNS runs; rmem_max $STOCK as on a stock" \
  "system (--receive-buffer $STOCK without CAP_NET_ADMIN), two busy CPU loops"
for n in $COUNTS; do
  rm -f $T/b.ready $T/s.ready
  bg_ns dev $T/b.log "$FAKE" serve --quiet --ready $T/b.ready --devices "$n" --first-address 10.231.4.1 --prefix pb
  bcast=$NET_LAST_PID
  bg_ns dev $T/s.log "$FAKE" ssdp-serve --quiet --ready $T/s.ready --devices "$n" --first-address 10.231.64.1 \
    --prefix ps
  ssdp=$NET_LAST_PID
  wait_for 30 "responders ready" test -f $T/b.ready -a -f $T/s.ready
  busy
  loop1=$NET_LAST_PID
  busy
  loop2=$NET_LAST_PID
  total=$((2 * n))
  echo "  $n broadcast + $n SSDP devices (load $(cut -d' ' -f1-3 /proc/loadavg)):"
  series "lanscout-scan, default run" $total scan_run "$BUILD"
  series "window's passes, at the ninth tick" $total "${in_app[@]}" "${unprivileged[@]}" -c \
    "'$BURST' $total $STOCK 9 window"
  series "fixed passes at 0, 1, 3 s only, at 9 s" $total "${in_app[@]}" "${unprivileged[@]}" -c \
    "'$BURST' $total $STOCK 9 0,1,3"
  series "one pass, at 3 s" $total "${in_app[@]}" "${unprivileged[@]}" -c "'$BURST' $total $STOCK 3 0"
  if [[ -n $BASELINE ]]; then
    series "baseline: lanscout-scan, default run" $total scan_run "$BASELINE"
    series "baseline: one pass, at 3 s" $total "${in_app[@]}" "${unprivileged[@]}" -c \
      "'$BASELINE/bench-net/discovery_burst' $total $STOCK 3"
  fi
  bg_stop $loop1
  bg_stop $loop2
  echo "  the same without the busy loops, as root (the program's buffer, forced; load $(cut -d' ' -f1-3 /proc/loadavg)):"
  series "window's passes, at the ninth tick" $total "${in_app[@]}" "$BURST" $total program 9 window
  bg_stop $bcast
  bg_stop $ssdp
done

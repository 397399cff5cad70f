#!/usr/bin/env bash
# N simulated devices (N addresses on one device host) answer one search at
# the same moment: how many does discovery list, how long after the search
# is the last one in the store, and where are the others lost? For both
# protocols, with the system's default receive buffer and with the
# program's (capped at net.core.rmem_max without CAP_NET_ADMIN, forced
# past it with it).
#   bench/discovery/burst.sh BUILD_DIR [PROTOCOLS] [COUNTS] [RUNS]
#   defaults: PROTOCOLS "broadcast ssdp", COUNTS "500 2000 5000", RUNS 5
source "$(dirname "$0")/../../tests/net/lib.sh"
source "$(dirname "$0")/lib.sh"
BUILD=$(cd "${1:-build}" && pwd)
PROTOCOLS=${2:-broadcast ssdp}
COUNTS=${3:-500 2000 5000}
RUNS=${4:-5}
if ! (net_require) 2>/dev/null; then
  echo "burst: skipped (needs root and network namespaces)"
  exit 0
fi
T=$NET_TMP
BURST=$BUILD/bench-net/discovery_burst
FAKE=$BUILD/lanscout-fakedevice

max=0
for n in $COUNTS; do ((n > max)) && max=$n; done
lan_bridge br1
lan_host app eth0 10.231.0.1/16 br1
lan_host dev eth0 10.231.3.254/16 br1
# The device addresses 10.231.4.1, 10.231.4.2, ... in one batch.
device_addresses 4 "$max" >$T/addrs
ip -n "$(ns dev)" -batch $T/addrs


run() {
  local label=$1 devices=$2
  shift 2
  : >$T/runs
  for ((r = 1; r <= RUNS; r++)); do
    "$@" >>$T/runs 2>/dev/null || echo "listed=0 last_ms=0 drops=0" >>$T/runs
    sleep 0.2
  done
  printf '    %-44s listed %s of %d; last after %s ms; kernel drops %s; %s us CPU/datagram; buffer %s\n' \
    "$label" "$(stat listed $T/runs)" "$devices" "$(stat last_ms $T/runs)" "$(stat drops $T/runs)" \
    "$(stat cpu_us_per_datagram $T/runs | awk -F' / ' '{print $2}')" "$(stat rcvbuf $T/runs | awk -F' / ' '{print $2}')"
}

echo "burst: min / median / max over $RUNS runs (rmem_default $(cat /proc/sys/net/core/rmem_default)," \
  "rmem_max $(cat /proc/sys/net/core/rmem_max); buffer: what the kernel gave, doubled as it reports it)"
in_app=(ip netns exec "$(ns app)" env LANSCOUT_BENCH_NETNS=1)
for protocol in $PROTOCOLS; do
  for n in $COUNTS; do
    mode=serve
    [[ $protocol == ssdp ]] && mode=ssdp-serve
    rm -f $T/dev.ready
    bg_ns dev $T/dev.log "$FAKE" $mode --quiet --ready $T/dev.ready --devices "$n" --first-address 10.231.4.1 \
      --prefix burst
    responder=$NET_LAST_PID
    wait_for 30 "$protocol responder ready" test -f $T/dev.ready
    echo "  $protocol, $n devices answering one search at once:"
    run "system default receive buffer" "$n" "${in_app[@]}" "$BURST" "$n" 0
    run "program's buffer, without CAP_NET_ADMIN" "$n" "${in_app[@]}" capsh --drop=cap_net_admin -- -c \
      "'$BURST' $n program"
    run "program's buffer, forced (CAP_NET_ADMIN)" "$n" "${in_app[@]}" "$BURST" "$n" program
    bg_stop "$responder"
  done
done

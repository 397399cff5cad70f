#!/usr/bin/env bash
# Datagrams per second one receive thread takes from a queued burst, with
# parsing, the report lock and the store behind it; per protocol, min /
# median / max of RUNS runs. Everything stays inside one namespace of its
# own: the answers go from its local device addresses to its own address.
#   bench/discovery/receive.sh BUILD_DIR [RUNS] [DEVICES] [ROUNDS]
#   defaults: RUNS 5, DEVICES 2000, ROUNDS 10
source "$(dirname "$0")/../../tests/net/lib.sh"
source "$(dirname "$0")/lib.sh"
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-5}
DEVICES=${3:-2000}
ROUNDS=${4:-10}
if ! (net_require) 2>/dev/null; then
  echo "receive: skipped (needs root and network namespaces)"
  exit 0
fi
T=$NET_TMP
RATE=$BUILD/bench-net/discovery_receive_rate

lan_bridge br1
lan_host app eth0 10.231.0.1/16 br1
device_addresses 4 "$DEVICES" >$T/addrs
ip -n "$(ns app)" -batch $T/addrs


echo "receive: one receive thread draining $((DEVICES * ROUNDS)) queued answers of $DEVICES known devices;" \
  "min / median / max over $RUNS runs (load $(cut -d' ' -f1-3 /proc/loadavg))"
for protocol in broadcast ssdp; do
  : >$T/runs
  for ((r = 1; r <= RUNS; r++)); do
    in_ns app env LANSCOUT_BENCH_NETNS=1 "$RATE" $protocol "$DEVICES" "$ROUNDS" 10.231.0.1 10.231.4.1 >>$T/runs ||
      echo "per_second=0" >>$T/runs
  done
  printf '  %-9s %s datagrams/s; receive thread %s us CPU/datagram; %s allocations/datagram; kernel drops %s\n' \
    $protocol "$(stat per_second $T/runs)" "$(stat thread_cpu_us_per_datagram $T/runs)" \
    "$(stat allocations_per_datagram $T/runs)" "$(stat drops $T/runs)"
done

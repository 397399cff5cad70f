# What the discovery benchmarks share. Source after tests/net/lib.sh.
#
#   device_addresses FIRST COUNT
#       "addr add" lines for `ip -batch`: COUNT addresses in 10.231.0.0/16
#       counted from 10.231.FIRST.1 (10.231.4.1, 10.231.4.2, ...)
#   stat KEY FILE
#       min / median / max of KEY=value over the lines of FILE (one line per
#       run); "-" when no line has it

device_addresses() {
  local base=$(((10 << 24) + (231 << 16) + ($1 << 8) + 1)) n a
  for ((n = 0; n < $2; n++)); do
    a=$((base + n))
    echo "addr add $((a >> 24)).$(((a >> 16) & 255)).$(((a >> 8) & 255)).$((a & 255))/16 dev eth0"
  done
}

stat() {
  local key=$1 file=$2
  local values
  values=($(sed -n "s/.*\b$key=\([0-9.]*\).*/\1/p" "$file" | sort -g))
  local count=${#values[@]}
  ((count)) || { printf -- '-'; return; }
  printf '%s / %s / %s' "${values[0]}" "${values[$((count / 2))]}" "${values[$((count - 1))]}"
}

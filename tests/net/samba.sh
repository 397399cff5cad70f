# Samba and a GVfs session for the network tests and the demo. Source after
# lib.sh.
#
#   samba_serve HOST SHARE_DIR ADDR...
#       a guest share "public" of SHARE_DIR, served by Debian's smbd in the
#       namespace of HOST on ADDR... (port 445). smbd writes to its compiled-in
#       folders (/var/lib/samba, /var/log/samba, /run/samba, /var/cache/samba)
#       before it reads its configuration, so it runs in a mount namespace of
#       its own where private copies are bound over them (each folder made
#       first where it is missing), with a host name and /etc/hosts of its
#       own: the system's Samba
#       state is never touched, and nothing of the package's services runs.
#       smbd leads a process group of its own: when it stops it signals its
#       whole group, which must not be ours.
#   gvfs_session HOST
#       a private D-Bus session bus in the namespace of HOST, whose activated
#       GVfs daemons therefore run there too; sets GVFS_ENV to the variables
#       a client of that session needs (bus address, HOME with an empty
#       ~/.smb/smb.conf for libsmbclient, no display).
#   samba_require / gvfs_require   skip (exit 77) when a package is missing

samba_require() {
  command -v smbd >/dev/null 2>&1 || { net_log "SKIP: smbd is missing (Debian package samba)"; exit $NET_SKIP; }
}

gvfs_require() {
  command -v dbus-daemon >/dev/null 2>&1 || { net_log "SKIP: dbus-daemon is missing (package dbus)"; exit $NET_SKIP; }
  command -v gio >/dev/null 2>&1 || { net_log "SKIP: gio is missing (package libglib2.0-bin)"; exit $NET_SKIP; }
  [[ -x /usr/libexec/gvfsd && -x /usr/libexec/gvfsd-smb ]] ||
    { net_log "SKIP: GVfs with its SMB backend is missing (packages gvfs gvfs-backends)"; exit $NET_SKIP; }
}

samba_serve() {
  local host=$1 share=$2
  shift 2
  local d="$NET_TMP/samba-$host"
  mkdir -p "$d"/lib "$d"/log "$d"/run "$d"/cache
  # The package's state as it is, copied; smbd changes only the copy.
  cp -a /var/lib/samba/. "$d/lib/" 2>/dev/null || true
  # smbd serves the share as the guest account: it must be able to walk in.
  chmod 0711 "$NET_TMP" "$d"
  cat >"$d/smb.conf" <<CONF
[global]
  server role = standalone server
  workgroup = WORKGROUP
  interfaces = $*
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  map to guest = bad user
  guest account = nobody
  server min protocol = SMB2_10
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  log file = /var/log/samba/log.%m
[public]
  path = $share
  guest ok = yes
  read only = yes
CONF
  # smbd looks up its own host name for every session it sets up; where the
  # machine's name is not in /etc/hosts (a debootstrap root, a container)
  # that lookup goes to DNS, unreachable from the namespace, and each
  # session waits out its timeouts. So smbd gets a name of its own (a UTS
  # namespace) and a hosts file that knows it.
  printf '127.0.0.1\tlocalhost\n%s\tlanscout-nas\n' "$1" >"$d/hosts"
  bg_ns "$host" "$d/smbd.log" unshare --mount --uts --propagation private -- sh -c '
    set -e
    echo lanscout-nas >/proc/sys/kernel/hostname
    mount --bind "$1/hosts" /etc/hosts
    for dir in lib:/var/lib/samba log:/var/log/samba run:/run/samba cache:/var/cache/samba; do
      # No package makes /run/samba (smbd does when it runs as a service,
      # and /run is empty after every boot): the folder to mount over is
      # made first, empty, as smbd itself would make it.
      mkdir -p "${dir#*:}"
      mount --bind "$1/${dir%%:*}" "${dir#*:}"
    done
    exec smbd --foreground --debug-stdout -s "$1/smb.conf"' sh "$d"
  SAMBA_PID=$NET_LAST_PID
  local addr=$1
  wait_for 30 "smbd listening on $addr:445" in_ns "$host" bash -c "exec 3<>/dev/tcp/$addr/445"
}

gvfs_session() {
  local host=$1
  local d="$NET_TMP/gvfs-$host"
  mkdir -p "$d/home/.smb" "$d/runtime"
  chmod 0700 "$d/runtime"
  : >"$d/home/.smb/smb.conf"
  GVFS_ENV=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$d/home" XDG_RUNTIME_DIR="$d/runtime"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$d/bus" GVFS_DISABLE_FUSE=1)
  # The daemons the bus starts inherit its environment: no FUSE mount, and
  # libsmbclient reads the empty configuration of this HOME.
  bg_ns "$host" "$d/dbus.log" "${GVFS_ENV[@]}" dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$d/bus"
  wait_for 20 "session bus of $host" test -S "$d/bus"
}

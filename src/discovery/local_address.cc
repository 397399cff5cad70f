/*
 * Reads the kernel's IPv4 interface list and narrows it in steps: every entry, then the up,
 * non-loopback, indexed ones once per address, then those of them that can broadcast and are no
 * point-to-point link. IsDottedIPv4 and IsDeviceAddress check address text strictly, and
 * SendWithPacketInfo sends one datagram with its interface and source chosen per packet.
 */
#include "discovery/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>

bool ListInterfaceAddresses(std::vector<LocalInterfaceAddress>& out, std::string& error) {
  out.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    error = std::strerror(errno);
    return false;
  }
  for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    // Entries without an address, or of another family such as IPv6, are skipped.
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {0};
    const sockaddr_in* sin = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
    if (!inet_ntop(AF_INET, &sin->sin_addr, text, sizeof(text))) continue;
    LocalInterfaceAddress entry;
    entry.name = ifa->ifa_name ? ifa->ifa_name : "";
    // if_nametoindex gives 0 for a name it does not know; UsableInterfaceAddresses drops such
    // entries.
    entry.index = if_nametoindex(entry.name.c_str());
    entry.address = text;
    entry.up = (ifa->ifa_flags & IFF_UP) != 0;
    entry.loopback = (ifa->ifa_flags & IFF_LOOPBACK) != 0;
    entry.broadcast = (ifa->ifa_flags & IFF_BROADCAST) != 0;
    entry.pointToPoint = (ifa->ifa_flags & IFF_POINTOPOINT) != 0;
    out.push_back(entry);
  }
  freeifaddrs(list);
  return true;
}

std::vector<LocalInterfaceAddress> UsableInterfaceAddresses(const std::vector<LocalInterfaceAddress>& all) {
  std::vector<LocalInterfaceAddress> usable;
  for (const LocalInterfaceAddress& a : all) {
    if (!a.up || a.loopback || a.index == 0) continue;
    bool seen = false;
    // An interface listed twice, or two interfaces with one address, give one entry: the first in
    // list order.
    for (const LocalInterfaceAddress& u : usable) seen = seen || u.address == a.address;
    if (!seen) usable.push_back(a);
  }
  return usable;
}

std::vector<LocalInterfaceAddress> SearchInterfaceAddresses() {
  std::vector<LocalInterfaceAddress> all;
  std::string error;
  // On a failed read `all` stays empty, because ListInterfaceAddresses clears it first, so the
  // result is empty.
  ListInterfaceAddresses(all, error);
  return SearchInterfaceAddresses(all);
}

std::vector<LocalInterfaceAddress> SearchInterfaceAddresses(const std::vector<LocalInterfaceAddress>& all) {
  std::vector<LocalInterfaceAddress> search;
  for (const LocalInterfaceAddress& a : UsableInterfaceAddresses(all)) {
    if (a.broadcast && !a.pointToPoint) search.push_back(a);
  }
  return search;
}

bool NoInterfaceUp(const std::vector<LocalInterfaceAddress>& all) { return UsableInterfaceAddresses(all).empty(); }

bool IsDottedIPv4(const char* text, size_t length) {
  size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= length || text[i] != '.') return false;
      ++i;
    }
    size_t start = i;
    unsigned value = 0;
    while (i < length && i - start < 4 && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
    }
    size_t digits = i - start;
    if (digits == 0 || digits > 3 || value > 255) return false;
    if (digits > 1 && text[start] == '0') return false;
  }
  return i == length;
}

bool IsDeviceAddress(const char* text, size_t length) {
  if (!IsDottedIPv4(text, length)) return false;
  unsigned first = 0;
  for (size_t i = 0; i < length && text[i] != '.'; ++i) first = first * 10 + static_cast<unsigned>(text[i] - '0');
  return first != 0 && first != 127 && first < 224;
}

ssize_t SendWithPacketInfo(int fd, const void* data, size_t length, const sockaddr_in& to, unsigned ifindex,
                           in_addr source) {
  iovec iov{const_cast<void*>(data), length};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {0};
  msghdr msg{};
  msg.msg_name = const_cast<sockaddr_in*>(&to);
  msg.msg_namelen = sizeof(to);
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  // With both zero, no control data is attached and the kernel routes the datagram as usual.
  if (ifindex != 0 || source.s_addr != 0) {
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    cmsghdr* cmsg = CMSG_FIRSTHDR(&msg);
    cmsg->cmsg_level = IPPROTO_IP;
    cmsg->cmsg_type = IP_PKTINFO;
    cmsg->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(ifindex);
    info.ipi_spec_dst = source;
    // Copied rather than assigned, because CMSG_DATA need not be aligned for in_pktinfo.
    std::memcpy(CMSG_DATA(cmsg), &info, sizeof(info));
  }
  return sendmsg(fd, &msg, MSG_NOSIGNAL);
}

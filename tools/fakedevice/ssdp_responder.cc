// lanscout-fakedevice ssdp-serve: many devices of the multicast search
// behind one socket. Joined to 239.143.255.250 on port 1900, it answers
// every M-SEARCH for the storage device type (or ssdp:all) at once with one
// answer per device, each sent from that device's own address; with
// --farewell it announces ssdp:byebye for every device when stopped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "discovery/multicast_search.h"
#include "fakedevice.h"

namespace fake {

namespace {

const char kDeviceType[] = "urn:schemas-upnp-org:device:HomeNasDevice:1";

std::string Server(const Device& d) {
  return "Linux/4.14 VELQ/2.0.4, UPnP/1.0, " + d.vendor + "/" + d.host + "/" + d.product;
}

std::string Answer(const Device& d) {
  return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT: \r\n"
         "LOCATION: http://" + d.address + ":80/description.xml\r\n"
         "SERVER: " + Server(d) + "\r\n"
         "ST: " + kDeviceType + "\r\n"
         "USN: uuid:" + d.id + "::" + kDeviceType + "\r\n\r\n";
}

std::string Byebye(const Device& d) {
  return std::string("NOTIFY * HTTP/1.1\r\nHOST: ") + MULTICAST_SEARCH_GROUP + ":1900\r\n"
         "NT: upnp:rootdevice\r\nNTS: ssdp:byebye\r\n"
         "SERVER: " + Server(d) + "\r\n"
         "USN: uuid:" + d.id + "::upnp:rootdevice\r\n\r\n";
}

bool IsSearchForUs(const char* data, size_t length) {
  std::string message(data, length);
  return message.rfind("M-SEARCH", 0) == 0 &&
         (message.find(kDeviceType) != std::string::npos || message.find("ssdp:all") != std::string::npos);
}

}  // namespace

int ServeSsdp(const Options& o) {
  int fd = OpenBoundSocket(MULTICAST_SEARCH_PORT);
  ip_mreq membership{};
  membership.imr_multiaddr = ParseAddress(MULTICAST_SEARCH_GROUP);
  membership.imr_interface.s_addr = htonl(INADDR_ANY);
  if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0) {
    Fail(std::string("joining the group: ") + std::strerror(errno), 1);
  }
  CatchStopSignals();

  std::vector<std::string> answers;
  std::vector<in_addr> sources;
  for (const Device& d : o.devices) {
    answers.push_back(Answer(d));
    sources.push_back(ParseAddress(d.address));
  }
  if (!o.ready.empty()) std::ofstream(o.ready) << getpid() << "\n";
  if (!o.quiet) {
    std::printf("fakedevice: %zu SSDP device(s) listening on port 1900\n", o.devices.size());
    std::fflush(stdout);
  }
  for (;;) {
    char buffer[2048];
    sockaddr_in from{};
    ssize_t n = ReceiveUntilStopped(fd, buffer, sizeof(buffer), from);
    if (n < 0) break;
    if (!IsSearchForUs(buffer, static_cast<size_t>(n))) continue;
    if (!o.quiet) {
      char text[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
      std::printf("fakedevice: M-SEARCH from %s:%d, answering for %zu device(s)\n", text, ntohs(from.sin_port),
                  answers.size());
      std::fflush(stdout);
    }
    for (size_t i = 0; i < answers.size(); ++i) {
      for (int r = 0; r < o.repeat; ++r) SendFrom(fd, answers[i], sources[i], from);
    }
  }
  if (o.farewell) {
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_addr = ParseAddress(MULTICAST_SEARCH_GROUP);
    group.sin_port = htons(MULTICAST_SEARCH_PORT);
    for (size_t i = 0; i < o.devices.size(); ++i) SendFrom(fd, Byebye(o.devices[i]), sources[i], group);
  }
  close(fd);
  return 0;
}

}  // namespace fake

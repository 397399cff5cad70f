// Counters the discovery benchmarks read around a run: the kernel's UDP
// counters (how many datagrams it dropped for a full receive buffer) and
// CPU time of the process or of one thread.
#pragma once

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A counter of the Udp lines of /proc/net/snmp ("Udp: InDatagrams ..." and
// the values below it); -1 when there is none of that name.
inline long UdpCounter(const std::string& name) {
  std::ifstream in("/proc/net/snmp");
  std::string header, values;
  while (std::getline(in, header)) {
    if (header.rfind("Udp: ", 0) != 0) continue;
    std::getline(in, values);
    std::istringstream names(header), numbers(values);
    std::string key, value;
    while (names >> key && numbers >> value) {
      if (key == name) return std::atol(value.c_str());
    }
  }
  return -1;
}

inline double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

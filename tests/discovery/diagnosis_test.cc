// Why a search found nothing: the most specific cause that holds, its text
// with what to do, the interfaces discovery sends to, and the port range
// the shipped firewall definitions open.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "discovery/local_address.h"
#include "discovery/search_control.h"
#include "discovery/search_diagnosis.h"

namespace {

TEST(Diagnosis, MostSpecificCauseFirst) {
  struct Case {
    bool portDenied;
    int interfaces;
    long datagrams, devices;
    SearchDiagnosis want;
  };
  const Case cases[] = {
      {true, 0, 0, 0, SearchDiagnosis::kBroadcastPortDenied},
      {true, 2, 9, 0, SearchDiagnosis::kBroadcastPortDenied},
      {false, 0, 0, 0, SearchDiagnosis::kNoInterface},
      {false, 0, 5, 0, SearchDiagnosis::kNoInterface},
      {false, 1, 0, 0, SearchDiagnosis::kNoAnswer},
      {false, 1, 3, 0, SearchDiagnosis::kNoDeviceAnswer},
      // A device in the store (one that answered after the list's last
      // update, say) is no empty search.
      {true, 0, 0, 1, SearchDiagnosis::kNone},
      {false, 1, 3, 2, SearchDiagnosis::kNone},
  };
  for (const Case& c : cases) {
    SearchFacts f;
    f.broadcastPortDenied = c.portDenied;
    f.interfaces = c.interfaces;
    f.datagrams = c.datagrams;
    f.devices = c.devices;
    EXPECT_EQ(DiagnoseEmptySearch(f), c.want) << c.portDenied << " " << c.interfaces << " " << c.datagrams << " "
                                               << c.devices;
  }
}

TEST(Diagnosis, SearchRequestsAreNoAnswers) {
  BeginSearchDiagnosis();
  const std::string search = "M-SEARCH * HTTP/1.1\r\nHOST: 239.143.255.250:1900\r\n\r\n";
  NoteReceivedDatagram(search.data(), static_cast<int>(search.size()));
  NoteReceivedDatagram("M-SEA", 5);  // too short to be one: an answer of sorts
  EXPECT_EQ(CollectSearchFacts().datagrams, 1);
  const char dhcp[300] = {1};
  NoteReceivedDatagram(dhcp, sizeof(dhcp));
  NoteReceivedDatagram(nullptr, 10);
  NoteReceivedDatagram(dhcp, 0);
  EXPECT_EQ(CollectSearchFacts().datagrams, 2);
  BeginSearchDiagnosis();
  EXPECT_EQ(CollectSearchFacts().datagrams, 0);
}

TEST(Diagnosis, TextsSayWhatToDo) {
  EXPECT_EQ(DiagnosisText(SearchDiagnosis::kNone), "");
  std::string firewall = DiagnosisText(SearchDiagnosis::kNoAnswer);
  EXPECT_NE(firewall.find("allow incoming UDP on ports 67, 1900, 1530-1730:"), std::string::npos) << firewall;
  EXPECT_NE(firewall.find("\nfirewalld: sudo firewall-cmd --permanent --add-service=lanscout && sudo firewall-cmd "
                          "--reload\nufw: sudo ufw allow Lanscout"),
            std::string::npos)
      << firewall;
  EXPECT_NE(DiagnosisText(SearchDiagnosis::kNoInterface).find("no network interface with an IPv4 address"),
            std::string::npos);
  EXPECT_NE(DiagnosisText(SearchDiagnosis::kNoDeviceAnswer).find("none of them was from a storage device"),
            std::string::npos);
  // The port-67 explanation repeats the line stderr got, command and all.
  NoteBroadcastPortDenied("prog: cannot bind UDP port 67 ... run: sudo setcap cap_net_bind_service=+ep /x/prog");
  EXPECT_EQ(DiagnosisText(SearchDiagnosis::kBroadcastPortDenied),
            "No device found.\nprog: cannot bind UDP port 67 ... run: sudo setcap cap_net_bind_service=+ep /x/prog");
  EXPECT_TRUE(CollectSearchFacts().broadcastPortDenied);
}

TEST(Diagnosis, SearchInterfacesLeaveOutTunnelsAndLinksWithoutBroadcast) {
  auto itf = [](const char* name, unsigned index, const char* address, bool up, bool loopback, bool broadcast,
                bool p2p) {
    LocalInterfaceAddress a;
    a.name = name;
    a.index = index;
    a.address = address;
    a.up = up;
    a.loopback = loopback;
    a.broadcast = broadcast;
    a.pointToPoint = p2p;
    return a;
  };
  std::vector<LocalInterfaceAddress> all = {
      itf("lo", 1, "127.0.0.1", true, true, false, false),
      itf("eth0", 2, "192.168.1.5", true, false, true, false),
      itf("tun0", 3, "10.8.0.2", true, false, false, true),     // OpenVPN, WireGuard-like
      itf("ppp0", 4, "10.64.0.9", true, false, false, true),    // a dial-up or mobile link
      itf("wg0", 5, "10.9.0.2", true, false, false, false),     // no broadcast, not point-to-point
      itf("odd0", 6, "10.7.0.2", true, false, true, true),      // both flags: a tunnel still
      itf("eth1", 7, "192.168.2.5", false, false, true, false), // down
      itf("wlan0", 8, "10.1.1.7", true, false, true, false),
  };
  std::vector<std::string> names;
  for (const LocalInterfaceAddress& a : SearchInterfaceAddresses(all)) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"eth0", "wlan0"}));
  EXPECT_EQ(UsableInterfaceAddresses(all).size(), 6u);
}

TEST(Diagnosis, FirewallDefinitionsOpenExactlyThePortsTheWorkersUse) {
  // The per-address workers' ports: base ports every 20 from the first to
  // the last, each with up to 20 retries above it.
  EXPECT_EQ((SEARCH_LAST_COMMAND_BASE_PORT - SEARCH_FIRST_COMMAND_PORT) % SEARCH_COMMAND_PORT_STEP, 0);
  EXPECT_EQ(SEARCH_LAST_COMMAND_PORT, SEARCH_LAST_COMMAND_BASE_PORT + 20);
  EXPECT_EQ(ReceivePortList(), "67, 1900, 1530-1730");
  auto read = [](const char* name) {
    std::ifstream in(std::string(LANSCOUT_SOURCE_DIR) + "/data/firewall/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string xml = read("lanscout.xml");
  std::vector<std::string> ports;
  std::regex port("<port protocol=\"(\\w+)\" port=\"([0-9-]+)\"/>");
  for (std::sregex_iterator it(xml.begin(), xml.end(), port), end; it != end; ++it)
    ports.push_back((*it)[1].str() + " " + (*it)[2].str());
  EXPECT_EQ(ports, (std::vector<std::string>{"udp 67", "udp 1900", "udp 1530-1730"}));
  EXPECT_NE(read("lanscout.ufw").find("\nports=67,1900/udp|1530:1730/udp\n"), std::string::npos);
}

}  // namespace

/*
 * Builds the multicast search request, parses answers and announcements into device records, and
 * runs two workers on them. The group worker binds the group port with address reuse and keeps one
 * membership per broadcast-capable interface in m_joined. It picks an outgoing interface for each
 * pass and hands each parsed record through StoreUnlessRepeat to OnSearchDeviceFound. The
 * per-address worker, derived from it, binds its own local address, sends through that interface
 * and uses the same receive path. m_stateLock is recursive because the locked methods call one
 * another while holding it.
 */
#include "discovery/multicast_search.h"

#include <cstring>
#include <string_view>

#include <boost/asio/ip/multicast.hpp>

#include "support/trace.h"
#include "discovery/local_address.h"
#include "discovery/search_control.h"

using boost::asio::ip::udp;

const std::string& MulticastSearchRequest() {
  // Built once, on the first call; later calls return the same string.
  static const std::string request =
      "M-SEARCH * HTTP/1.1\r\n"
      "HOST: 239.143.255.250:1900\r\n"
      "ST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
      "MAN: \"ssdp:discover\"\r\n"
      "MX: 3\r\n"
      "\r\n";
  return request;
}

namespace {

constexpr size_t npos = std::string_view::npos;

void SetField(char (&field)[SEARCH_DEVICE_TEXT_SIZE], std::string_view value) {
  SetDeviceText(field, value.data(), value.size());
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Firmware version and descriptor tokens of the SERVER value; what is not
// found stays empty.
void ParseServer(std::string_view msg, SearchDeviceInfo& out) {
  size_t server = msg.find("SERVER:");
  if (server == npos) return;
  // The firmware token is searched only from the SERVER header on. With "SERVER: VELQ/2.1, x,
  // Vend/nas1/N200/r2\r\n" the fields become firmware "2.1", vendor "Vend", host name "nas1",
  // product "N200" and extra "r2".
  size_t velq = msg.find("VELQ/", server);
  if (velq == npos) return;
  size_t versionStart = velq + 5;
  size_t comma1 = msg.find(',', versionStart);
  if (comma1 == npos) return;
  // Each field is set as soon as it is found, so a value cut short further on still leaves the
  // earlier fields filled.
  SetField(out.szFirmware, msg.substr(versionStart, comma1 - versionStart));
  size_t comma2 = msg.find(',', comma1 + 1);
  if (comma2 == npos) return;
  size_t start = comma2 + 2;  // the comma and the blank after it
  // substr throws when its start lies past the end, which a second comma as the very last
  // character would cause; a start exactly at the end gives an empty descriptor, which finds no
  // slash.
  if (start > msg.size()) return;
  size_t end = msg.find('\r', start);
  std::string_view desc = msg.substr(start, end == npos ? npos : end - start);

  size_t slash1 = desc.find('/');
  if (slash1 == npos) return;
  SetField(out.szVendor, desc.substr(0, slash1));
  size_t slash2 = desc.find('/', slash1 + 1);
  if (slash2 == npos) return;
  SetField(out.szHostName, desc.substr(slash1 + 1, slash2 - slash1 - 1));
  size_t slash3 = desc.find('/', slash2 + 1);
  // With only three parts the product runs to the end of the descriptor and extra stays empty.
  if (slash3 == npos) {
    SetField(out.szProduct, desc.substr(slash2 + 1));
    return;
  }
  SetField(out.szProduct, desc.substr(slash2 + 1, slash3 - slash2 - 1));
  SetField(out.szExtra, desc.substr(slash3 + 1));
}

}  // namespace

MulticastParseResult ParseMulticastMessage(const char* data, size_t length, const char* senderIP,
                                           SearchDeviceInfo& out) {
  if (!data) return MulticastParseResult::kDropped;
  // Text after a zero byte is ignored, so a buffer padded with zeros parses like the message
  // alone.
  std::string_view msg(data, strnlen(data, length));
  if (msg.find("VELQ") == npos) return MulticastParseResult::kDropped;

  // Address: the LOCATION host when it is an address a device can have,
  // else the sender. The header is network text that later becomes a URL,
  // a share path and part of command lines, so nothing else is taken from
  // it; and a loopback, broadcast or multicast address there would send
  // Log In and My Storage to this machine or to everyone.
  std::string_view sender(senderIP ? senderIP : "");
  std::string_view address = sender;
  size_t location = msg.find("LOCATION:");
  if (location != npos) {
    // A LOCATION header without "//" or without a later colon drops the whole message instead of
    // falling back to the sender.
    size_t slashes = msg.find("//", location);
    if (slashes == npos) return MulticastParseResult::kDropped;
    size_t hostStart = slashes + 2;
    size_t colon = msg.find(':', hostStart);
    if (colon == npos) return MulticastParseResult::kDropped;
    std::string_view host = msg.substr(hostStart, colon - hostStart);
    if (IsDeviceAddress(host.data(), host.size())) address = host;
  }
  // Reached with either the LOCATION host or the sender's address; a missing sender is the empty
  // text, which fails here.
  if (!IsDeviceAddress(address.data(), address.size())) return MulticastParseResult::kDropped;

  // `out` is written only at the end, so a dropped message leaves the caller's record untouched.
  SearchDeviceInfo rec = MakeSearchDeviceInfo();
  ParseServer(msg, rec);

  size_t usn = msg.find("USN:");
  if (usn == npos) return MulticastParseResult::kDropped;
  size_t uuid = msg.find("uuid:", usn);
  if (uuid == npos) return MulticastParseResult::kDropped;
  size_t uuidStart = uuid + 5;
  // The id runs from after "uuid:" to the first "::", so "USN: uuid:ab12::upnp:rootdevice" gives
  // "ab12".
  size_t uuidEnd = msg.find("::", uuidStart);
  if (uuidEnd == npos) return MulticastParseResult::kDropped;

  int type = SEARCH_TYPE_NONE;
  // Responses to a search begin with the HTTP status line; announcements begin with NOTIFY.
  if (StartsWith(msg, "HTTP")) {
    type = SEARCH_TYPE_RESPONSE;
  } else if (StartsWith(msg, "NOTIFY")) {
    // Announcements that do not mention the root device anywhere are dropped.
    if (msg.find("rootdevice") == npos) return MulticastParseResult::kDropped;
    size_t nts = msg.find("NTS:");
    if (nts == npos) return MulticastParseResult::kDropped;
    size_t value = nts + 4;
    while (value < msg.size() && (msg[value] == ' ' || msg[value] == '\t')) ++value;
    std::string_view rest = msg.substr(value);
    // An NTS value other than alive or byebye keeps SEARCH_TYPE_NONE, and the record is still
    // returned as a device.
    if (StartsWith(rest, "ssdp:alive")) {
      type = SEARCH_TYPE_ALIVE;
    } else if (StartsWith(rest, "ssdp:byebye")) {
      type = SEARCH_TYPE_BYEBYE;
    }
  } else {
    return MulticastParseResult::kDropped;
  }

  SetField(rec.szID, msg.substr(uuidStart, uuidEnd - uuidStart));
  SetField(rec.szIP, address);
  rec.nType = type;
  out = rec;
  return MulticastParseResult::kDevice;
}

// --- the group worker ---

int CSearchDeviceMulticastThread::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread   ", nPort);
  std::string error;
  // Listens on nPort of every local address; with reuse set, other sockets of the machine can
  // share the port.
  udp::endpoint local(udp::v4(), static_cast<unsigned short>(nPort));
  // Passed to OpenBindAndStart to set up the socket. m_joined is emptied so that JoinGroupOn,
  // which skips the interfaces listed there, joins every interface on this socket.
  auto prepare = [this] {
    // Shares the port with other listeners of the machine.
    m_socket.set_option(udp::socket::reuse_address(true));
    m_joined.clear();
    AlterMulticastGroup(true);
  };
  if (OpenBindAndStart(local, prepare, error)) return 1;
  WriteLog("SendThread %d : Create Search Device Work Thread Error : %s   ", nPort, error.c_str());
  // Only workers made with bRetry go on to another port.
  if (bRetry) RetryCreateWorkThread();
  return 0;
}

void CSearchDeviceMulticastThread::RetryCreateWorkThread() {
  WriteLog("SendThread %d : Handle Create Search Device Work Thread Error  ", nPort);
  // Gives up once testCount reaches 20 or the search is stopping. Each retry moves to the next
  // port number and calls CreateWorkThread again, which can retry in turn.
  if (testCount >= 20 || g_bSearchStopping) return;
  ++nPort;
  ++testCount;
  WriteLog("SendThread %d : Test Create Search Device Work Thread, testCount = %d, port = %d  ", nPort, testCount,
           nPort);
  CreateWorkThread();
}

boost::system::error_code CSearchDeviceMulticastThread::SetGroupMembership(const std::string& itf, bool join) {
  const boost::asio::ip::address_v4 group = boost::asio::ip::make_address_v4(MULTICAST_SEARCH_GROUP);
  boost::system::error_code ec;
  boost::asio::ip::address_v4 local =
      itf.empty() ? boost::asio::ip::address_v4::any() : boost::asio::ip::make_address_v4(itf, ec);
  if (ec) return ec;
  if (join) {
    m_socket.set_option(boost::asio::ip::multicast::join_group(group, local), ec);
  } else {
    m_socket.set_option(boost::asio::ip::multicast::leave_group(group, local), ec);
  }
  return ec;
}

void CSearchDeviceMulticastThread::AlterMulticastGroup(bool join) {
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  // Joining reads the interface list now. If it cannot be read the list is empty, NoInterfaceUp
  // holds, and the group is joined on the default interface.
  if (join) {
    std::vector<LocalInterfaceAddress> all;
    std::string listError;
    ListInterfaceAddresses(all, listError);
    JoinGroupOn(all);
    return;
  }
  // Every recorded membership is left; failures are only traced, and the record is cleared either
  // way.
  for (const std::string& itf : m_joined) {
    if (boost::system::error_code ec = SetGroupMembership(itf, false)) {
      WriteLog("SendThread %d : Alter Device Mulitcast Group Error : %s  \r\n", nPort, ec.message().c_str());
    } else {
      WriteLog("SendThread %d : Leave To Multicast Group Info ", nPort);
    }
  }
  m_joined.clear();
}

void CSearchDeviceMulticastThread::JoinGroupOn(const std::vector<LocalInterfaceAddress>& all) {
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  // Broadcast-capable interfaces only: a membership on a tunnel would send
  // its reports into it. The default interface only when nothing is up.
  std::vector<std::string> wanted;
  for (const LocalInterfaceAddress& a : SearchInterfaceAddresses(all)) wanted.push_back(a.address);
  // The default interface is added only when no usable interface is up; with only tunnels up,
  // wanted stays empty and nothing is joined.
  if (NoInterfaceUp(all)) wanted.push_back("");
  for (const std::string& itf : wanted) {
    bool already = false;
    for (const std::string& j : m_joined) already = already || j == itf;
    // Interfaces already joined are skipped, so calling this on every pass adds only interfaces
    // that came up since.
    if (already) continue;
    boost::system::error_code ec = SetGroupMembership(itf, true);
    // The join reports address_in_use when the socket already holds this membership, and it is
    // recorded so later passes do not try it again. Failed joins are not recorded and are tried
    // again on the next pass.
    if (ec == boost::asio::error::address_in_use) {
      m_joined.push_back(itf);  // joined before on this interface
    } else if (ec) {
      WriteLog("SendThread %d : Alter Device Mulitcast Group Error : %s  \r\n", nPort, ec.message().c_str());
    } else {
      m_joined.push_back(itf);
      WriteLog("SendThread %d : Add To Multicast Group Info ", nPort);
    }
  }
}

int CSearchDeviceMulticastThread::ExitWorkThread() {
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  // Memberships are left only on an open socket; the base exit runs in any case.
  if (m_socket.is_open()) AlterMulticastGroup(false);
  return CSearchDeviceThread::ExitWorkThread();
}

void CSearchDeviceMulticastThread::SendRequest() {
  WriteLog("SendThread %d : Send Search Device Command  ", nPort);
  const std::string& request = MulticastSearchRequest();
  udp::endpoint to(boost::asio::ip::make_address_v4(MULTICAST_SEARCH_GROUP), MULTICAST_SEARCH_PORT);
  boost::system::error_code ec;
  {
    // The lock covers only the send, so no membership or interface change runs during it; the
    // trace happens outside the lock.
    std::lock_guard<std::recursive_mutex> lock(m_stateLock);
    m_socket.send_to(boost::asio::buffer(request.data(), request.size()), to, 0, ec);
  }
  if (ec) WriteLog("SendThread %d : Send Search Device Error : %s   ", nPort, ec.message().c_str());
}

int CSearchDeviceMulticastThread::SendSearchCommand(const DhcpSearchPacket* packet) {
  // The interfaces as they are now, read once for the pass.
  std::vector<LocalInterfaceAddress> all;
  std::string listError;
  // A list that cannot be read is left empty: then only the default interface is joined, and the
  // search goes out without an interface set here.
  ListInterfaceAddresses(all, listError);
  {
    std::lock_guard<std::recursive_mutex> lock(m_stateLock);
    if (m_socket.is_open()) JoinGroupOn(all);
    // When no interface may be used the pass sends nothing. `packet` is not used by this worker.
    if (!ChooseOutboundInterface(all)) return 0;
  }
  SendRequest();
  return 0;
}

bool CSearchDeviceMulticastThread::ChooseOutboundInterface(const std::vector<LocalInterfaceAddress>& all) {
  // The routing choice would be a VPN tunnel when it holds the default
  // route: the search leaves through the first broadcast-capable interface,
  // and not at all when only tunnels are up.
  std::vector<LocalInterfaceAddress> search = SearchInterfaceAddresses(all);
  // No usable interface at all gives true and leaves the outgoing interface as it was. If usable
  // interfaces exist but none may be searched, as with only tunnels up, the result is false.
  // Otherwise the first search interface is set.
  if (search.empty()) return NoInterfaceUp(all);
  if (!m_socket.is_open()) return true;  // the send fails and is traced
  boost::system::error_code ec;
  boost::asio::ip::address_v4 local = boost::asio::ip::make_address_v4(search.front().address, ec);
  // A failure to set the interface is traced, but the search still goes out.
  if (!ec) m_socket.set_option(boost::asio::ip::multicast::outbound_interface(local), ec);
  if (ec) WriteLog("SendThread %d : Send Search Device Error : %s   ", nPort, ec.message().c_str());
  return true;
}

void CSearchDeviceMulticastThread::HandleReceive(const char* data, int length, const char* senderIP) {
  WriteLog("SendThread %d : Handle Mulitcast Recive Information  ", nPort);
  SearchDeviceInfo info;
  // Empty or failed reads, and messages that do not parse into a device, are ignored without a
  // trace.
  if (length <= 0 ||
      ParseMulticastMessage(data, static_cast<size_t>(length), senderIP, info) != MulticastParseResult::kDevice) {
    return;
  }
  // Records that StoreUnlessRepeat turns down are traced as old devices and not reported.
  if (!StoreUnlessRepeat(info, true)) {
    WriteLog("SendThread %d : Handle Mulitcast Recive Information Fail : Old Device, type = %d ", nPort, info.nType);
    return;
  }
  WriteLog("SendThread %d : Handle Mulitcast Recive Information Success, type = %d ", nPort, info.nType);
  OnSearchDeviceFound(info, nPort);
}

// --- the per-address worker ---

int CSearchDeviceMultiCommandThead::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread   ", nPort);
  std::string error;
  // LocalEndpoint fills `error` on failure; then the socket is not opened and the retry path below
  // is taken.
  udp::endpoint local = LocalEndpoint(error);
  bool created = false;
  if (error.empty()) {
    auto prepare = [this, &local] {
      // Its search leaves through the interface of its own address.
      if (!local.address().is_unspecified()) {
        m_socket.set_option(boost::asio::ip::multicast::outbound_interface(local.address().to_v4()));
      }
    };
    created = OpenBindAndStart(local, prepare, error);
  }
  if (created) return 1;
  WriteLog("SendThread %d : Create Search Device Work Thread Error : %s   ", nPort, error.c_str());
  if (bRetry) RetryCreateWorkThread();
  return 0;
}

int CSearchDeviceMultiCommandThead::ExitWorkThread() {
  // This worker joined no group, so no membership is left; only receiving is stopped.
  StopReceiving();
  WriteLog("SendThread %d : Exit Search Device Tread , bExitSock : %d  ", nPort, 1);
  return 0;
}

int CSearchDeviceMultiCommandThead::SendSearchCommand(const DhcpSearchPacket* packet) {
  // Sends at once: the interfaces are not read again and `packet` is not used.
  SendRequest();
  return 0;
}

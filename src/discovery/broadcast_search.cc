/*
 * Sends the broadcast search query and turns the answers into device records. CreateWorkThread
 * binds the local port with broadcast enabled. SendSearchCommand sends the prepared query once per
 * interface index, holding m_stateLock around the socket. HandleReceive passes each datagram
 * through ParseBroadcastAnswer, hands accepted records to StoreUnlessRepeat, and announces stored
 * ones through OnSearchDeviceFound.
 */
#include "discovery/broadcast_search.h"

#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include <boost/asio/ip/address_v4.hpp>

#include "support/trace.h"
#include "discovery/local_address.h"
#include "discovery/port_notice.h"
#include "discovery/search_control.h"

using boost::asio::ip::udp;

DhcpSearchPacket MakeDhcpSearchQuery() {
  DhcpSearchPacket packet;
  // Zeroing the whole packet first makes the reserved bytes and the text zero, so the query is
  // exactly the documented bytes.
  std::memset(&packet, 0, sizeof(packet));
  packet.op = DHCP_SEARCH_OP_QUERY;
  packet.type = 1;
  std::memset(packet.address, 0xFF, sizeof(packet.address));
  return packet;
}

namespace {

// The value of `key` in the answer text, or empty when the key is absent.
std::string_view FindValue(std::string_view text, std::string_view key) {
  // The key is looked up anywhere in the text. For example, "host=nas&id=7" with key "id=" finds
  // it at 9, starts at 12, finds no '&' after it, and yields "7".
  size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  size_t start = at + key.size();
  size_t end = text.find('&', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The view is not zero-ended, so its size bounds the copy; an absent key gives an empty view and
// an all-zero field.
void SetField(char (&field)[SEARCH_DEVICE_TEXT_SIZE], std::string_view value) {
  SetDeviceText(field, value.data(), value.size());
}

}  // namespace

BroadcastParseResult ParseBroadcastAnswer(const void* data, size_t length, const char* senderIP,
                                          SearchDeviceInfo& out) {
  // Checking the length before the memcpy keeps the copy of sizeof(packet) bytes inside the
  // received data.
  if (!data || length != DHCP_SEARCH_PACKET_SIZE) return BroadcastParseResult::kIgnored;
  // The sender becomes the device's address, which Log In and My Storage
  // connect to.
  if (!senderIP || !IsDeviceAddress(senderIP, std::strlen(senderIP))) return BroadcastParseResult::kIgnored;
  DhcpSearchPacket packet;
  std::memcpy(&packet, data, sizeof(packet));
  // A datagram of the right size that is not an answer, such as another host's query, is reported
  // as not a device.
  if (packet.op != DHCP_SEARCH_OP_ANSWER) return BroadcastParseResult::kNotDevice;

  out = MakeSearchDeviceInfo();
  SetDeviceText(out.szIP, senderIP, senderIP ? std::strlen(senderIP) : 0);
  out.nType = packet.type;
  // strnlen is bounded by the 128-byte text, so a full text with no zero byte is not read past.
  std::string_view text(packet.text, strnlen(packet.text, sizeof(packet.text)));
  SetField(out.szID, FindValue(text, "id="));
  SetField(out.szHostName, FindValue(text, "host="));
  SetField(out.szVendor, FindValue(text, "vendor="));
  SetField(out.szProduct, FindValue(text, "product="));
  return BroadcastParseResult::kDevice;
}

int CSearchDeviceBroadcastThread::CreateWorkThread() {
  WriteLog("SendThread %d : Create Search Device Work Thread ", nPort);
  std::string error;
  udp::endpoint local(udp::v4(), static_cast<unsigned short>(nPort));
  // Without the broadcast option the kernel refuses sends to 255.255.255.255.
  auto prepare = [this] { m_socket.set_option(boost::asio::socket_base::broadcast(true)); };
  boost::system::error_code code;
  if (OpenBindAndStart(local, prepare, error, &code)) return 1;
  WriteLog("SendThread %d : Create Search Device Work Thread Error : %s   ", nPort, error.c_str());
  // Binding port 67 is what needs privilege, so a permission error is reported as such; other
  // errors are only logged.
  if (code == boost::system::errc::permission_denied) ReportPrivilegedPortDenied(nPort);
  return 0;
}

int CSearchDeviceBroadcastThread::SendSearchCommand(const DhcpSearchPacket* packet) {
  WriteLog("SendThread %d : Send Broadcast Search Command  ", nPort);
  if (!packet) return 0;
  // The lock is held for the whole send, so the open check and every send use the socket in the
  // same state.
  std::lock_guard<std::recursive_mutex> lock(m_stateLock);
  if (!m_socket.is_open()) {
    WriteLog("SendThread %d : Send Broadcast Search Error : %s   ", nPort,
             boost::system::error_code(boost::asio::error::bad_descriptor).message().c_str());
    return 0;
  }

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(BROADCAST_SEARCH_DEVICE_PORT);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);

  // One send per interface, the interface and source address chosen per
  // datagram; a failure on one of them does not stop the others. Interfaces
  // without broadcast (point-to-point links, VPN tunnels) get nothing.
  std::vector<LocalInterfaceAddress> all;
  std::string listError;
  ListInterfaceAddresses(all, listError);
  std::vector<LocalInterfaceAddress> interfaces = SearchInterfaceAddresses(all);
  std::vector<unsigned> sentOn;
  for (const LocalInterfaceAddress& itf : interfaces) {
    bool seen = false;
    // Interfaces are de-duplicated by index. An interface listed with two IPv4 addresses gets one
    // datagram, sent from the address listed first.
    for (unsigned index : sentOn) seen = seen || index == itf.index;
    if (seen) continue;
    sentOn.push_back(itf.index);

    boost::system::error_code ec;
    in_addr source{};
    // The interface's address text becomes the source address in network byte order; the parse
    // error code is not examined.
    source.s_addr = htonl(boost::asio::ip::make_address_v4(itf.address, ec).to_uint());
    if (SendWithPacketInfo(m_socket.native_handle(), packet, sizeof(*packet), to, itf.index, source) < 0) {
      WriteLog("SendThread %d : Send Broadcast Search Error : %s   ", nPort, std::strerror(errno));
    }
  }
  // With no interface up at all the routing choice is tried; when only
  // tunnels are up, it would be one of them.
  if (NoInterfaceUp(all)) {
    boost::system::error_code ec;
    m_socket.send_to(boost::asio::buffer(packet, sizeof(*packet)),
                     udp::endpoint(boost::asio::ip::address_v4::broadcast(), BROADCAST_SEARCH_DEVICE_PORT), 0, ec);
    if (ec) WriteLog("SendThread %d : Send Broadcast Search Error : %s   ", nPort, ec.message().c_str());
  }
  // The result is 0 whether or not any send succeeded; failures appear only in the log.
  return 0;
}

void CSearchDeviceBroadcastThread::HandleReceive(const char* data, int length, const char* senderIP) {
  // Other sizes are dropped here, before anything is logged.
  if (length != DHCP_SEARCH_PACKET_SIZE) return;
  WriteLog("SendThread %d : Handle Broadcast Recive Information  ", nPort);
  SearchDeviceInfo info;
  switch (ParseBroadcastAnswer(data, static_cast<size_t>(length), senderIP, info)) {
    case BroadcastParseResult::kIgnored:
      return;
    case BroadcastParseResult::kNotDevice:
      WriteLog("SendThread %d : Recive IP : %s is not Device ", nPort, senderIP ? senderIP : "");
      return;
    case BroadcastParseResult::kDevice:
      break;
  }
  // A record is announced only after StoreUnlessRepeat accepts it.
  if (!StoreUnlessRepeat(info, false)) {
    WriteLog("SendThread %d : Handle Broadcast Recive Information Fail ", nPort);
    return;
  }
  WriteLog("SendThread %d : Handle Broadcast Recive Information Success ", nPort);
  OnSearchDeviceFound(info, nPort);
}

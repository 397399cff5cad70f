// The window registry: a Unix socket per titled top-level window, served by
// the UI thread's loop, and the client side that finds and messages windows
// of other processes.
#include "platform/ui/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <map>
#include <vector>

#include "platform/kernel/textconv.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/loop.h"
#include "platform/ui/window_registry.h"

namespace platform {
namespace registry {

namespace {

// Four bytes that begin every request and reply; the parsers reject anything else.
const char kRequestMagic[4] = {'L', 'S', 'W', '1'};
const char kReplyMagic[4] = {'L', 'S', 'R', '1'};

// Raw bytes in this machine's byte order and sizes, so both ends must share that layout.
template <class T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
bool Get(const std::string& in, size_t& pos, T* v) {
  // Returns false, leaving `pos` unchanged, when fewer than sizeof(T) bytes remain.
  if (in.size() - pos < sizeof(T)) return false;
  std::memcpy(v, in.data() + pos, sizeof(T));
  pos += sizeof(T);
  return true;
}

// A length-prefixed text: 1 read, 0 more needed, -1 too long.
int GetText(const std::string& in, size_t& pos, std::string* text, size_t limit) {
  uint32_t n;
  if (!Get(in, pos, &n)) return 0;
  // The length is checked against the limit before its bytes arrive, so an oversized length fails
  // at once instead of waiting.
  if (n > limit) return -1;
  if (in.size() - pos < n) return 0;
  text->assign(in.data() + pos, n);
  pos += n;
  return 1;
}

void PutText(std::string& out, const std::string& text) {
  // Longer texts are cut to kMaxText bytes.
  std::string t = text.substr(0, kMaxText);
  Put<uint32_t>(out, static_cast<uint32_t>(t.size()));
  out += t;
}

}  // namespace

// 1 to kMaxToken bytes, each printable ASCII from '!' to '~' but neither a double quote nor a
// backslash.
bool TokenUsable(const std::string& token) {
  if (token.empty() || token.size() > kMaxToken) return false;
  for (unsigned char c : token)
    if (c < 0x21 || c > 0x7E || c == '"' || c == '\\') return false;
  return true;
}

std::string LaunchToken() {
  // The first usable value of the two variables, checked in this order.
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* value = std::getenv(name);
    if (value && TokenUsable(value)) return value;
  }
  return std::string();
}

// Magic, op byte, two zero pad fields, message, wParam, lParam: 28 bytes, then title, class name
// and token as length-prefixed texts.
std::string EncodeRequest(const Request& r) {
  std::string out(kRequestMagic, 4);
  Put<uint8_t>(out, r.op);
  Put<uint8_t>(out, 0);
  Put<uint16_t>(out, 0);
  Put<uint32_t>(out, r.message);
  Put<uint64_t>(out, r.wParam);
  Put<int64_t>(out, r.lParam);
  PutText(out, r.title);
  PutText(out, r.className);
  // An unusable token is sent as an empty one.
  PutText(out, TokenUsable(r.activation) ? r.activation : std::string());
  return out;
}

// Magic, status, result: 16 bytes, then class name and title.
std::string EncodeReply(const Reply& r) {
  std::string out(kReplyMagic, 4);
  Put<uint32_t>(out, r.status);
  Put<int64_t>(out, r.result);
  PutText(out, r.className);
  PutText(out, r.title);
  return out;
}

// 1 with `out` and `consumed` set, 0 when more bytes are needed, -1 for bad data; input shorter
// than 4 bytes that matches the magic so far counts as incomplete.
int ParseRequest(const std::string& in, Request* out, size_t* consumed) {
  size_t pos = 0;
  if (in.size() < 4) return std::memcmp(in.data(), kRequestMagic, in.size()) == 0 ? 0 : -1;
  if (std::memcmp(in.data(), kRequestMagic, 4) != 0) return -1;
  pos = 4;
  uint8_t op, pad8;
  uint16_t pad16;
  Request r;
  if (!Get(in, pos, &op) || !Get(in, pos, &pad8) || !Get(in, pos, &pad16) || !Get(in, pos, &r.message) ||
      !Get(in, pos, &r.wParam) || !Get(in, pos, &r.lParam))
    return 0;
  // Checked only once the fixed part is complete.
  if (op < kQuery || op > kPost || pad8 != 0 || pad16 != 0) return -1;
  r.op = static_cast<Op>(op);
  int t = GetText(in, pos, &r.title, kMaxText);
  if (t <= 0) return t;
  t = GetText(in, pos, &r.className, kMaxText);
  if (t <= 0) return t;
  t = GetText(in, pos, &r.activation, kMaxToken);
  if (t <= 0) return t;
  // The encoder sends a usable token or none.
  if (!r.activation.empty() && !TokenUsable(r.activation)) return -1;
  *out = r;
  if (consumed) *consumed = pos;
  return 1;
}

int ParseReply(const std::string& in, Reply* out, size_t* consumed) {
  size_t pos = 0;
  if (in.size() < 4) return std::memcmp(in.data(), kReplyMagic, in.size()) == 0 ? 0 : -1;
  if (std::memcmp(in.data(), kReplyMagic, 4) != 0) return -1;
  pos = 4;
  Reply r;
  uint32_t status;
  if (!Get(in, pos, &status) || !Get(in, pos, &r.result)) return 0;
  // A status beyond kRefused is rejected.
  if (status > kRefused) return -1;
  r.status = static_cast<Status>(status);
  int t = GetText(in, pos, &r.className, kMaxText);
  if (t <= 0) return t;
  t = GetText(in, pos, &r.title, kMaxText);
  if (t <= 0) return t;
  *out = r;
  if (consumed) *consumed = pos;
  return 1;
}

bool MessageAllowed(uint32_t message) {
  // Only WM_NULL, WM_CLOSE and messages from WM_USER up to 0xBFFF are delivered; all others are
  // refused.
  return message == WM_NULL || message == WM_CLOSE || (message >= WM_USER && message < 0xC000);
}

// The name holds 16 lowercase hex digits of a hash over the UTF-8 bytes, never the title itself.
std::string TitleKey(const std::string& title) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : title) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// XDG_RUNTIME_DIR when it is an absolute path to an existing folder; otherwise TMPDIR or /tmp,
// with the user id in the name. An empty string means no registry.
std::string Folder() {
  std::string dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
    dir = std::string(runtime) + "/lanscout-windows";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/lanscout-windows-" + std::to_string(getuid());
  }
  // An existing folder is accepted here; lstat then checks it without following a symbolic link.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // Only a folder of our own that nobody else may write to.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return std::string();
  // Any group or other permission bits are removed.
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return std::string();
  return dir;
}

}  // namespace registry

// ---- the serving side ------------------------------------------------------------------

namespace {

using namespace registry;

// One per registered top-level window: its listening socket and that socket's path.
struct Entry {
  HWND hwnd;
  int fd;
  std::string path;
};

// An accepted connection whose request is still coming in.
struct Connection {
  int fd;
  HWND target;  // the window whose socket it came in on
  std::string in;
  uint64_t deadline;
};

// Allocated on first use and never freed, so they outlive static destruction.
std::map<int, Entry>& Entries() {
  static auto* m = new std::map<int, Entry>();
  return *m;
}
std::vector<Connection>& Connections() {
  static auto* v = new std::vector<Connection>();
  return *v;
}
// Ids start at 1; a registryId of 0 means no entry.
int g_nextEntry = 0;

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  // The path and its terminating NUL must fit in sun_path.
  if (path.size() >= sizeof(addr->sun_path)) return false;
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// title hash, pid, id: RegistryFind matches the hash prefix and reads the pid from the second
// field.
std::string EntryPath(const std::string& folder, const std::wstring& title, int id) {
  return folder + "/" + TitleKey(WideToUtf8(title)) + "-" + std::to_string(getpid()) + "-" + std::to_string(id);
}

// The socket is closed and its name unlinked.
void Remove(int id) {
  auto it = Entries().find(id);
  if (it == Entries().end()) return;
  close(it->second.fd);
  unlink(it->second.path.c_str());
  Entries().erase(it);
}

Reply Serve(HWND hwnd, const Request& r) {
  Reply reply;
  WindowImpl* w = W(hwnd);
  if (!w) return reply;
  std::wstring title = Utf8ToWide(r.title);
  // The title must match exactly; the class name is compared only when the request gives one.
  if (w->text != title || (!r.className.empty() && !SameClassName(w->cls->name, Utf8ToWide(r.className)))) return reply;
  reply.className = WideToUtf8(w->cls->name);
  reply.title = WideToUtf8(w->text);
  if (r.op == kQuery) {
    reply.status = kOk;
    return reply;
  }
  if (!MessageAllowed(r.message)) {
    reply.status = kRefused;
    return reply;
  }
  reply.status = kOk;
  if (r.op == kSend) {
    UiState& ui = Ui();
    // The call is counted in sendDepth while it runs.
    ++ui.sendDepth;
    // While the message is handled, the window that comes to the front does
    // so on the sender's launch token.
    std::string outer = ui.activationToken;
    ui.activationToken = r.activation;
    reply.result = SendMessageW(hwnd, r.message, static_cast<WPARAM>(r.wParam), static_cast<LPARAM>(r.lParam));
    // The outer token is restored once the procedure returns.
    ui.activationToken = outer;
    --ui.sendDepth;
  } else {
    // A posted message leaves the result at its default.
    PostMessageW(hwnd, r.message, static_cast<WPARAM>(r.wParam), static_cast<LPARAM>(r.lParam));
  }
  return reply;
}

// Waits up to 200 ms each time the socket is full; any other failure, or a wait that ends without
// room, gives up silently.
void SendAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
    if (n > 0) {
      off += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 200) > 0) continue;
    }
    return;
  }
}

}  // namespace

// Drops the entry of a destroyed or untitled window, renames it when the title changes, and
// otherwise makes a new one.
void RegistryUpdate(WindowImpl* top) {
  if (!top->top) return;
  int& id = top->top->registryId;
  if (top->destroyed || top->text.empty()) {
    if (id) Remove(id);
    id = 0;
    return;
  }
  std::string folder = Folder();
  if (folder.empty()) return;
  if (id) {
    auto it = Entries().find(id);
    if (it != Entries().end()) {
      std::string path = EntryPath(folder, top->text, id);
      if (path != it->second.path) {
        sockaddr_un addr;
        // Renaming keeps the listening socket; if it fails, the entry is dropped and a fresh one
        // is made below.
        if (FillAddress(path, &addr) && rename(it->second.path.c_str(), path.c_str()) == 0) {
          it->second.path = path;
        } else {
          Remove(id);
          id = 0;
        }
      }
      // The entry was kept, under its old or its new name.
      if (id) return;
    }
  }
  // Ids are never reused, so a new path never matches an old one of this process.
  int newId = ++g_nextEntry;
  std::string path = EntryPath(folder, top->text, newId);
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return;
  // The socket is bound and listening under a name that no search looks
  // at, and only then renamed into place: a client that found the entry
  // while the socket was bound but not yet listening would be refused and
  // take the entry for a stale one, removing it.
  std::string pending = folder + "/.pending-" + std::to_string(getpid()) + "-" + std::to_string(newId);
  sockaddr_un pendingAddr;
  if (!FillAddress(pending, &pendingAddr)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Clears a leftover socket file with this name.
  unlink(pending.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&pendingAddr), sizeof pendingAddr) != 0 || listen(fd, 8) != 0 ||
      rename(pending.c_str(), path.c_str()) != 0) {
    unlink(pending.c_str());
    close(fd);
    return;
  }
  Entries()[newId] = Entry{top->handle, fd, path};
  id = newId;
}

// Listening sockets and open connections, for the loop to poll.
void RegistryPollFds(std::vector<int>& fds) {
  for (auto& [id, e] : Entries()) fds.push_back(e.fd);
  for (auto& c : Connections()) fds.push_back(c.fd);
}

void RegistryService() {
  if (Entries().empty() && Connections().empty()) return;
  uint64_t now = MonotonicClockMs();
  for (auto& [id, e] : Entries()) {
    for (;;) {
      // Accepts every pending connection; the sockets are non-blocking, so it stops when none is
      // left.
      int c = accept4(e.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (c < 0) break;
      // Only processes of this user reach the folder; the peer is checked
      // once more where the system tells it.
      ucred cred{};
      socklen_t len = sizeof cred;
      if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid != getuid()) {
        close(c);
        continue;
      }
      // The request must be complete within 1000 ms of being accepted.
      Connections().push_back(Connection{c, e.hwnd, std::string(), now + 1000});
    }
  }
  auto& conns = Connections();
  for (size_t i = 0; i < conns.size();) {
    Connection& c = conns[i];
    bool done = false;
    char buf[1024];
    for (;;) {
      ssize_t n = recv(c.fd, buf, sizeof buf, 0);
      if (n > 0) {
        c.in.append(buf, static_cast<size_t>(n));
        // Buffering more than this ends the connection without a reply.
        if (c.in.size() > 2 * kMaxText + 64) {
          done = true;
          break;
        }
        continue;
      }
      if (n == 0) done = true;  // closed before a whole request
      break;
    }
    Request r;
    size_t used = 0;
    // A connection closed without sending anything is dropped directly.
    int parsed = done && c.in.empty() ? -1 : ParseRequest(c.in, &r, &used);
    if (parsed == 1) {
      HWND target = c.target;
      int fd = c.fd;
      // Serving may run the window procedure, which may touch the list.
      conns.erase(conns.begin() + static_cast<long>(i));
      Reply reply = Serve(target, r);
      SendAll(fd, EncodeReply(reply));
      close(fd);
      continue;
    }
    // Bad data, a close before a whole request, or the deadline: dropped without a reply.
    if (parsed < 0 || done || now > c.deadline) {
      close(c.fd);
      conns.erase(conns.begin() + static_cast<long>(i));
      continue;
    }
    // The index advances only when the connection is kept.
    ++i;
  }
}

// ---- the client side ---------------------------------------------------------------------

namespace {

// Connects to an entry; -1 when nobody listens there (the entry is then
// removed, unless it was replaced meanwhile).
int Connect(const std::string& path, bool* stale) {
  *stale = false;
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return -1;
  struct stat before;
  // The file's identity is taken before connecting, to compare with after a refusal.
  if (lstat(path.c_str(), &before) != 0) return -1;
  if (!S_ISSOCK(before.st_mode)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int err = errno;
    close(fd);
    if (err == ECONNREFUSED || err == ENOENT) {
      struct stat after;
      // Unlinked only if inode and device are unchanged, so a socket made anew at that path stays.
      if (lstat(path.c_str(), &after) == 0 && after.st_ino == before.st_ino && after.st_dev == before.st_dev)
        unlink(path.c_str());
      *stale = true;
    }
    return -1;
  }
  return fd;
}

// One request and its reply, within `timeoutMs` in all.
bool Exchange(const std::string& path, const Request& request, int timeoutMs, Reply* reply) {
  bool stale;
  int fd = Connect(path, &stale);
  if (fd < 0) return false;
  // One deadline covers both sending and receiving.
  uint64_t deadline = MonotonicClockMs() + static_cast<uint64_t>(timeoutMs);
  std::string out = EncodeRequest(request);
  size_t off = 0;
  bool ok = true;
  while (ok && off < out.size()) {
    ssize_t n = send(fd, out.data() + off, out.size() - off, MSG_NOSIGNAL);
    if (n > 0) {
      off += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      int64_t left = static_cast<int64_t>(deadline) - static_cast<int64_t>(MonotonicClockMs());
      pollfd p{fd, POLLOUT, 0};
      ok = left > 0 && poll(&p, 1, static_cast<int>(left)) > 0;
    } else {
      ok = false;
    }
  }
  std::string in;
  while (ok) {
    size_t used;
    // Parsed after each chunk; on empty input the first pass returns 0 and goes on to wait.
    int parsed = ParseReply(in, reply, &used);
    if (parsed == 1) break;
    if (parsed < 0) {
      ok = false;
      break;
    }
    int64_t left = static_cast<int64_t>(deadline) - static_cast<int64_t>(MonotonicClockMs());
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      ok = false;
      break;
    }
    char buf[1024];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      in.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      ok = false;
    }
  }
  close(fd);
  return ok;
}

// Milliseconds from the environment; a missing, zero or negative value gives 5000.
int TimeoutMs() {
  const char* t = std::getenv("LANSCOUT_REGISTRY_TIMEOUT_MS");
  int v = t ? std::atoi(t) : 0;
  return v > 0 ? v : 5000;
}

}  // namespace

// Names with the title hash prefix are tried in directory order; the first one whose process
// answers the query with kOk gives the handle.
HWND RegistryFind(LPCWSTR className, LPCWSTR title) {
  if (!title) return nullptr;
  std::string folder = Folder();
  if (folder.empty()) return nullptr;
  std::string titleUtf8 = WideToUtf8(title);
  std::string prefix = TitleKey(titleUtf8) + "-";
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.emplace_back(e->d_name);
    closedir(d);
  }
  std::string ownPid = std::to_string(getpid());
  for (const std::string& name : names) {
    std::string rest = name.substr(prefix.size());
    std::string pid = rest.substr(0, rest.find('-'));
    std::string path = folder + "/" + name;
    if (pid == ownPid) continue;  // this process's windows are found directly
    long p = std::strtol(pid.c_str(), nullptr, 10);
    // Signal 0 only probes; only ESRCH counts as gone, so a process that cannot be signalled is
    // still queried.
    if (p <= 0 || (kill(static_cast<pid_t>(p), 0) != 0 && errno == ESRCH)) {
      unlink(path.c_str());  // its process is gone
      continue;
    }
    Request q;
    q.op = kQuery;
    q.title = titleUtf8;
    if (className && !IS_INTRESOURCE(className)) q.className = WideToUtf8(className);
    Reply reply;
    // Queries wait at most 2000 ms.
    if (!Exchange(path, q, std::min(TimeoutMs(), 2000), &reply) || reply.status != kOk) continue;
    ExternalWindow* e = RemoteWindow(path);
    e->title = Utf8ToWide(reply.title);
    e->className = Utf8ToWide(reply.className);
    return e->handle;
  }
  return nullptr;
}

// `delivered` becomes true only on a kOk reply; any failure returns 0.
LRESULT RegistrySend(ExternalWindow* target, UINT message, WPARAM wParam, LPARAM lParam, bool wait,
                     bool* delivered) {
  if (delivered) *delivered = false;
  Request r;
  r.op = wait ? kSend : kPost;
  r.message = message;
  r.wParam = wParam;
  r.lParam = lParam;
  // The server serves the request only if the title still matches.
  r.title = WideToUtf8(target->title);
  // The desktop gave this process a token at its launch: the window that
  // acts on the message may need it to come to the front.
  if (wait) r.activation = LaunchToken();
  Reply reply;
  if (!Exchange(target->path, r, wait ? TimeoutMs() : std::min(TimeoutMs(), 2000), &reply)) return 0;
  if (reply.status != kOk) return 0;
  if (delivered) *delivered = true;
  return static_cast<LRESULT>(reply.result);
}

}  // namespace platform

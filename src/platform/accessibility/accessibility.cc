// Finding the accessibility bus, loading the ATK bridge and running its
// GLib main context from the window layer's loop.
#include "platform/accessibility/accessibility.h"

#include <dlfcn.h>
#include <glib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/accessibility/atk_objects.h"
#include "platform/ui/accessibility.h"

namespace platform {
namespace accessibility {

namespace {

// The bridge's two entry points, looked up when it is loaded.
typedef int (*BridgeInit)(int* argc, char*** argv);
typedef void (*BridgeCleanup)();

struct Bridge {
  void* library = nullptr;
  BridgeInit init = nullptr;
  BridgeCleanup cleanup = nullptr;
  bool running = false;
};
Bridge& TheBridge() {
  static Bridge b;
  return b;
}

// The default GLib main context, on which the bridge's D-Bus connection
// lives, run from the window layer's loop: its descriptors are polled with
// the loop's, and what is due runs after the wait.
class GlibLoopSource : public LoopSource {
 public:
  int Prepare(std::vector<pollfd>& fds) override {
    GMainContext* context = g_main_context_default();
    g_main_context_prepare(context, &priority_);
    polled_.resize(kPolled);
    gint timeout = -1;
    gint n = g_main_context_query(context, priority_, &timeout, polled_.data(), static_cast<gint>(polled_.size()));
    if (n > static_cast<gint>(polled_.size())) {
      polled_.resize(static_cast<size_t>(n));
      n = g_main_context_query(context, priority_, &timeout, polled_.data(), n);
    }
    polled_.resize(static_cast<size_t>(n));
    for (const GPollFD& p : polled_) fds.push_back(pollfd{p.fd, static_cast<short>(p.events), 0});
    return timeout;
  }
  void Dispatch(pollfd* fds, size_t count) override {
    GMainContext* context = g_main_context_default();
    for (size_t i = 0; i < count && i < polled_.size(); ++i) polled_[i].revents = static_cast<gushort>(fds[i].revents);
    if (g_main_context_check(context, priority_, polled_.data(), static_cast<gint>(polled_.size())))
      g_main_context_dispatch(context);
  }

 private:
  static constexpr size_t kPolled = 8;  // enough for the bridge's connection
  gint priority_ = 0;
  std::vector<GPollFD> polled_;
};

class Observer : public AccessibilityObserver {
 public:
  void OnAccessibleEvent(AccessibleEvent event, HWND hwnd, int detail) override {
    HandleAccessibleEvent(event, hwnd, detail);
  }
};

GlibLoopSource& Source() {
  static auto* s = new GlibLoopSource();
  return *s;
}

Observer& TheObserver() {
  static auto* o = new Observer();
  return *o;
}

// The display number of DISPLAY (":1", "host:1.0" give "1"); empty when
// there is none.
std::string DisplayNumber() {
  const char* display = std::getenv("DISPLAY");
  if (!display) return std::string();
  const char* colon = std::strrchr(display, ':');
  if (!colon) return std::string();
  std::string number;
  for (const char* p = colon + 1; *p && *p != '.'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return std::string();
    number += *p;
  }
  return number;
}

bool IsSocket(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool LoadBridge(Bridge& b) {
  if (b.library) return b.init && b.cleanup;
  b.library = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!b.library) return false;
  b.init = reinterpret_cast<BridgeInit>(dlsym(b.library, "atk_bridge_adaptor_init"));
  b.cleanup = reinterpret_cast<BridgeCleanup>(dlsym(b.library, "atk_bridge_adaptor_cleanup"));
  return b.init && b.cleanup;
}

// Undoes what StartAccessibility set up around the bridge.
void Unhook() {
  SetLoopSource(nullptr);
  SetAccessibilityObserver(nullptr);
  ReleaseObjects();
  g_main_context_release(g_main_context_default());
}

}  // namespace

std::string FindAccessibilityBus() {
  const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
  if (address && *address) return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return std::string();
  std::string folder = std::string(runtime) + "/at-spi/";
  std::string number = DisplayNumber();
  if (!number.empty() && IsSocket(folder + "bus_" + number)) return "unix:path=" + folder + "bus_" + number;
  if (IsSocket(folder + "bus")) return "unix:path=" + folder + "bus";
  return std::string();
}

bool StartAccessibility() {
  Bridge& b = TheBridge();
  if (b.running) return true;
  std::string bus = FindAccessibilityBus();
  if (bus.empty() || !LoadBridge(b)) return false;
  // The bridge goes straight to the bus found, without asking the session
  // bus where it is.
  setenv("AT_SPI_BUS_ADDRESS", bus.c_str(), 0);
  if (!g_get_prgname()) g_set_prgname("lanscout");
  InstallAtkUtil();
  // The window thread runs the context from now on (prepare, check and
  // dispatch want it acquired by the thread that calls them).
  if (!g_main_context_acquire(g_main_context_default())) return false;
  SetAccessibilityObserver(&TheObserver());
  SetLoopSource(&Source());
  char name[] = "lanscout";
  char* args[] = {name, nullptr};
  char** argv = args;
  int argc = 1;
  if (b.init(&argc, &argv) != 0) {
    Unhook();
    return false;
  }
  b.running = true;
  return true;
}

void StopAccessibility() {
  Bridge& b = TheBridge();
  if (!b.running) return;
  b.cleanup();
  b.running = false;
  Unhook();
}

bool AccessibilityRunning() { return TheBridge().running; }

}  // namespace accessibility
}  // namespace platform

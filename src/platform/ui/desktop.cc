// The desktop's top-level windows: this process's own, those of other
// processes in the window registry, and on x11 every client window of the
// display; finding them by class and title, walking their children.
#include <algorithm>
#include <cwctype>

#include "platform/kernel/textconv.h"
#include "platform/ui/desktop_windows.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_registry.h"

using namespace platform;

namespace {

// A null class name matches any class. An integer atom given as the class never matches, because
// only names are compared.
bool SameClass(const std::wstring& a, LPCWSTR b) {
  if (!b) return true;
  return !IS_INTRESOURCE(b) && SameClassName(a, b);
}

// A null title matches any title; otherwise the two texts must be equal.
bool SameTitle(const std::wstring& a, LPCWSTR b) { return !b || a == b; }

// The desktop's top-level windows, from the top.
std::vector<HWND> TopLevels() {
  // This process's own windows come first, in the order of Ui().tops, followed by the driver's
  // foreign windows. Foreign ids that belong to this process's windows are skipped, so no window
  // is listed twice. Each listed foreign window's class name and title are refreshed from the
  // driver's description.
  std::vector<HWND> out;
  for (WindowImpl* t : Ui().tops) out.push_back(t->handle);
  if (DesktopWindows* d = CurrentDesktopWindows()) {
    std::vector<ForeignInfo> foreign;
    d->EnumForeign(foreign);
    for (const ForeignInfo& f : foreign) {
      if (d->IsOwnNativeId(f.id)) continue;
      ExternalWindow* e = ForeignWindow(f.id);
      e->className = f.className;
      e->title = f.title;
      out.push_back(e->handle);
    }
  }
  return out;
}

// An own window yields its children. A foreign window with a nonzero display id asks the driver
// for its children. Any other handle gives an empty list.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  if (WindowImpl* w = W(parent)) {
    for (WindowImpl* c : w->children) out.push_back(c->handle);
  } else if (ExternalWindow* e = External(parent)) {
    if (e->kind == ExternalWindow::kForeign && e->xid)
      if (DesktopWindows* d = CurrentDesktopWindows()) {
        std::vector<ForeignInfo> kids;
        d->ForeignChildren(e->xid, kids);
        for (const ForeignInfo& k : kids) {
          ExternalWindow* c = ForeignWindow(k.id);
          c->className = k.className;
          c->title = k.title;
          out.push_back(c->handle);
        }
      }
  }
  return out;
}

// A handle that is neither an own window nor an external one matches nothing, even with a null
// class and title.
bool Matches(HWND h, LPCWSTR className, LPCWSTR title) {
  if (WindowImpl* w = W(h)) return SameClass(w->cls->name, className) && SameTitle(w->text, title);
  if (ExternalWindow* e = External(h)) return SameClass(e->className, className) && SameTitle(e->title, title);
  return false;
}

// How many walks run (a callback may start another).
thread_local int g_walks = 0;

// Counts a walk for the lifetime of its scope, so g_walks goes back down on every return path of
// EnumWindows and EnumChildWindows.
struct WalkScope {
  WalkScope() { ++g_walks; }
  ~WalkScope() { --g_walks; }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;
};

// Depth first: each child is passed to proc before its own children. A false from proc at any
// depth ends the whole walk.
bool EnumTree(HWND parent, WNDENUMPROC proc, LPARAM param) {
  for (HWND c : ChildrenOf(parent)) {
    if (!proc(c, param)) return false;
    if (!EnumTree(c, proc, param)) return false;
  }
  return true;
}

}  // namespace

// Searches this process's top-level windows first, then the window registry only when a title is
// given, then the driver's windows. The last pass keeps only external handles, since the first
// pass already checked the process's own windows.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (WindowImpl* t : Ui().tops)
    if (Matches(t->handle, className, windowName)) return t->handle;
  if (windowName)
    if (HWND remote = RegistryFind(className, windowName)) return remote;
  if (CurrentDesktopWindows()) {
    for (HWND h : TopLevels())
      if (External(h) && Matches(h, className, windowName)) return h;
  }
  return nullptr;
}

// A null or desktop parent searches the top-level windows. A childAfter that is not in the list
// yields null; otherwise the search begins just after it.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  std::vector<HWND> list = (!parent || parent == GetDesktopWindow()) ? TopLevels() : ChildrenOf(parent);
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) return nullptr;
    ++it;
  }
  for (; it != list.end(); ++it)
    if (Matches(*it, className, windowName)) return *it;
  return nullptr;
}

// Returns TRUE even when proc stops the walk early.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  WalkScope walk;
  for (HWND h : TopLevels())
    if (!proc(h, param)) break;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  // A null parent walks only the top-level windows, not their children.
  if (!parent) return EnumWindows(proc, param);
  WalkScope walk;
  EnumTree(parent, proc, param);
  return TRUE;
}

namespace platform {

bool WalkingDesktopWindows() { return g_walks > 0; }

// The instance and the class are both lower-cased before comparison with the file-manager names,
// so a match is found whatever the case. Otherwise the class is converted from UTF-8 with its case
// kept, or the instance is used when the class is empty: ("app", "App") gives L"App".
std::wstring ForeignClassName(const std::string& instance, const std::string& cls) {
  static const char* const fileManagers[] = {"nautilus", "org.gnome.nautilus", "nemo", "caja", "thunar",
                                             "dolphin", "org.kde.dolphin", "pcmanfm", "pcmanfm-qt"};
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::string a = lower(instance), b = lower(cls);
  for (const char* fm : fileManagers)
    if (a == fm || b == fm) return L"CabinetWClass";
  return Utf8ToWide(cls.empty() ? instance : cls);
}

}  // namespace platform

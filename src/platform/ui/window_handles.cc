// The handle table behind HWND (generations, so that the handle of a
// destroyed window never names another), the records of other processes'
// and programs' windows, and the process-wide UI state.
#include <memory>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"

namespace platform {

TopLevelState::~TopLevelState() {
  native.reset();
  if (back) cairo_surface_destroy(back);
}

// ---- handles -----------------------------------------------------------------------

namespace {
struct Slot {
  uint32_t gen = 1;
  enum Kind { kFree, kWindow, kExternal } kind = kFree;
  void* ptr = nullptr;
};

// Handle values are (generation << 24) | index, so that a handle of a
// destroyed window never names the window that reuses its slot.
constexpr uint32_t kIndexBits = 24;

std::vector<Slot>& Slots() {
  static auto* slots = new std::vector<Slot>(1);
  return *slots;
}
std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>();
  return *free;
}

HWND NewHandle(Slot::Kind kind, void* ptr) {
  std::vector<Slot>& slots = Slots();
  uint32_t index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& s = slots[index];
  s.kind = kind;
  s.ptr = ptr;
  uintptr_t value = (static_cast<uintptr_t>(s.gen) << kIndexBits) | index;
  return reinterpret_cast<HWND>(value);
}

Slot* SlotOf(HWND hwnd) {
  uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
  uint32_t index = static_cast<uint32_t>(value & ((1u << kIndexBits) - 1));
  uint64_t gen = value >> kIndexBits;
  std::vector<Slot>& slots = Slots();
  if (index == 0 || index >= slots.size()) return nullptr;
  Slot& s = slots[index];
  if (s.kind == Slot::kFree || s.gen != gen) return nullptr;
  return &s;
}
}  // namespace

HWND NewWindowHandle(WindowImpl* w) { return NewHandle(Slot::kWindow, w); }
HWND NewExternalHandle(ExternalWindow* e) { return NewHandle(Slot::kExternal, e); }

void FreeHandle(HWND hwnd) {
  Slot* s = SlotOf(hwnd);
  if (!s) return;
  s->kind = Slot::kFree;
  s->ptr = nullptr;
  s->gen = (s->gen + 1) & 0xFFFFFF;
  if (s->gen == 0) s->gen = 1;
  FreeSlots().push_back(static_cast<uint32_t>(s - Slots().data()));
}

WindowImpl* W(HWND hwnd) {
  if (!hwnd) return nullptr;
  Slot* s = SlotOf(hwnd);
  if (!s || s->kind != Slot::kWindow) return nullptr;
  WindowImpl* w = static_cast<WindowImpl*>(s->ptr);
  return w->destroyed ? nullptr : w;
}

ExternalWindow* External(HWND hwnd) {
  if (!hwnd) return nullptr;
  Slot* s = SlotOf(hwnd);
  if (!s || s->kind != Slot::kExternal) return nullptr;
  return static_cast<ExternalWindow*>(s->ptr);
}

namespace {
std::vector<std::unique_ptr<ExternalWindow>>& Externals() {
  static auto* list = new std::vector<std::unique_ptr<ExternalWindow>>();
  return *list;
}
}  // namespace

ExternalWindow* ForeignWindow(unsigned long xid) {
  for (auto& e : Externals())
    if (e->kind == ExternalWindow::kForeign && e->xid == xid) return e.get();
  auto e = std::make_unique<ExternalWindow>();
  e->kind = ExternalWindow::kForeign;
  e->xid = xid;
  e->handle = NewExternalHandle(e.get());
  Externals().push_back(std::move(e));
  return Externals().back().get();
}

ExternalWindow* RemoteWindow(const std::string& path) {
  for (auto& e : Externals())
    if (e->kind == ExternalWindow::kRemote && e->path == path) return e.get();
  auto e = std::make_unique<ExternalWindow>();
  e->kind = ExternalWindow::kRemote;
  e->path = path;
  e->handle = NewExternalHandle(e.get());
  Externals().push_back(std::move(e));
  return Externals().back().get();
}

// ---- state -------------------------------------------------------------------------------

UiState& Ui() {
  static UiState* state = new UiState();
  return *state;
}

void NoteUiThread() {
  UiState& ui = Ui();
  if (!ui.uiThreadSet) {
    ui.uiThread = std::this_thread::get_id();
    ui.uiThreadSet = true;
  }
}

bool OnUiThread() {
  UiState& ui = Ui();
  return !ui.uiThreadSet || ui.uiThread == std::this_thread::get_id();
}

}  // namespace platform

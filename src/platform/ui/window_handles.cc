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
std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>();
  return *free;
}

HWND NewHandle(HandleSlot::Kind kind, void* ptr) {
  std::vector<HandleSlot>& slots = HandleSlots();
  uint32_t index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  HandleSlot& s = slots[index];
  s.kind = kind;
  s.ptr = ptr;
  uintptr_t value = (static_cast<uintptr_t>(s.gen) << kHandleIndexBits) | index;
  return reinterpret_cast<HWND>(value);
}
}  // namespace

HWND NewWindowHandle(WindowImpl* w) { return NewHandle(HandleSlot::kWindow, w); }
HWND NewExternalHandle(ExternalWindow* e) { return NewHandle(HandleSlot::kExternal, e); }

void FreeHandle(HWND hwnd) {
  HandleSlot* s = SlotOf(hwnd);
  if (!s) return;
  s->kind = HandleSlot::kFree;
  s->ptr = nullptr;
  s->gen = (s->gen + 1) & 0xFFFFFF;
  if (s->gen == 0) s->gen = 1;
  FreeSlots().push_back(static_cast<uint32_t>(s - HandleSlots().data()));
}

namespace {
std::vector<std::unique_ptr<ExternalWindow>>& Externals() {
  static auto* list = new std::vector<std::unique_ptr<ExternalWindow>>();
  return *list;
}
}  // namespace

namespace {
// The record of another program's window, made with a handle of its own the
// first time it is named.
ExternalWindow* FindOrAddExternal(ExternalWindow::Kind kind, unsigned long xid, const std::string& path) {
  for (auto& e : Externals())
    if (e->kind == kind && e->xid == xid && e->path == path) return e.get();
  auto e = std::make_unique<ExternalWindow>();
  e->kind = kind;
  e->xid = xid;
  e->path = path;
  e->handle = NewExternalHandle(e.get());
  Externals().push_back(std::move(e));
  return Externals().back().get();
}
}  // namespace

ExternalWindow* ForeignWindow(unsigned long xid) { return FindOrAddExternal(ExternalWindow::kForeign, xid, {}); }

ExternalWindow* RemoteWindow(const std::string& path) { return FindOrAddExternal(ExternalWindow::kRemote, 0, path); }

// ---- state -------------------------------------------------------------------------------

void NoteUiThread() {
  UiState& ui = Ui();
  if (!ui.uiThreadSet) {
    ui.uiThread = std::this_thread::get_id();
    ui.uiThreadSet = true;
  }
}

}  // namespace platform

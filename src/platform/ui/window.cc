// Window classes, the handle table, the window tree, creation and
// destruction, geometry, styles, text and the default window procedure.
#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/ui/backend.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/wnd.h"

namespace platform {

// ---- Region ---------------------------------------------------------------------

namespace {
// Converts a RECT, whose right and bottom edges are exclusive, to cairo's origin-and-size form. A
// negative width or height is clamped to zero, so an inverted rectangle becomes empty instead of
// wrapping: {10,5,4,20} gives x 10, y 5, width 0, height 15.
cairo_rectangle_int_t ToCairo(const RECT& r) {
  cairo_rectangle_int_t c;
  c.x = r.left;
  c.y = r.top;
  c.width = std::max<int>(0, r.right - r.left);
  c.height = std::max<int>(0, r.bottom - r.top);
  return c;
}
}  // namespace

// A rectangle with no area yields an empty region rather than a zero-size rectangle region, so
// Kind() reports NULLREGION for it.
Region::Region(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  r_ = c.width > 0 && c.height > 0 ? cairo_region_create_rectangle(&c) : cairo_region_create();
}

// Self-assignment is skipped, and the copy is made before the old region is destroyed, so r_ holds
// a live region at every step.
Region& Region::operator=(const Region& other) {
  if (this != &other) {
    cairo_region_t* copy = cairo_region_copy(other.r_);
    cairo_region_destroy(r_);
    r_ = copy;
  }
  return *this;
}

// Swapping leaves this object's former region in other, and other stays a valid Region.
Region& Region::operator=(Region&& other) noexcept {
  std::swap(r_, other.r_);
  return *this;
}

// Gives the extents of all the rectangles, with right and bottom turned back into exclusive edges.
RECT Region::Bounds() const {
  cairo_rectangle_int_t c;
  cairo_region_get_extents(r_, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}

// Replaces the region with a fresh empty one instead of subtracting its contents.
void Region::Clear() {
  cairo_region_destroy(r_);
  r_ = cairo_region_create();
}

// Union and Subtract treat an empty rectangle as a no-op. Intersect below treats it as the empty
// set and clears the region.
void Region::Union(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  if (c.width > 0 && c.height > 0) cairo_region_union_rectangle(r_, &c);
}

void Region::Intersect(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  if (c.width <= 0 || c.height <= 0) {
    Clear();
    return;
  }
  cairo_region_intersect_rectangle(r_, &c);
}

void Region::Subtract(const RECT& rect) {
  cairo_rectangle_int_t c = ToCairo(rect);
  if (c.width > 0 && c.height > 0) cairo_region_subtract_rectangle(r_, &c);
}

// i must be below RectCount(). The rectangle comes back with exclusive right and bottom edges.
RECT Region::RectAt(int i) const {
  cairo_rectangle_int_t c;
  cairo_region_get_rectangle(r_, i, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}

// Classifies by rectangle count: 0 gives NULLREGION, 1 gives SIMPLEREGION, and 2 or more gives
// COMPLEXREGION, the values that the region calls return.
int Region::Kind() const {
  int n = RectCount();
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Appends each rectangle to cr's current path. Filling or clipping is left to the caller.
void Region::AddToPath(cairo_t* cr) const {
  int n = RectCount();
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r_, i, &c);
    cairo_rectangle(cr, c.x, c.y, c.width, c.height);
  }
}

// Drops the native window first, then releases the back-buffer surface if one was made.
TopLevelState::~TopLevelState() {
  native.reset();
  if (back) cairo_surface_destroy(back);
}

// ---- handles -----------------------------------------------------------------------

namespace {
// One entry of the handle table. gen starts at 1 and is carried into every handle made from the
// slot; kind says which pointer type ptr holds.
struct Slot {
  uint32_t gen = 1;
  enum Kind { kFree, kWindow, kExternal } kind = kFree;
  void* ptr = nullptr;
};

// Handle values are (generation << 24) | index, so that a handle of a
// destroyed window never names the window that reuses its slot.
constexpr uint32_t kIndexBits = 24;

// The table starts with one unused entry, so index 0 is never handed out and a handle whose index
// bits are 0, null included, never resolves. The vector is allocated once and never freed.
std::vector<Slot>& Slots() {
  static auto* slots = new std::vector<Slot>(1);
  return *slots;
}
// Indices of freed slots, reused last-in first-out.
std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>();
  return *free;
}

// Reuses a freed slot when there is one, else appends a slot, then encodes that slot's current
// generation and index. Example: slot 5 at generation 3 gives (3 << 24) | 5 = 0x3000005.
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

// Accepts a handle only if its index is in range, the slot is in use and the generations match. A
// handle kept after FreeHandle therefore fails the generation test, even after its slot is reused.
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

// Frees the slot and advances its generation within 24 bits, skipping 0 so that a generation is
// always at least 1; 0xFFFFFF wraps to 1. Unknown or stale handles are ignored.
void FreeHandle(HWND hwnd) {
  Slot* s = SlotOf(hwnd);
  if (!s) return;
  s->kind = Slot::kFree;
  s->ptr = nullptr;
  s->gen = (s->gen + 1) & 0xFFFFFF;
  if (s->gen == 0) s->gen = 1;
  FreeSlots().push_back(static_cast<uint32_t>(s - Slots().data()));
}

// Resolves only live windows: null, stale, external and destroyed handles all give nullptr.
// Callers check W(hwnd) again after any window procedure call to learn whether the window survived
// it.
WindowImpl* W(HWND hwnd) {
  if (!hwnd) return nullptr;
  Slot* s = SlotOf(hwnd);
  if (!s || s->kind != Slot::kWindow) return nullptr;
  WindowImpl* w = static_cast<WindowImpl*>(s->ptr);
  return w->destroyed ? nullptr : w;
}

// Resolves handles that name windows outside this process's tree: foreign display windows, remote
// windows and the desktop.
ExternalWindow* External(HWND hwnd) {
  if (!hwnd) return nullptr;
  Slot* s = SlotOf(hwnd);
  if (!s || s->kind != Slot::kExternal) return nullptr;
  return static_cast<ExternalWindow*>(s->ptr);
}

namespace {
// Every record made by ForeignWindow or RemoteWindow stays in this list with its handle, and the
// shown code never removes one.
std::vector<std::unique_ptr<ExternalWindow>>& Externals() {
  static auto* list = new std::vector<std::unique_ptr<ExternalWindow>>();
  return *list;
}
}  // namespace

// Returns the single record for a foreign window id, creating it and its handle on first use.
// Asking twice for the same xid gives the same HWND.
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

// Same as ForeignWindow, but keyed by path. Because the kind is compared too, a foreign record and
// a remote record never match each other.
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

// Only the first call records a thread; later calls from any thread change nothing.
void NoteUiThread() {
  UiState& ui = Ui();
  if (!ui.uiThreadSet) {
    ui.uiThread = std::this_thread::get_id();
    ui.uiThreadSet = true;
  }
}

// Until NoteUiThread has run, every thread counts as the UI thread.
bool OnUiThread() {
  UiState& ui = Ui();
  return !ui.uiThreadSet || ui.uiThread == std::this_thread::get_id();
}

// ---- classes ------------------------------------------------------------------------------

bool SameClassName(const std::wstring& a, const std::wstring& b) {
  // Lengths must match first; then each character is compared through towlower, so "Edit" and
  // "EDIT" name the same class.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

namespace {
// Adds the dialog class "#32770" on the first class look-up, so it is present before any
// registration or creation searches the list.
void EnsureBuiltinClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  auto dialog = std::make_shared<WindowClass>();
  dialog->name = L"#32770";
  dialog->style = CS_DBLCLKS | CS_SAVEBITS;
  dialog->proc = DefDlgProcW;
  dialog->wndExtra = DLGWINDOWEXTRA;
  dialog->cursor = StockCursor(PointerShape::kArrow);
  Ui().classes.push_back(dialog);
}
}  // namespace

// The returned pointer points into Ui().classes and holds only until that vector changes.
// CreateWindowExW copies the shared_ptr out of it.
const std::shared_ptr<WindowClass>* FindClass(const std::wstring& name) {
  EnsureBuiltinClasses();
  for (auto& c : Ui().classes)
    if (SameClassName(c->name, name)) return &c;
  return nullptr;
}

}  // namespace platform

using namespace platform;

// Fails with ERROR_INVALID_PARAMETER on a missing record, an atom or empty name, or no procedure.
// Fails with ERROR_CLASS_ALREADY_EXISTS on a name already registered, compared case-insensitively.
// Negative extra-byte counts become 0, and a menu given as a resource id is dropped.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] ||
      !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = std::max(0, wc->cbClsExtra);
  c->wndExtra = std::max(0, wc->cbWndExtra);
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menu = wc->lpszMenuName;
  // The atom follows the count after this push. With only the dialog class present, the first
  // registration makes the count 2 and returns 0xC002.
  Ui().classes.push_back(c);
  // Atoms count up from 0xC000 as registered classes do.
  return static_cast<ATOM>(0xC000 + Ui().classes.size());
}

// Widens the older record into the extended form, with no small icon, and registers that.
ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                 wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                 wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

// The instance argument is ignored, and the built-in dialog class cannot be removed. Windows
// already created hold their own shared_ptr to the record, so they keep working.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className || IS_INTRESOURCE(className)) return FALSE;
  auto& classes = Ui().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (!SameClassName((*it)->name, className)) continue;
    if ((*it)->name == L"#32770") return FALSE;
    classes.erase(it);  // windows of the class keep their shared record
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

// Fills every field except cbSize. The string pointers point into the class record and stay valid
// only as long as that record does.
BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
  if (!className || IS_INTRESOURCE(className) || !wc) return FALSE;
  const std::shared_ptr<WindowClass>* found = FindClass(className);
  if (!found) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  const WindowClass& c = **found;
  wc->style = c.style;
  wc->lpfnWndProc = c.proc;
  wc->cbClsExtra = c.clsExtra;
  wc->cbWndExtra = c.wndExtra;
  wc->hInstance = c.instance;
  wc->hIcon = c.icon;
  wc->hIconSm = c.iconSmall;
  wc->hCursor = c.cursor;
  wc->hbrBackground = c.background;
  wc->lpszMenuName = c.menu.empty() ? nullptr : c.menu.c_str();
  wc->lpszClassName = c.name.c_str();
  return TRUE;
}

// Goes through GetClassInfoExW and copies the fields that the older record has, leaving out the
// small icon.
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc) {
  WNDCLASSEXW ex{};
  if (!wc || !GetClassInfoExW(instance, className, &ex)) return FALSE;
  wc->style = ex.style;
  wc->lpfnWndProc = ex.lpfnWndProc;
  wc->cbClsExtra = ex.cbClsExtra;
  wc->cbWndExtra = ex.cbWndExtra;
  wc->hInstance = ex.hInstance;
  wc->hIcon = ex.hIcon;
  wc->hCursor = ex.hCursor;
  wc->hbrBackground = ex.hbrBackground;
  wc->lpszMenuName = ex.lpszMenuName;
  wc->lpszClassName = ex.lpszClassName;
  return TRUE;
}

namespace {
// Copies at most count - 1 characters, always writes the terminator and returns the number of
// characters copied. Example: "hello world" into a buffer of 5 writes "hell" and returns 4. A null
// buffer or count ≤ 0 writes nothing and returns 0.
int CopyText(const std::wstring& text, LPWSTR buffer, int count) {
  if (!buffer || count <= 0) return 0;
  int n = std::min<int>(static_cast<int>(text.size()), count - 1);
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return n;
}
}  // namespace

// A foreign window's class name is read again from the backend on every call. If that read fails,
// the last known name is returned.
int GetClassNameW(HWND hwnd, LPWSTR buffer, int count) {
  if (WindowImpl* w = W(hwnd)) return CopyText(w->cls->name, buffer, count);
  if (ExternalWindow* e = External(hwnd)) {
    if (e->kind == ExternalWindow::kForeign) {
      ForeignInfo info;
      if (Backend* b = CurrentBackend()) {
        if (b->ForeignInfoOf(e->xid, info)) e->className = info.className;
      }
    }
    return CopyText(e->className, buffer, count);
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

// ---- tree helpers -------------------------------------------------------------------

namespace platform {

// Follows parent links only, not owners, so an owned popup is its own top.
WindowImpl* TopOf(WindowImpl* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// A window shows only if it and every one of its parents have WS_VISIBLE.
bool ReallyVisible(WindowImpl* w) {
  for (; w; w = w->parent)
    if (!w->Visible()) return false;
  return true;
}

// These coordinates are relative to the top-level window, which sits at (0,0), and a child's rect
// is relative to its parent's client area. Example: a child at left 5, top 8 in a parent whose
// client origin in the top is (1,1) sits at (6,9).
POINT WindowOriginInTop(WindowImpl* w) {
  if (!w->parent) return POINT{0, 0};
  POINT p = ClientOriginInTop(w->parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

// Adds the client offset inside the window; with a one-pixel border, (6,9) becomes (7,10).
POINT ClientOriginInTop(WindowImpl* w) {
  POINT p = WindowOriginInTop(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

namespace {
// The window's area (whole, or its client part) in top-level coordinates,
// clipped by the window's own shape unless it is the top-level window.
Region OwnArea(WindowImpl* w, bool clientOnly) {
  POINT origin = WindowOriginInTop(w);
  RECT r = clientOnly ? w->client : RECT{0, 0, w->Width(), w->Height()};
  OffsetRect(&r, origin.x, origin.y);
  Region region(r);
  // A top-level window's own shape is skipped here; SetWindowRgn hands that shape to the native
  // window instead.
  if (w->shape && w->parent) {
    Region shape(*w->shape);
    shape.Translate(origin.x, origin.y);
    region.Intersect(shape);
  }
  return region;
}
}  // namespace

// Clips the window's area by each ancestor's client area, stopping once nothing is left. With
// clipChildren and WS_CLIPCHILDREN set, it also removes the whole area of every visible child,
// that child's shape included.
Region VisibleRegion(WindowImpl* w, bool clientOnly, bool clipChildren) {
  Region region = OwnArea(w, clientOnly);
  for (WindowImpl* a = w->parent; a; a = a->parent) {
    region.Intersect(OwnArea(a, true));
    if (region.empty()) break;
  }
  if (clipChildren && (w->style & WS_CLIPCHILDREN)) {
    for (WindowImpl* c : w->children)
      if (c->Visible()) region.Subtract(OwnArea(c, false));
  }
  return region;
}

// dispatchDepth counts the procedures on the stack, so FreeGraveyard does not free a window while
// a procedure, possibly that window's own, is still running. A destroyed window or one without a
// procedure gets 0 without a call.
LRESULT CallProc(WindowImpl* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!w || w->destroyed || !w->proc) return 0;
  UiState& ui = Ui();
  ++ui.dispatchDepth;
  LRESULT r = w->proc(w->handle, message, wParam, lParam);
  --ui.dispatchDepth;
  return r;
}

// Buried windows are freed only at depth 0, when no window procedure is running.
void FreeGraveyard() {
  UiState& ui = Ui();
  if (ui.dispatchDepth == 0) ui.graveyard.clear();
}

}  // namespace platform

// ---- creation -----------------------------------------------------------------------

namespace {

// Asks the window for its client rectangle (WM_NCCALCSIZE) and stores it.
void CalcClient(WindowImpl* w, bool calcValidRects) {
  // rgrc[0] holds the proposed window rectangle in parent coordinates, and the procedure shrinks
  // it in place to the client rectangle. rgrc[1] and rgrc[2] carry the window rectangle and the
  // old client rectangle, in the same coordinates, for the calcValidRects form.
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = w->rect;
  POINT origin{w->rect.left, w->rect.top};
  RECT oldClient = w->client;
  OffsetRect(&oldClient, origin.x, origin.y);
  params.rgrc[1] = w->rect;
  params.rgrc[2] = oldClient;
  WINDOWPOS pos{w->handle, nullptr, w->rect.left, w->rect.top, w->Width(), w->Height(), 0};
  params.lppos = &pos;
  CallProc(w, WM_NCCALCSIZE, calcValidRects ? TRUE : FALSE, reinterpret_cast<LPARAM>(&params));
  if (w->destroyed) return;
  // The answer comes back in parent coordinates; it is shifted into window coordinates and kept
  // from inverting. Example: rect {10,20,110,70} with a one-pixel border gives {11,21,109,69},
  // stored as client {1,1,99,49}.
  RECT c = params.rgrc[0];
  OffsetRect(&c, -origin.x, -origin.y);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

// Returns the native window of the tree's top-level window, or nullptr for an unknown handle or a
// top without TopLevelState.
NativeWindow* NativeOf(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  w = TopOf(w);
  return w && w->top ? w->top->native.get() : nullptr;
}

// Uses a fixed screen size when there is no backend, and clamps to 0 so a window larger than the
// screen keeps its top-left corner on screen. Example: 640×480 on 1280×1024 gives left 320, top
// 272.
void CenterOnScreen(RECT& r) {
  Backend* b = CurrentBackend();
  SIZE s = b ? b->ScreenSize() : SIZE{1280, 1024};
  int w = r.right - r.left, h = r.bottom - r.top;
  r.left = std::max<LONG>(0, (s.cx - w) / 2);
  r.top = std::max<LONG>(0, (s.cy - h) / 2);
  r.right = r.left + w;
  r.bottom = r.top + h;
}

// Keeps every topmost window ahead of the others: a topmost window goes to the very front, and any
// other goes just after the last topmost one.
void InsertTopLevel(WindowImpl* w) {
  auto& tops = Ui().tops;
  auto it = tops.begin();
  if (!(w->exStyle & WS_EX_TOPMOST)) {
    while (it != tops.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
  }
  tops.insert(it, w);
}

void DestroyImmediately(WindowImpl* w);

}  // namespace

// Every step that calls a window procedure is followed by a W(hwnd) check, because the procedure
// may destroy the window; once it has, the result is nullptr. The order is: handle and tree link,
// the pending CWnd, WM_NCCREATE, the client size, the native window for top-levels, WM_CREATE,
// WM_SIZE, WM_MOVE, and showing.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  NoteUiThread();
  CWnd* pending = TakePendingCWnd();
  if (!className || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  const std::shared_ptr<WindowClass>* cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  WindowImpl* parentImpl = nullptr;
  HWND owner = nullptr;
  // A child needs a live parent. A non-child given a parent is owned by that parent's top-level
  // window and gets no parent link.
  if (style & WS_CHILD) {
    parentImpl = W(parent);
    if (!parentImpl) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  } else if (parent) {
    WindowImpl* o = TopOf(W(parent));
    if (!o) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    owner = o->handle;
  }
  if (!parentImpl) RequireBackend();

  auto impl = std::make_unique<WindowImpl>();
  WindowImpl* w = impl.get();
  w->cls = *cls;
  w->proc = (*cls)->proc;
  w->style = style;
  w->exStyle = exStyle;
  w->instance = instance;
  // Only a child keeps menuOrId as its control id; for a top-level window the value stands for a
  // menu.
  w->id = parentImpl ? reinterpret_cast<LONG_PTR>(menuOrId) : 0;
  w->extra.assign(static_cast<size_t>((*cls)->wndExtra), 0);
  w->parent = parentImpl;
  w->owner = owner;
  // A top-level window with a CW_USEDEFAULT size gets 640×480, and a default x centers it. A
  // child's defaults are position (0,0) and size 0×0. A default x replaces y as well, and a
  // default width replaces height.
  if (!parentImpl) {
    if (width == CW_USEDEFAULT) width = 640, height = 480;
    if (x == CW_USEDEFAULT) {
      RECT r{0, 0, width, height};
      CenterOnScreen(r);
      x = r.left, y = r.top;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  // Negative sizes become 0. The client area starts as the whole window until WM_NCCALCSIZE
  // answers.
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->client = RECT{0, 0, w->Width(), w->Height()};
  w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : L"";
  // Visibility of top-level windows comes from ShowWindow below.
  bool showTop = !parentImpl && (style & WS_VISIBLE);
  // WS_VISIBLE is cleared so that the ShowWindow call at the end finds a hidden window and runs
  // the full show path, including the native window and activation.
  if (showTop) w->style &= ~WS_VISIBLE;
  w->handle = NewWindowHandle(w);
  HWND hwnd = w->handle;
  UiState& ui = Ui();
  if (parentImpl) {
    parentImpl->children.push_back(w);
  } else {
    InsertTopLevel(w);
  }
  // Makes room in the graveyard for one more entry while impl still owns the window.
  ui.graveyard.reserve(ui.graveyard.size() + 1);
  impl.release();  // owned by the tree from here on; freed through the graveyard

  if (pending) {
    AttachCWnd(w, pending);
    // As when it subclasses a window, the object may adjust the window (its
    // style, say) before the window's first message.
    pending->PreSubclassWindow();
    // PreSubclassWindow may destroy the window.
    if (!W(hwnd)) return nullptr;
  }

  // The procedure sees the arguments after defaults and clamping, in CREATESTRUCTW's own order (cy
  // before cx, y before x).
  CREATESTRUCTW cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                   w->text.c_str(), className, exStyle};
  // A FALSE answer to WM_NCCREATE abandons the window with WM_NCDESTROY only; WM_DESTROY is not
  // sent.
  if (!CallProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (W(hwnd)) DestroyImmediately(w);
    return nullptr;
  }
  if (!W(hwnd)) return nullptr;
  CalcClient(w, false);
  if (!W(hwnd)) return nullptr;
  // A top-level window gets its native window, back buffer and registry entry after its client
  // area is known and before WM_CREATE. A frame needs both caption bits. Tool windows never get a
  // taskbar entry; other windows get one when they are unowned or carry WS_EX_APPWINDOW.
  if (!parentImpl) {
    w->top = std::make_unique<TopLevelState>();
    NativeWindowParams p;
    p.title = w->text;
    p.rect = w->rect;
    p.decorated = (style & WS_CAPTION) == WS_CAPTION;
    p.resizable = (style & WS_THICKFRAME) != 0;
    p.taskbar = !(exStyle & WS_EX_TOOLWINDOW) && (!owner || (exStyle & WS_EX_APPWINDOW));
    p.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    p.dialog = owner != nullptr;
    p.owner = NativeOf(owner);
    w->top->native = RequireBackend()->CreateNativeWindow(hwnd, p);
    EnsureBackBuffer(w);
    RegistryUpdate(w);
  }
  // lpszName is set again because the text may have changed during WM_NCCREATE.
  cs.lpszName = w->text.c_str();
  // A -1 from WM_CREATE runs the full DestroyWindow path, unlike a failed WM_NCCREATE.
  if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (W(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (!W(hwnd)) return nullptr;
  // The first WM_SIZE and WM_MOVE report the client size and the client origin in parent
  // coordinates.
  CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
  if (!W(hwnd)) return nullptr;
  CallProc(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!W(hwnd)) return nullptr;
  // A visible child is painted now; a top-level window is painted when ShowWindow shows it.
  if (parentImpl && w->Visible()) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }
  if (showTop) ShowWindow(hwnd, SW_SHOW);
  return W(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                   HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance,
                         param);
}

// ---- destruction --------------------------------------------------------------------

namespace {

// Removes w from whichever z-order list holds it: its parent's children or the top-level list.
void Unlink(WindowImpl* w) {
  UiState& ui = Ui();
  if (w->parent) {
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  } else {
    ui.tops.erase(std::remove(ui.tops.begin(), ui.tops.end(), w), ui.tops.end());
  }
}

// The last step of destruction. Timers, input state and the tree link go first; then the window is
// marked destroyed, its native window dropped, its handle freed (so W() fails from here) and its
// owned font deleted. The WindowImpl moves to the graveyard, and FreeGraveyard frees it later.
void Bury(WindowImpl* w) {
  HWND hwnd = w->handle;
  RemoveTimersOf(hwnd);
  DropWindowInputState(w);
  Unlink(w);
  w->destroyed = true;
  if (w->top) {
    RegistryUpdate(w);
    w->top->native.reset();
  }
  ForgetTemporaryWnd(hwnd);
  FreeHandle(hwnd);
  if (w->ownedFont) {
    DeleteObject(w->ownedFont);
    w->ownedFont = nullptr;
  }
  Ui().graveyard.emplace_back(w);
}

// WM_DESTROY goes to the parent first, then to its children. The children are gathered as handles
// beforehand, because a procedure may add or remove children, and each handle is checked with W()
// again.
void SendDestroy(WindowImpl* w) {
  w->destroying = true;
  CallProc(w, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  for (WindowImpl* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (WindowImpl* c = W(k)) SendDestroy(c);
}

// WM_NCDESTROY goes to the children first, then the parent, and each window is buried right after
// its own message. A window already buried during the recursion is skipped.
void SendNcDestroy(WindowImpl* w) {
  std::vector<HWND> kids;
  for (WindowImpl* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (WindowImpl* c = W(k)) SendNcDestroy(c);
  if (w->destroyed) return;
  CallProc(w, WM_NCDESTROY, 0, 0);
  Bury(w);
}

// A window whose creation failed before WM_CREATE: only WM_NCDESTROY.
void DestroyImmediately(WindowImpl* w) {
  w->destroying = true;
  CallProc(w, WM_NCDESTROY, 0, 0);
  if (!w->destroyed) Bury(w);
}

// True when hwnd is root or any descendant of it; a dead handle gives false.
bool InSubtree(WindowImpl* root, HWND hwnd) {
  for (WindowImpl* w = W(hwnd); w; w = w->parent)
    if (w == root) return true;
  return false;
}

}  // namespace

// A second call while the window is being destroyed returns FALSE. The order is: owned top-levels,
// hiding, releasing capture and moving focus out, WM_DESTROY top-down, WM_NCDESTROY bottom-up,
// then handing activation on. If any step destroys the window itself, TRUE is returned at once.
BOOL DestroyWindow(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return FALSE;
  w->destroying = true;
  UiState& ui = Ui();
  if (!w->parent) {
    std::vector<HWND> owned;
    for (WindowImpl* t : ui.tops)
      if (t->owner == hwnd) owned.push_back(t->handle);
    for (HWND o : owned) DestroyWindow(o);
    if (!W(hwnd)) return TRUE;
  }
  if (w->Visible())
    SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
                     false);
  if (!W(hwnd)) return TRUE;
  if (ui.capture && InSubtree(w, ui.capture)) ReleaseCapture();
  // Focus inside the dying tree moves to the parent, or to no window for a top-level.
  if (ui.focus && InSubtree(w, ui.focus)) SetFocus(w->parent ? w->parent->handle : nullptr);
  if (!W(hwnd)) return TRUE;
  SendDestroy(w);
  if (!W(hwnd)) return TRUE;
  SendNcDestroy(w);
  // The dead window stops being active. The first visible, enabled top-level window in z-order,
  // searched front first, is activated in its place.
  if (ui.active == hwnd) {
    ui.active = nullptr;
    // Another window of the process takes the activation, as the display
    // would give it.
    for (WindowImpl* t : ui.tops)
      if (t->Visible() && t->Enabled()) {
        Activate(t, false);
        break;
      }
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (W(hwnd)) return TRUE;
  return External(hwnd) ? TRUE : FALSE;
}

// True only for strict descendants; a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  WindowImpl* p = W(parent);
  WindowImpl* w = W(hwnd);
  if (!p || !w) return FALSE;
  for (WindowImpl* a = w->parent; a; a = a->parent)
    if (a == p) return TRUE;
  return FALSE;
}

// A popup reports its owner; an owned window without WS_POPUP reports no parent.
HWND GetParent(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Only child windows can be reparented, and a new parent inside the child's own subtree is refused
// because it would make a cycle. The child goes to the front of the new parent's children and
// keeps its rect, now relative to the new parent. The area it leaves is repainted first.
HWND SetParent(HWND child, HWND newParent) {
  WindowImpl* w = W(child);
  WindowImpl* p = W(newParent);
  if (!w || !w->parent || !p || p == w) return nullptr;
  for (WindowImpl* a = p; a; a = a->parent)
    if (a == w) return nullptr;
  WindowImpl* old = w->parent;
  if (w->Visible()) InvalidateUnder(w, w->rect);
  auto& sib = old->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  w->parent = p;
  p->children.insert(p->children.begin(), w);
  if (w->Visible()) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }
  return old->handle;
}

// GA_PARENT reports the desktop for a top-level window. GA_ROOTOWNER follows top-level owners
// while they are live windows. Unknown flags give nullptr.
HWND GetAncestor(HWND hwnd, UINT flags) {
  WindowImpl* w = W(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT:
      return TopOf(w)->handle;
    case GA_ROOTOWNER: {
      WindowImpl* t = TopOf(w);
      while (t && W(t->owner)) t = TopOf(W(t->owner));
      return t ? t->handle : nullptr;
    }
  }
  return nullptr;
}

// Made on the first call as a foreign external record named "#32769". It is never a WindowImpl, so
// W() fails on it.
HWND GetDesktopWindow() {
  static HWND desktop = NewExternalHandle(new ExternalWindow{ExternalWindow::kForeign, "", 0, L"#32769", L"", nullptr});
  return desktop;
}

// Sibling lists are front-first: GW_HWNDFIRST is the topmost sibling and GW_HWNDNEXT is the one
// below. For the desktop, GW_CHILD gives the front top-level window, and other commands give
// nullptr.
HWND GetWindow(HWND hwnd, UINT cmd) {
  if (hwnd == GetDesktopWindow() && cmd == GW_CHILD) {
    auto& tops = Ui().tops;
    return tops.empty() ? nullptr : tops.front()->handle;
  }
  WindowImpl* w = W(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER) return w->owner;
  const std::vector<WindowImpl*>& sib = w->parent ? w->parent->children : Ui().tops;
  auto it = std::find(sib.begin(), sib.end(), w);
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return sib.front()->handle;
    case GW_HWNDLAST:
      return sib.back()->handle;
    case GW_HWNDNEXT:
      return it + 1 == sib.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
      return it == sib.begin() ? nullptr : (*(it - 1))->handle;
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

// Searches direct children only, in z-order, and returns the first one with the id. Ids are
// compared after truncation to int.
HWND GetDlgItem(HWND dialog, int id) {
  WindowImpl* d = W(dialog);
  if (!d) return nullptr;
  for (WindowImpl* c : d->children)
    if (static_cast<int>(c->id) == id) return c->handle;
  return nullptr;
}

// Top-level windows have no control id and report 0.
int GetDlgCtrlID(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

// ---- window data ----------------------------------------------------------------------

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // For a dialog, the indices below DLGWINDOWEXTRA map to dedicated fields, not to extra bytes.
  // Other indices in that range fall through to the checks below.
  if (w->isDialog && index >= 0 && index < DLGWINDOWEXTRA) {
    if (index == DWLP_MSGRESULT) return w->msgResult;
    if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dlgProc);
    if (index == DWLP_USER) return w->dlgUser;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
  }
  // Non-negative indices read the extra bytes: a full LONG_PTR when it fits, else a LONG. Example:
  // with 12 extra bytes and an 8-byte LONG_PTR, index 8 reads a LONG from byte 8.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The old value is read first, so every branch returns what the slot held before the change.
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  if (w->isDialog && index >= 0 && index < DLGWINDOWEXTRA) {
    if (index == DWLP_MSGRESULT) return w->msgResult = value, old;
    if (index == DWLP_DLGPROC) return w->dlgProc = reinterpret_cast<DLGPROC>(value), old;
    if (index == DWLP_USER) return w->dlgUser = value, old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // Only a top-level window changes owner here. For a child nothing changes, and the parent is
      // returned.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      w->id = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      DWORD newValue = static_cast<DWORD>(value);
      if (index == GWL_STYLE) {
        // Visibility and the disabled state change only through ShowWindow
        // and EnableWindow, as the style bits alone would leave the tree
        // unpainted; the rest is taken as it is.
        newValue = (newValue & ~(WS_VISIBLE | WS_CHILD)) | (w->style & (WS_VISIBLE | WS_CHILD));
      }
      // Laid out as STYLESTRUCT. The procedure may rewrite styleNew during WM_STYLECHANGING, and
      // that value is the one stored.
      struct {
        DWORD styleOld, styleNew;
      } change{field, newValue};
      CallProc(w, WM_STYLECHANGING, index, reinterpret_cast<LPARAM>(&change));
      if (!W(hwnd)) return old;
      field = change.styleNew;
      CallProc(w, WM_STYLECHANGED, index, reinterpret_cast<LPARAM>(&change));
      return old;
    }
    case GWLP_USERDATA:
      w->userData = value;
      return old;
  }
  // Writes mirror the reads: a full LONG_PTR when it fits, else the low LONG when only
  // sizeof(LONG) bytes remain from index.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v = static_cast<LONG>(value);
    std::memcpy(w->extra.data() + index, &v, sizeof v);
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

// Setting an existing name replaces its value.
BOOL SetPropW(HWND hwnd, LPCWSTR name, void* data) {
  WindowImpl* w = W(hwnd);
  if (!w || !name) return FALSE;
  w->props[name] = data;
  return TRUE;
}

void* GetPropW(HWND hwnd, LPCWSTR name) {
  WindowImpl* w = W(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

void* RemovePropW(HWND hwnd, LPCWSTR name) {
  WindowImpl* w = W(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  void* v = it->second;
  w->props.erase(it);
  return v;
}

// ---- text -------------------------------------------------------------------------

namespace platform {
// Unchanged text does nothing. For a top-level window, the native title and the registry entry
// follow the new text.
void SetWindowTextImpl(WindowImpl* w, const std::wstring& text) {
  if (w->text == text) return;
  w->text = text;
  if (w->top) {
    if (w->top->native) w->top->native->SetTitle(text);
    RegistryUpdate(w);
  }
}
}  // namespace platform

// Goes through WM_SETTEXT so the window procedure can handle the text itself. A null text sets the
// empty string.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!W(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

// The buffer is emptied first, so it holds an empty string even if the procedure writes nothing. A
// foreign window's title is read again from the backend.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int count) {
  if (buffer && count > 0) buffer[0] = L'\0';
  if (W(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, count, reinterpret_cast<LPARAM>(buffer)));
  if (ExternalWindow* e = External(hwnd)) {
    if (e->kind == ExternalWindow::kForeign) {
      ForeignInfo info;
      if (Backend* b = CurrentBackend())
        if (b->ForeignInfoOf(e->xid, info)) e->title = info.title;
    }
    return CopyText(e->title, buffer, count);
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

// An external window reports the title last stored, without asking the backend.
int GetWindowTextLengthW(HWND hwnd) {
  if (W(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  if (ExternalWindow* e = External(hwnd)) return static_cast<int>(e->title.size());
  return 0;
}

// ---- showing, enabling, moving ------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmd) {
  // Every branch returns whether the window was visible before the call.
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  bool was = w->Visible();
  // The no-activate commands pass SWP_NOACTIVATE on, and they also keep an already visible window
  // from being activated.
  UINT activate = (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE) ? SWP_NOACTIVATE : 0;
  switch (cmd) {
    case SW_HIDE:
      if (!was) return FALSE;
      CallProc(w, WM_SHOWWINDOW, FALSE, 0);
      if (!W(hwnd)) return TRUE;
      SetWindowPosImpl(w, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!was) {
        CallProc(w, WM_SHOWWINDOW, TRUE, 0);
        if (!W(hwnd)) return FALSE;
        SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | activate,
                         false);
      }
      // Only top-level windows become iconic; a child told to minimize is merely shown.
      if (w->top && !w->iconic) {
        w->iconic = true;
        w->style |= WS_MINIMIZE;
        if (w->top->native) w->top->native->Minimize();
        CallProc(w, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      return was;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // Restoring an iconic top-level sends WM_SIZE again with the real client size and repaints.
      // It then falls through, so a hidden window is shown and a visible one is activated.
      if (w->top && w->iconic) {
        w->iconic = false;
        w->style &= ~WS_MINIMIZE;
        if (w->top->native) w->top->native->Restore();
        CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
        if (!W(hwnd)) return was;
        InvalidateImpl(w, nullptr, true);
      }
      [[fallthrough]];
    default:
      if (was) {
        if (!activate && w->top) Activate(w, false);
        return TRUE;
      }
      CallProc(w, WM_SHOWWINDOW, TRUE, 0);
      if (!W(hwnd)) return FALSE;
      SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | activate,
                       false);
      return FALSE;
  }
}

BOOL IsWindowVisible(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w && ReallyVisible(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. Disabling drops capture held by the
// window itself and any focus in its subtree.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = w->Enabled() ? FALSE : TRUE;
  // An unchanged state returns at once with no WM_ENABLE. Example: enabling an enabled window
  // gives !!1 == !0, so FALSE is returned.
  if (!!enable == !wasDisabled) return wasDisabled;
  UiState& ui = Ui();
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (ui.capture == hwnd) ReleaseCapture();
    if (ui.focus && InSubtree(w, ui.focus)) SetFocus(nullptr);
  }
  if (W(hwnd)) CallProc(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w && w->Enabled() ? TRUE : FALSE;
}

// repaint FALSE becomes SWP_NOREDRAW; z-order and activation are left alone.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  WindowImpl* w = W(hwnd);
  if (!w) return FALSE;
  return SetWindowPosImpl(w, nullptr, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW), false);
}

namespace platform {

// fromDisplay marks an activation the display has already made, so the native window is not asked
// to activate again. The previous active window is deactivated before WM_ACTIVATE, whose lParam
// names it.
void Activate(WindowImpl* top, bool fromDisplay) {
  UiState& ui = Ui();
  if (!top || top->destroyed) return;
  HWND hwnd = top->handle;
  if (!fromDisplay && top->top && top->top->native) top->top->native->Activate();
  if (ui.active == hwnd) return;
  HWND old = ui.active;
  if (WindowImpl* o = W(old)) Deactivate(o);
  ui.active = hwnd;
  CallProc(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

// Saves the focus within this window in lastFocus, so the default WM_ACTIVATE handling can restore
// it on the next activation.
void Deactivate(WindowImpl* top) {
  UiState& ui = Ui();
  if (ui.active != top->handle) return;
  if (ui.focus && InSubtree(top, ui.focus)) {
    top->top->lastFocus = ui.focus;
    SetFocus(nullptr);
  }
  ui.active = nullptr;
  if (!top->destroyed) CallProc(top, WM_ACTIVATE, WA_INACTIVE, 0);
}

BOOL SetWindowPosImpl(WindowImpl* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                      bool fromDisplay) {
  HWND hwnd = w->handle;
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  // With NOMOVE or NOSIZE, the current values are filled in so WM_WINDOWPOSCHANGING sees the real
  // geometry. The procedure may change pos, flags included, and the changed values are used.
  if (flags & SWP_NOMOVE) pos.x = w->rect.left, pos.y = w->rect.top;
  if (flags & SWP_NOSIZE) pos.cx = w->Width(), pos.cy = w->Height();
  if (!(flags & SWP_NOSENDCHANGING)) {
    CallProc(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!W(hwnd)) return FALSE;
  }
  // Sizes are clamped after WM_WINDOWPOSCHANGING, so a negative size from the procedure also
  // becomes 0.
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  RECT oldRect = w->rect;
  RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = pos.cx != w->Width() || pos.cy != w->Height();
  bool wasVisible = w->Visible();
  bool show = (pos.flags & SWP_SHOWWINDOW) && !wasVisible;
  bool hide = (pos.flags & SWP_HIDEWINDOW) && wasVisible;
  bool redraw = !(pos.flags & SWP_NOREDRAW);
  RECT oldClient = w->client;

  // The area it leaves in its parent.
  if (w->parent && wasVisible && redraw && (moved || sized || hide)) InvalidateUnder(w, oldRect);

  w->rect = newRect;
  // A move also recomputes the client rect, because CalcClient gives the procedure the rectangle
  // in parent coordinates.
  if (moved || sized || (pos.flags & SWP_FRAMECHANGED)) {
    CalcClient(w, true);
    if (!W(hwnd)) return FALSE;
  }
  // These compare the client area before and after, and they decide the NOSIZE and NOMOVE flags
  // sent with WM_WINDOWPOSCHANGED.
  bool clientSized = w->ClientWidth() != oldClient.right - oldClient.left ||
                     w->ClientHeight() != oldClient.bottom - oldClient.top;
  bool clientMoved = moved || w->client.left != oldClient.left || w->client.top != oldClient.top;

  bool zChanged = false;
  if (!(pos.flags & SWP_NOZORDER)) {
    HWND after = pos.hwndInsertAfter;
    // A child accepts only the special HWND_ values or a different sibling; any other insertAfter
    // leaves the order as it was. HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST all put a child at the
    // front, and a sibling handle puts it just below that sibling.
    if (w->parent) {
      auto& sib = w->parent->children;
      WindowImpl* afterImpl = W(after);
      if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || after == HWND_BOTTOM ||
          (afterImpl && afterImpl->parent == w->parent && afterImpl != w)) {
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
        if (after == HWND_BOTTOM) {
          sib.push_back(w);
        } else if (afterImpl) {
          sib.insert(std::find(sib.begin(), sib.end(), afterImpl) + 1, w);
        } else {
          sib.insert(sib.begin(), w);
        }
        zChanged = true;
      }
    } else {
      // For a top-level window the topmost bit is updated first, so InsertTopLevel puts the window
      // in the right band. Example: with tops [T1 (topmost), A, B], HWND_TOP on B gives [T1, B,
      // A], and HWND_TOPMOST on B gives [B, T1, A].
      auto& tops = Ui().tops;
      bool wasTopmost = (w->exStyle & WS_EX_TOPMOST) != 0;
      if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
      WindowImpl* afterImpl = W(after);
      if (after == HWND_BOTTOM) {
        tops.push_back(w);
      } else if (afterImpl && !afterImpl->parent && afterImpl != w) {
        tops.insert(std::find(tops.begin(), tops.end(), afterImpl) + 1, w);
      } else {
        InsertTopLevel(w);
      }
      bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
      // The native window hears only of requests made here, not of changes reported by the
      // display.
      if (w->top && w->top->native && !fromDisplay) {
        if (topmost != wasTopmost) w->top->native->SetTopmost(topmost);
        if (after != HWND_BOTTOM) w->top->native->Raise();
      }
      zChanged = true;
    }
  }

  // The style bit changes after the z-order step, so the earlier steps still see the old
  // visibility.
  if (show) w->style |= WS_VISIBLE;
  if (hide) w->style &= ~WS_VISIBLE;

  // A top-level window is repainted whole on a resize or a show, and its back buffer is ensured on
  // a resize. A child repaints on any visible change unless SWP_NOREDRAW is set.
  if (w->top) {
    if (sized) EnsureBackBuffer(w);
    NativeWindow* native = w->top->native.get();
    if (native && !fromDisplay && (moved || sized)) native->SetGeometry(w->rect);
    if (native && (show || hide)) native->SetVisible(show);
    if (sized || show) {
      InvalidateImpl(w, nullptr, true);
      InvalidateFrame(w);
    }
  } else if (w->Visible() && redraw && (moved || sized || show || zChanged || (pos.flags & SWP_FRAMECHANGED))) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }

  // Showing activates unless SWP_NOACTIVATE is set, and hiding the active window deactivates it. A
  // z change of an already visible top-level window also activates it.
  if (w->top && show && !(pos.flags & SWP_NOACTIVATE)) Activate(w, fromDisplay);
  if (w->top && hide && Ui().active == hwnd) Deactivate(w);
  if (w->top && zChanged && !show && !(pos.flags & SWP_NOACTIVATE) && w->Visible()) Activate(w, fromDisplay);
  // Returns TRUE even when a procedure destroyed the window during the call.
  if (!W(hwnd)) return TRUE;

  // WM_WINDOWPOSCHANGED reports the final window rectangle, while NOSIZE and NOMOVE describe the
  // client area. DefWindowProcW therefore sends WM_SIZE or WM_MOVE only when the client area
  // changed. Example: moving a 100×50 window keeps its client size, so only WM_MOVE follows.
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->Width();
  pos.cy = w->Height();
  if (!clientSized) pos.flags |= SWP_NOSIZE;
  if (!clientMoved) pos.flags |= SWP_NOMOVE;
  if (moved || sized || show || hide || zChanged || (flags & SWP_FRAMECHANGED))
    CallProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

}  // namespace platform

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowImpl* w = W(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SetWindowPosImpl(w, insertAfter, x, y, cx, cy, flags, false);
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Raises the window without activating it inside SetWindowPosImpl, then activates it explicitly,
// so activation happens even when the window was already at the front. Any window given stands for
// its top-level window.
BOOL SetForegroundWindow(HWND hwnd) {
  WindowImpl* w = TopOf(W(hwnd));
  if (!w) return FALSE;
  SetWindowPosImpl(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false);
  Activate(w, false);
  return TRUE;
}

HWND GetForegroundWindow() { return Ui().active; }

// Returns the window active before the call. A child handle activates its top-level window; an
// unknown handle changes nothing.
HWND SetActiveWindow(HWND hwnd) {
  HWND old = Ui().active;
  if (WindowImpl* w = TopOf(W(hwnd))) Activate(w, false);
  return old;
}

HWND GetActiveWindow() { return Ui().active; }

// ---- rectangles and coordinates -----------------------------------------------------

namespace {
// A window draws its own one-pixel border for WS_BORDER, except a
// top-level window with a caption: the window manager draws that frame.
bool HasThinBorder(DWORD style, bool child) {
  return (style & WS_BORDER) && (child || (style & WS_CAPTION) != WS_CAPTION);
}

// The width of the frame around the client area, the same on every side.
int FrameWidth(DWORD style, DWORD exStyle, bool child) {
  // Example: a WS_BORDER child with WS_EX_CLIENTEDGE gives 1 + 2 = 3 pixels on each side.
  int b = HasThinBorder(style, child) ? 1 : 0;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  return b;
}

// Top-level rects are in screen coordinates, so the client origin inside the top plus the top's
// position gives the screen point.
POINT ClientOriginOnScreen(WindowImpl* w) {
  WindowImpl* top = TopOf(w);
  POINT p = ClientOriginInTop(w);
  return POINT{p.x + top->rect.left, p.y + top->rect.top};
}
}  // namespace

// Only the size is reported; the client origin is always (0,0).
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  WindowImpl* w = W(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
  return TRUE;
}

// Screen coordinates: the window's origin inside its top-level window plus that top-level window's
// screen position.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  WindowImpl* w = W(hwnd);
  if (!w || !rect) return FALSE;
  WindowImpl* top = TopOf(w);
  POINT p = WindowOriginInTop(w);
  *rect = RECT{0, 0, w->Width(), w->Height()};
  OffsetRect(rect, p.x + top->rect.left, p.y + top->rect.top);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  WindowImpl* w = W(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  WindowImpl* w = W(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null or desktop handle stands for the screen, with origin (0,0). The offset is returned as two
// 16-bit halves. Example: mapping from a client area at (100,50) to one at (30,20) adds (70,30) to
// each point and returns MAKELONG(70,30).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow()) {
    WindowImpl* w = W(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to && to != GetDesktopWindow()) {
    WindowImpl* w = W(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) points[i].x += dx, points[i].y += dy;
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// pt is in the parent's client coordinates, the space that children's rects use. A point outside
// the client area gives nullptr, and no hit child gives the parent. Unlike WindowFromPoint, this
// skips neither disabled children nor child shapes.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  WindowImpl* p = W(parent);
  if (!p) return nullptr;
  if (pt.x < 0 || pt.y < 0 || pt.x >= p->ClientWidth() || pt.y >= p->ClientHeight()) return nullptr;
  for (WindowImpl* c : p->children)
    if (c->Visible() && PtInRect(&c->rect, pt)) return c->handle;
  return parent;
}

// Tries top-level windows front to back, skipping hidden ones and points outside a top's shape. It
// then descends through visible, enabled children whose rect and shape hold the point. A point in
// a frame stops there and returns that window, and a point over a disabled child returns the
// parent.
HWND WindowFromPoint(POINT screen) {
  for (WindowImpl* t : Ui().tops) {
    if (!t->Visible() || !PtInRect(&t->rect, screen)) continue;
    POINT inTop{screen.x - t->rect.left, screen.y - t->rect.top};
    if (t->shape && !t->shape->Contains(inTop.x, inTop.y)) continue;
    WindowImpl* cur = t;
    for (bool descended = true; descended;) {
      descended = false;
      POINT co = ClientOriginInTop(cur);
      POINT local{inTop.x - co.x, inTop.y - co.y};
      if (local.x < 0 || local.y < 0 || local.x >= cur->ClientWidth() || local.y >= cur->ClientHeight()) break;
      for (WindowImpl* c : cur->children) {
        if (!c->Visible() || !c->Enabled() || !PtInRect(&c->rect, local)) continue;
        if (c->shape && !c->shape->Contains(local.x - c->rect.left, local.y - c->rect.top)) continue;
        cur = c;
        descended = true;
        break;
      }
    }
    return cur->handle;
  }
  return nullptr;
}

// The menu argument is ignored, and the rect grows by the same frame width on every side. Example:
// {0,0,100,50} with a width of 3 becomes {-3,-3,103,53}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  int b = FrameWidth(style, exStyle, (style & WS_CHILD) != 0);
  InflateRect(rect, b, b);
  return TRUE;
}

// A region handle that IsLiveRegion rejects gives 0. The window copies the region and deletes the
// handle passed in; a null region removes the shape. A top-level window's shape also goes to the
// native window.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  WindowImpl* w = W(hwnd);
  if (!w) return 0;
  if (region && !IsLiveRegion(region)) return 0;
  if (w->parent && w->Visible() && redraw) InvalidateUnder(w, w->rect);
  if (region) {
    w->shape = std::make_unique<Region>(region->region);
    DeleteObject(region);  // the window owns the region from now on
  } else {
    w->shape.reset();
  }
  if (w->top && w->top->native) w->top->native->SetShape(w->shape.get());
  if (redraw && w->Visible()) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }
  return 1;
}

// Gives ERROR when the window has no shape. Otherwise the caller's region gets a copy of the
// shape, and its kind is returned.
int GetWindowRgn(HWND hwnd, HRGN region) {
  WindowImpl* w = W(hwnd);
  if (!w || !w->shape || !region || !IsLiveRegion(region)) return ERROR;
  region->region = *w->shape;
  return region->region.Kind();
}

// ---- default procedure --------------------------------------------------------------

namespace {

// Matches the width that WM_NCCALCSIZE removes, so PaintBorder fills exactly the frame around the
// client area.
int BorderWidth(WindowImpl* w) { return FrameWidth(w->style, w->exStyle, w->parent != nullptr); }

// Paints from the outside in: one frame-colour pixel, then the two-pixel client edge (shadow
// outside, light inside), then the one-pixel static edge. The total matches FrameWidth's sum.
void PaintBorder(WindowImpl* w) {
  int b = BorderWidth(w);
  if (b == 0) return;
  HDC dc = GetWindowDC(w->handle);
  RECT r{0, 0, w->Width(), w->Height()};
  if (HasThinBorder(w->style, w->parent != nullptr)) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DLIGHT));
    InflateRect(&r, -1, -1);
  }
  if (w->exStyle & WS_EX_STATICEDGE) FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  ReleaseDC(w->handle, dc);
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowImpl* w = W(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    // lParam points either to a bare RECT or to NCCALCSIZE_PARAMS, whose first member is rgrc[0],
    // so shrinking that rectangle serves both forms.
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      int b = BorderWidth(w);
      if (r && b) InflateRect(r, -b, -b);
      return 0;
    }
    // For a screen point: HTNOWHERE outside the window, HTCLIENT inside the client area, and
    // HTBORDER anywhere in the frame.
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT wr;
      GetWindowRect(hwnd, &wr);
      if (!PtInRect(&wr, p)) return HTNOWHERE;
      POINT local{p.x - wr.left, p.y - wr.top};
      return PtInRect(&w->client, local) ? HTCLIENT : HTBORDER;
    }
    case WM_NCPAINT:
      PaintBorder(w);
      return 0;
    // Without a class brush the background is left as it is, and 0 says it was not erased.
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->background;
      if (!brush) return 0;
      RECT r{0, 0, w->ClientWidth(), w->ClientHeight()};
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT:
      SetWindowTextImpl(w, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
      return TRUE;
    case WM_GETTEXT:
      return CopyText(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    // Parents get the first say, and a parent returning TRUE ends the query. wParam names the
    // window under the mouse, so a parent asked about a child returns FALSE and lets the child
    // decide. In the client area the class cursor is set; in the frame the arrow is set, but FALSE
    // is still returned.
    case WM_SETCURSOR: {
      if (w->parent && SendMessageW(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // A parent asked about a child's cursor leaves it to the child.
      if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
      short hit = static_cast<short>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        if (w->cls->cursor) {
          SetCursor(w->cls->cursor);
          return TRUE;
        }
        return FALSE;
      }
      if (hit != HTERROR && hit != HTNOWHERE) SetCursor(StockCursor(PointerShape::kArrow));
      return FALSE;
    }
    // Wheel messages that a window leaves to the default bubble up to its parent and stop at the
    // top-level window.
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (w->parent) return SendMessageW(w->parent->handle, message, wParam, lParam);
      return 0;
    // Turns WM_WINDOWPOSCHANGED into WM_SIZE and WM_MOVE, using SIZE_MINIMIZED while the window is
    // iconic.
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOSIZE))
        CallProc(w, WM_SIZE, w->iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                 MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
      if (!(pos->flags & SWP_NOMOVE) && W(hwnd))
        CallProc(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      return 0;
    }
    // ICON_BIG sets the big icon and any other wParam sets the small one. The old handle is
    // returned, and both icons go to the native window.
    case WM_SETICON: {
      HICON old;
      if (wParam == ICON_BIG) {
        old = w->iconBig;
        w->iconBig = reinterpret_cast<HICON>(lParam);
      } else {
        old = w->iconSmall;
        w->iconSmall = reinterpret_cast<HICON>(lParam);
      }
      if (w->top && w->top->native) w->top->native->SetIcons(w->iconBig, w->iconSmall);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(w->cls->icon);
    case WM_NCLBUTTONDOWN:
      // The move starts where the mouse is: programs send this message with
      // the press point of their client area, which is no screen point.
      if (wParam == HTCAPTION && !w->parent) StartMoveDrag(w, Ui().cursor);
      return 0;
    // The low four bits of wParam are masked off before the command is matched.
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        case SC_MOVE:
          if (!w->parent) StartMoveDrag(w, Ui().cursor);
          break;
      }
      return 0;
    // On activation of a window that is not minimized, focus moves into it if it is not already
    // there. It goes back to the focus saved at deactivation when that window is still inside,
    // else to the top-level window itself.
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->iconic && w->top) {
        UiState& ui = Ui();
        if (!ui.focus || !InSubtree(w, ui.focus)) {
          HWND restore = w->top->lastFocus;
          SetFocus(restore && InSubtree(w, restore) ? restore : hwnd);
        }
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
  }
  // A control asking for colours gets black text and a brush: the window colour for edits and list
  // boxes, the 3D face colour for the rest.
  if (IsCtlColorMessage(message)) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
  }
  return 0;
}

// Counts in dispatchDepth as CallProc does, so windows destroyed while a chained procedure runs
// are not freed under it.
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  UiState& ui = Ui();
  ++ui.dispatchDepth;
  LRESULT r = proc(hwnd, message, wParam, lParam);
  --ui.dispatchDepth;
  return r;
}

// ---- rectangles -----------------------------------------------------------------------

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
  return TRUE;
}
// A null rectangle, or one with no width or no height, counts as empty.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// An empty overlap, including rectangles that only touch, zeroes dst and returns FALSE. Example:
// {0,0,10,10} and {10,0,20,10} meet only at x 10 and give no overlap.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
// Empty inputs are ignored, so the union of an empty rectangle and r is r itself, not a box
// stretched to the empty one's position.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a) && IsRectEmpty(b)) return SetRectEmpty(dst), FALSE;
  if (IsRectEmpty(a)) return *dst = *b, TRUE;
  if (IsRectEmpty(b)) return *dst = *a, TRUE;
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}
// Right and bottom edges are exclusive: {0,0,10,10} holds (9,9) but not (10,0).
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Rounds half away from zero: the 64-bit product is moved half a denominator away from zero before
// dividing. A zero denominator, or a result outside int, gives -1. Examples: MulDiv(7,1,2) =
// (7+1)/2 = 4, MulDiv(-7,1,2) = (-7-1)/2 = -4, MulDiv(5,1,-2) = (5+1)/-2 = -3.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long v = static_cast<long long>(number) * numerator;
  long long half = std::llabs(static_cast<long long>(denominator)) / 2;
  long long q = ((v < 0) != (denominator < 0)) ? (v - ((v < 0) ? half : -half)) / denominator
                                                : (v + ((v < 0) ? -half : half)) / denominator;
  if (q > INT_MAX || q < INT_MIN) return -1;
  return static_cast<int>(q);
}

// ---- system metrics and colours --------------------------------------------------------

int GetSystemMetrics(int index) {
  // The screen size comes from the backend, or a fixed fallback without one. All other metrics are
  // fixed, and unknown indices give 0.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      Backend* b = CurrentBackend();
      SIZE s = b ? b->ScreenSize() : SIZE{1280, 1024};
      return index == SM_CXSCREEN ? s.cx : s.cy;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
  }
  return 0;
}

// A fixed colour table; any index not listed gives RGB(0,0,0).
DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 99, 177);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
  }
  return 0;
}

// CWnd and CDialog: objects attached to windows, the procedure that passes
// messages to them, and the dispatch to their handlers.
#include "platform/ui/wnd.h"

#include <map>
#include <memory>

#include "platform/kernel/app.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/loop.h"
#include "platform/ui/objects.h"

namespace platform {

namespace {
// The object handed to the next window being created: CreateEx, DoModal and CreateIndirect set it
// just before creating the window and clear it just after. TakePendingCWnd hands it out once and
// clears it, so a second window created inside the same call does not get the same object.
CWnd* g_pendingCreate = nullptr;
// Points at the MSG on CWndProcThunk's stack for the message being dispatched now. Each call saves
// and restores it, so after a nested send returns, GetCurrentMessage again sees the outer message.
// It is only valid while a message is being dispatched.
const MSG* g_currentMessage = nullptr;

// The messages being handled by OnWndMsg, innermost first, each with the
// place its Default() result goes. Kept outside the objects, as a handler
// may delete its object.
class DefaultFrame {
 public:
  // Pushes this frame on a stack, with outer_ keeping the previous top; the destructor pops it.
  // Frames live on OnWndMsg's stack, so push and pop follow the nesting of messages.
  DefaultFrame(const CWnd* wnd, LRESULT* result) : wnd_(wnd), result_(result), outer_(innermost_) {
    innermost_ = this;
  }
  ~DefaultFrame() { innermost_ = outer_; }
  DefaultFrame(const DefaultFrame&) = delete;
  DefaultFrame& operator=(const DefaultFrame&) = delete;

  // Walks from the innermost frame outward and returns the first slot for wnd. If a handler sends
  // another message to the same window, Default() inside the nested dispatch fills the nested
  // frame's slot, not the outer one. Returns null when wnd has no frame, for example when a
  // handler is called directly and not through OnWndMsg.
  static LRESULT* SlotOf(const CWnd* wnd) {
    for (DefaultFrame* f = innermost_; f; f = f->outer_)
      if (f->wnd_ == wnd) return f->result_;
    return nullptr;
  }

 private:
  static DefaultFrame* innermost_;
  // Compared by address only and never dereferenced, so a frame stays usable after its object has
  // been deleted.
  const CWnd* wnd_;
  LRESULT* result_;
  DefaultFrame* outer_;
};
DefaultFrame* DefaultFrame::innermost_ = nullptr;

// A wrapper CWnd made by FromHandle for a window that has no object bound to it, with the level at
// which it was made or last handed out. FreeTemporaryWnds drops the entry once Releasable reports
// that level as idle.
struct TempWnd {
  std::unique_ptr<CWnd> wrapper;
  TempLevel level;
};

std::map<HWND, TempWnd>& TempWnds() {
  // Allocated once and never deleted, so the map is still usable while other static objects are
  // being destroyed.
  static auto* m = new std::map<HWND, TempWnd>();
  return *m;
}
}  // namespace

CWnd* TakePendingCWnd() {
  CWnd* w = g_pendingCreate;
  g_pendingCreate = nullptr;
  return w;
}

void SetPendingCWnd(CWnd* wnd) { g_pendingCreate = wnd; }

// Binds wnd to the window record. The current procedure is saved in m_pfnSuper before
// CWndProcThunk replaces it; DefWindowProc chains to the saved one. Reversing the two steps would
// save the thunk as its own super.
void AttachCWnd(WindowImpl* w, CWnd* wnd) {
  wnd->m_hWnd = w->handle;
  wnd->m_pfnSuper = w->proc;
  w->proc = CWndProcThunk;
  w->object = wnd;
}

void ForgetTemporaryWnd(HWND hwnd) {
  auto& temps = TempWnds();
  auto it = temps.find(hwnd);
  // A window without a wrapper has nothing to forget. After this, FromHandle no longer reuses the
  // entry because its handle no longer matches.
  if (it == temps.end()) return;
  // Freed at an idle turn, not now: a handler may still hold it.
  it->second.wrapper->m_hWnd = nullptr;
}

// Erasing an entry destroys its wrapper. Because m_bTemporary is set, ~CWnd does not destroy the
// window. erase returns the next iterator, so the walk continues without using an invalidated one.
void FreeTemporaryWnds(const TempLevel& idle) {
  auto& temps = TempWnds();
  for (auto it = temps.begin(); it != temps.end();) {
    if (Releasable(it->second.level, idle)) {
      it->second.wrapper->m_hWnd = nullptr;
      it = temps.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform

using namespace platform;

// Window procedure for windows that have a bound object; windows without one go to DefWindowProcW.
// It records the message both in the object and globally, so Default() and GetCurrentMessage can
// replay or read it. It then calls WindowProc and restores the outer message. On WM_NCDESTROY it
// unbinds the object instead of restoring.
LRESULT CWndProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowImpl* w = W(hwnd);
  CWnd* wnd = w ? w->object : nullptr;
  if (!wnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Message time is taken from GetMessageTime; the cursor point is left zeroed.
  MSG current{hwnd, message, wParam, lParam, GetMessageTime(), {}};
  MSG saved = wnd->m_current;
  const MSG* savedGlobal = g_currentMessage;
  wnd->m_current = current;
  g_currentMessage = &current;
  // Registered before WindowProc. If a handler deletes wnd, ~CWnd clears the watch and Alive()
  // turns false.
  CWnd::LifeWatch watch(wnd);
  LRESULT r = wnd->WindowProc(message, wParam, lParam);
  g_currentMessage = savedGlobal;
  // The object is gone, so neither m_current nor the window binding may be touched; only the
  // result is returned.
  if (!watch.Alive()) return r;
  if (message == WM_NCDESTROY) {
    // Checked again because a handler may have detached this object or bound another one during
    // the message.
    if (w->object == wnd) {
      w->object = nullptr;
      w->proc = wnd->m_pfnSuper;
      wnd->m_hWnd = nullptr;
      wnd->m_pfnSuper = nullptr;
      // Called after every field is cleared and just before returning. An override that deletes
      // the object leaves nothing that is touched afterwards.
      wnd->PostNcDestroy();
    }
    return r;
  }
  wnd->m_current = saved;
  return r;
}

// ---- CWnd -------------------------------------------------------------------------------

CWnd::CWnd() = default;

// Built from the special z-order handles, to be passed as SetWindowPos's insertAfter argument,
// which passes on their m_hWnd.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Pushes the watch on the object's list. ~CWnd clears wnd_ in every watch on the list.
CWnd::LifeWatch::LifeWatch(CWnd* wnd) : wnd_(wnd), next_(wnd->m_watches) { wnd->m_watches = this; }

// An object that is already deleted has no list to unlink from. Otherwise the watch is found
// through a pointer-to-pointer walk, so removing the head and removing an inner node take the same
// path.
CWnd::LifeWatch::~LifeWatch() {
  if (!wnd_) return;
  for (LifeWatch** p = &wnd_->m_watches; *p; p = &(*p)->next_) {
    if (*p == this) {
      *p = next_;
      break;
    }
  }
}

// Clears every watch first, so callers that are still unwinding see Alive() as false. Temporary
// wrappers and unbound objects never destroy a window. The window is destroyed only if its record
// still names this object.
CWnd::~CWnd() {
  for (LifeWatch* w = m_watches; w; w = w->next_) w->wnd_ = nullptr;
  m_watches = nullptr;
  if (m_bTemporary || !m_hWnd) return;
  HWND h = m_hWnd;
  WindowImpl* w = W(h);
  // The procedure is restored and m_hWnd is cleared before ::DestroyWindow, so the WM_DESTROY and
  // WM_NCDESTROY that follow never reach this object.
  if (w && w->object == this) {
    // Let go first, so that no message reaches the half-destroyed object.
    w->object = nullptr;
    w->proc = m_pfnSuper ? m_pfnSuper : DefWindowProcW;
    m_hWnd = nullptr;
    ::DestroyWindow(h);
  }
}

// Returns only a bound object, and never creates a wrapper. It gives null for a handle with no
// record or no object.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  return w ? w->object : nullptr;
}

// Lookup order: the bound object first; then, for a live window, the existing wrapper if it is
// still tied to this handle, with its level refreshed by HoldAtCurrentLevel; otherwise a new
// wrapper. The map owns each wrapper, and FreeTemporaryWnds destroys it once its level is
// releasable. A null or dead handle gives null.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* p = FromHandlePermanent(hwnd)) return p;
  if (!IsWindow(hwnd)) return nullptr;
  auto& temps = TempWnds();
  auto it = temps.find(hwnd);
  // The handle check skips entries whose handle ForgetTemporaryWnd cleared. The assignment below
  // replaces such an entry.
  if (it != temps.end() && it->second.wrapper->m_hWnd == hwnd) {
    HoldAtCurrentLevel(it->second.level);
    return it->second.wrapper.get();
  }
  auto wnd = std::make_unique<CWnd>();
  wnd->m_bTemporary = true;
  wnd->m_hWnd = hwnd;
  CWnd* raw = wnd.get();
  temps[hwnd] = TempWnd{std::move(wnd), CurrentTempLevel()};
  return raw;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
  // Always adds WS_CHILD and passes a null creation parameter; the last argument is ignored.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  // Turns the rectangle into position and size. For example, {10, 20, 110, 70} gives x 10, y 20,
  // width 100, height 50. The control id goes in the HMENU slot, as CreateWindowEx expects for
  // child windows.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  // An object that is already bound is not bound a second time.
  if (m_hWnd) return FALSE;
  // Aggregate order follows CREATESTRUCTW: params, instance, menu, parent, cy, cx, y, x, style,
  // name, class, ex-style.
  CREATESTRUCTW cs{param, AfxGetInstanceHandle(), idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // PreCreateWindow may edit cs. When it refuses, PostNcDestroy still runs, so the end-of-life
  // hook fires even though no window was made.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Pending only for the duration of CreateWindowExW. Clearing it afterwards means a failed
  // creation leaves no object pending for an unrelated window.
  SetPendingCWnd(this);
  HWND h = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                           cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  SetPendingCWnd(nullptr);
  return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW&) { return TRUE; }
void CWnd::PostNcDestroy() {}

// Binds without touching the window's procedure and sets m_pfnSuper to null. Messages reach the
// object only if the procedure is already CWndProcThunk, while FromHandlePermanent finds it either
// way. It fails if the handle has no record, this object is already bound, or the window already
// has an object.
BOOL CWnd::Attach(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  if (!w || m_hWnd || w->object) return FALSE;
  m_hWnd = hwnd;
  w->object = this;
  m_pfnSuper = nullptr;  // attached only: the window keeps its procedure
  return TRUE;
}

// Puts back the saved procedure only if the thunk is installed, so a window bound by Attach keeps
// its own procedure. Returns the old handle, which may be null.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  WindowImpl* w = W(h);
  if (w && w->object == this) {
    if (w->proc == CWndProcThunk) w->proc = m_pfnSuper ? m_pfnSuper : DefWindowProcW;
    w->object = nullptr;
  }
  m_hWnd = nullptr;
  m_pfnSuper = nullptr;
  return h;
}

// Binds first so that PreSubclassWindow sees m_hWnd. The record is looked up again because that
// hook may destroy the window. The thunk is installed only if it is not already there, so
// m_pfnSuper never holds the thunk itself, which would loop forever.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  if (!w || m_hWnd || (w->object && w->object != this)) return FALSE;
  m_hWnd = hwnd;
  w->object = this;
  PreSubclassWindow();
  w = W(hwnd);
  if (!w) return FALSE;
  if (w->proc != CWndProcThunk) {
    m_pfnSuper = w->proc;
    w->proc = CWndProcThunk;
  }
  return TRUE;
}

// Fails without a parent or when the parent has no child with that id.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

void CWnd::PreSubclassWindow() {}

// Falls back to DefWindowProc only if OnWndMsg did not take the message and the object is still
// alive, since a handler may delete it.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  LifeWatch watch(this);
  if (!OnWndMsg(message, wParam, lParam, &result) && watch.Alive())
    result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Chains to the procedure saved when the window was subclassed, otherwise to the system default.
// An unbound object answers 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return 0;
  if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Replays m_current, which CWndProcThunk sets for each message, so it is meaningful only while a
// message is being handled.
LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

const MSG* CWnd::GetCurrentMessage() { return g_currentMessage; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

namespace {
// Offers the message to the object of the control that sent it.
bool Reflect(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CWnd* child = CWnd::FromHandlePermanent(control);
  return child && child->OnChildNotify(message, wParam, lParam, result);
}
}  // namespace

// Each group answers kNo when the message is not one of its own, kResult after writing *result, or
// kDefault when its handler returns nothing. For example, an OnPaint override that never calls the
// base answers 0, while the base OnPaint makes the answer whatever the window procedure returned.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // No handler here takes a message of a window class (WM_USER and above).
  if (message >= WM_USER) return FALSE;
  // The result of Default() in a handler that returns nothing; kept per
  // message, also when a handler sends further messages to this window or
  // deletes the object.
  LRESULT lastDefault = 0;
  DefaultFrame frame(this, &lastDefault);
  Dispatched d = OnParentMsg(message, wParam, lParam, result);
  if (d == Dispatched::kNo) d = OnLifeMsg(message, wParam, lParam, result);
  if (d == Dispatched::kNo) d = OnStateMsg(message, wParam, lParam, result);
  if (d == Dispatched::kNo) d = OnMouseMsg(message, wParam, lParam, result);
  if (d == Dispatched::kNo) d = OnKeyboardMsg(message, wParam, lParam, result);
  // No group took the message; WindowProc then hands it to DefWindowProc.
  if (d == Dispatched::kNo) return FALSE;
  if (d == Dispatched::kDefault) *result = lastDefault;
  return TRUE;
}

// What controls tell their parent: offered to the control's object first.
CWnd::Dispatched CWnd::OnParentMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A null control, such as a menu command's, is never reflected.
  auto reflected = [&](HWND control) { return control && Reflect(control, message, wParam, lParam, result); };
  // The last argument is the message's offset from WM_CTLCOLORMSGBOX, which is the CTLCOLOR_
  // index. For example, WM_CTLCOLORSTATIC gives 6.
  if (IsCtlColorMessage(message)) {
    *result = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                   CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                   message - WM_CTLCOLORMSGBOX));
    return Dispatched::kResult;
  }
  switch (message) {
    case WM_COMMAND:
      // A reflected command keeps the result the control wrote. A command that OnCommand declines
      // goes on to the other groups and then to DefWindowProc.
      if (reflected(reinterpret_cast<HWND>(lParam))) return Dispatched::kResult;
      if (!OnCommand(wParam, lParam)) return Dispatched::kNo;
      *result = 0;
      return Dispatched::kResult;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      if (nm && reflected(nm->hwndFrom)) return Dispatched::kResult;
      // Kept apart from *result, so a declined notification leaves *result untouched.
      LRESULT r = 0;
      if (!OnNotify(wParam, lParam, &r)) return Dispatched::kNo;
      *result = r;
      return Dispatched::kResult;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (di && reflected(di->hwndItem)) return Dispatched::kResult;
      // Answers TRUE whatever the handler does.
      OnDrawItem(static_cast<int>(wParam), di);
      *result = TRUE;
      return Dispatched::kResult;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // Null for the window's own scroll bars. Then nothing is reflected, and the handler gets
      // whatever FromHandle returns for null.
      HWND bar = reinterpret_cast<HWND>(lParam);
      if (reflected(bar)) return Dispatched::kResult;
      if (message == WM_HSCROLL) {
        OnHScroll(LOWORD(wParam), HIWORD(wParam), CWnd::FromHandle(bar));
      } else {
        OnVScroll(LOWORD(wParam), HIWORD(wParam), CWnd::FromHandle(bar));
      }
      *result = 0;
      return Dispatched::kResult;
    }
  }
  return Dispatched::kNo;
}

// Creation, destruction, closing, painting and the frame.
CWnd::Dispatched CWnd::OnLifeMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    // OnCreate's return value becomes the answer directly. The other void handlers in this group
    // report kDefault.
    case WM_CREATE:
      *result = OnCreate(reinterpret_cast<LPCREATESTRUCTW>(lParam));
      return Dispatched::kResult;
    case WM_DESTROY: OnDestroy(); break;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_CLOSE: OnClose(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND:
      *result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
      return Dispatched::kResult;
    case WM_NCPAINT: OnNcPaint(); break;
    case WM_NCCALCSIZE: OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)); break;
    case WM_NCHITTEST:
      *result = OnNcHitTest(CPoint(lParam));
      return Dispatched::kResult;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_NCMOUSEMOVE: OnNcMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_QUERYDRAGICON:
      *result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
      return Dispatched::kResult;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); break;
    default: return Dispatched::kNo;
  }
  return Dispatched::kDefault;
}

// Size, position, visibility, activation and timers.
CWnd::Dispatched CWnd::OnStateMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
  switch (message) {
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    // The short casts keep negative coordinates negative. For example, a low word of 0xFFF6
    // becomes -10.
    case WM_MOVE: OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); break;
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      break;
    case WM_TIMER: OnTimer(wParam); break;
    default: return Dispatched::kNo;
  }
  return Dispatched::kDefault;
}

// The mouse and the capture.
CWnd::Dispatched CWnd::OnMouseMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Decoded once for the whole group, including messages that do not use these values.
  UINT flags = static_cast<UINT>(wParam);
  CPoint point(lParam);
  switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(flags, point); break;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); break;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); break;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); break;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point); break;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, point); break;
    case WM_MBUTTONUP: OnMButtonUp(flags, point); break;
    case WM_MOUSEWHEEL:
      *result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
      return Dispatched::kResult;
    case WM_MOUSEHOVER: OnMouseHover(flags, point); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case WM_CAPTURECHANGED: OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); break;
    case WM_SETCURSOR:
      *result = OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return Dispatched::kResult;
    default: return Dispatched::kNo;
  }
  return Dispatched::kDefault;
}

// Keys, focus and the dialog keyboard.
CWnd::Dispatched CWnd::OnKeyboardMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    // The low word of lParam is the repeat count; the high word holds the key flags.
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_SETFOCUS: OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KILLFOCUS: OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_GETDLGCODE:
      *result = OnGetDlgCode();
      return Dispatched::kResult;
    default: return Dispatched::kNo;
  }
  return Dispatched::kDefault;
}

// Stores Default()'s result in the innermost frame for this object, which OnWndMsg then uses as
// the answer. Called outside OnWndMsg, there is no frame and the result is dropped.
void CWnd::DefaultForHandler() {
  LRESULT* slot = DefaultFrame::SlotOf(this);
  LRESULT r = Default();
  if (slot) *slot = r;
}

// The handlers' default: the window's own procedure. Its result is what the
// message answers.
#define DEFAULT_HANDLER_RESULT DefaultForHandler()

// Handlers with a return type answer Default() directly; the void ones use DEFAULT_HANDLER_RESULT.
int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { DEFAULT_HANDLER_RESULT; }
void CWnd::OnNcDestroy() { DEFAULT_HANDLER_RESULT; }
void CWnd::OnClose() { DEFAULT_HANDLER_RESULT; }
void CWnd::OnPaint() { DEFAULT_HANDLER_RESULT; }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcPaint() { DEFAULT_HANDLER_RESULT; }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { DEFAULT_HANDLER_RESULT; }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnNcMouseMove(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnSize(UINT, int, int) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnMove(int, int) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnShowWindow(BOOL, UINT) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnEnable(BOOL) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnTimer(UINT_PTR) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnMouseMove(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnLButtonDown(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnLButtonUp(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnLButtonDblClk(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnRButtonDown(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnRButtonUp(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnRButtonDblClk(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnMButtonDown(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnMButtonUp(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnMouseLeave() { DEFAULT_HANDLER_RESULT; }
void CWnd::OnCaptureChanged(CWnd*) { DEFAULT_HANDLER_RESULT; }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnKeyUp(UINT, UINT, UINT) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnChar(UINT, UINT, UINT) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnSetFocus(CWnd*) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnKillFocus(CWnd*) { DEFAULT_HANDLER_RESULT; }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { DEFAULT_HANDLER_RESULT; }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { DEFAULT_HANDLER_RESULT; }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { DEFAULT_HANDLER_RESULT; }

// First offers the message to the control's own object, unless the control is this window. When
// that object takes it, its result becomes the brush. Otherwise the window's procedure chooses the
// brush. It reads m_current, so it works only during the message.
HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
  LRESULT r = 0;
  const MSG& m = m_current;
  if (wnd && wnd->m_hWnd != m_hWnd && Reflect(wnd->m_hWnd, m.message, m.wParam, m.lParam, &r))
    return reinterpret_cast<HBRUSH>(r);
  (void)dc;
  return reinterpret_cast<HBRUSH>(Default());
}

// ---- modal loop -----------------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD) {
  // WF_CONTINUEMODAL is cleared by EndModalLoop. The loop below ends when the window is destroyed
  // or ContinueModal turns false.
  m_nFlags |= WF_CONTINUEMODAL | WF_MODALLOOP;
  // The handle is captured so the exit check tests the real window, even after WM_NCDESTROY has
  // cleared m_hWnd.
  HWND self = m_hWnd;
  RunModal([&] { return !IsWindow(self) || !ContinueModal(); },
           [&](MSG* msg) {
             // Offers the message to each bound object from its target window up through its
             // parents. The first PreTranslateMessage that returns TRUE consumes it. The walk
             // stops at a window whose record has no parent.
             for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
               CWnd* w = CWnd::FromHandlePermanent(h);
               if (w && w->PreTranslateMessage(msg)) return true;
               WindowImpl* impl = W(h);
               if (!impl || !impl->parent) break;
             }
             return false;
           });
  m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
  // The value stored by EndModalLoop, or whatever m_nModalResult held before.
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) ? TRUE : FALSE; }

void CWnd::EndModalLoop(int result) {
  // Only records the result and clears the flag; the loop notices this at its next check.
  m_nModalResult = result;
  m_nFlags &= ~WF_CONTINUEMODAL;
}

// ---- operations -------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

// SetWindowLongPtrW returns the previous value, so this answers the old id.
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, id)); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }

BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE; }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {
// Changes the style (GWL_STYLE) or extended style (GWL_EXSTYLE) bits; with
// `flags`, the frame is recalculated as SetWindowPos does with them.
BOOL ModifyStyleBits(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  // remove is applied before add, so a bit named in both ends up set. For example, style 0x30 with
  // remove 0x10 and add 0x01 gives 0x21. When nothing changes it answers FALSE and skips
  // SetWindowPos.
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, index));
  DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  SetWindowLongW(hwnd, index, static_cast<LONG>(changed));
  if (flags)
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleBits(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // A null insertAfter passes a null handle, which is fine together with SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT r, area;
  GetWindowRect(&r);
  // Reference area: the client area of the parent for child windows, the parent's window rectangle
  // for other windows, and the screen when there is no reference. For example, an area 1920 wide
  // and a window 400 wide give x = 760.
  HWND ref = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  if (ref && (GetStyle() & WS_CHILD)) {
    ::GetClientRect(ref, &area);
  } else if (ref) {
    ::GetWindowRect(ref, &area);
  } else {
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  int x = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
  int y = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(std::wstring& text) const {
  int n = GetWindowTextLength();
  // n + 1 leaves room for the terminator. The buffer is then cut to the count actually copied,
  // which can be smaller than n.
  std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
  int got = ::GetWindowTextW(m_hWnd, &buf[0], n + 1);
  buf.resize(static_cast<size_t>(got));
  text = buf;
}

// RECT stores left, top, right, bottom, so its two corners are converted as two POINTs.
void CWnd::ClientToScreen(LPRECT rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPRECT rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}

// The rectangle is treated as two points, top-left and bottom-right.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::InvalidateRgn(CRgn* region, BOOL erase) {
  ::InvalidateRgn(m_hWnd, region ? static_cast<HRGN>(*region) : nullptr, erase);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags) {
  return ::RedrawWindow(m_hWnd, rect, region ? static_cast<HRGN>(*region) : nullptr, flags);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
// Detaches the handle from the CDC wrapper before releasing it. A null dc answers 0.
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->Detach()) : 0; }
CDC* CWnd::BeginPaint(LPPAINTSTRUCT paint) { return CDC::FromHandle(::BeginPaint(m_hWnd, paint)); }

// Answers the window that held capture before, wrapped by FromHandle.
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  // The redraw flag travels in lParam, as WM_SETFONT expects.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL));
}

// ---- CDialog ----------------------------------------------------------------------------

CDialog::CDialog() = default;

// The template id is stored as an integer resource name and also as the help id.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId),
      m_lpszTemplateName(reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(templateId))),
      m_pParentWnd(parent) {}

CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

// Answers -1 when the template is not found or the object is already bound. The owner is the root
// of the given parent, or else the main window unless that is this dialog. It is disabled only if
// it was enabled, and enabled again afterwards.
INT_PTR CDialog::DoModal() {
  const DLGTEMPLATE_DESC* t = FindDialogTemplate(m_lpszTemplateName);
  if (!t || m_hWnd) return -1;
  HWND owner = nullptr;
  if (m_pParentWnd) {
    owner = ::GetAncestor(m_pParentWnd->m_hWnd, GA_ROOT);
  } else if (CWnd* main = AfxGetMainWnd(); main && main != this && IsWindow(main->m_hWnd)) {
    owner = main->m_hWnd;
  }
  bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  m_nModalResult = -1;
  SetPendingCWnd(this);
  HWND hwnd = CreateDialogIndirectParamW(AfxGetInstanceHandle(), t, owner, nullptr, 0);
  SetPendingCWnd(nullptr);
  if (hwnd) {
    WindowImpl* d = W(hwnd);
    // dialogEnded already set means EndDialog ran during creation, for example from OnInitDialog.
    // The loop is then skipped and the stored dialog result is used.
    if (d && !d->dialogEnded) {
      if (!(t->style & WS_VISIBLE)) ::ShowWindow(hwnd, SW_SHOWNORMAL);
      RunModalLoop(0);
    } else if (d) {
      m_nModalResult = static_cast<int>(d->dialogResult);
    }
    // Hidden before the owner is enabled and activated, so activation goes to the owner when the
    // dialog disappears.
    if (IsWindow(hwnd)) ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (ownerWasEnabled && IsWindow(owner)) {
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(owner);
  }
  if (IsWindow(hwnd)) ::DestroyWindow(hwnd);
  return m_nModalResult;
}

// Stores the id as an integer resource name and the parent, then creates a modeless dialog from
// the template it finds. Fails when there is none.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_lpszTemplateName = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(templateId));
  m_pParentWnd = parent;
  const DLGTEMPLATE_DESC* t = FindDialogTemplate(m_lpszTemplateName);
  return t ? CreateIndirect(t, parent) : FALSE;
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE_DESC* desc, CWnd* parent) {
  if (!desc || m_hWnd) return FALSE;
  m_pParentWnd = parent;
  SetPendingCWnd(this);
  // The parent's handle becomes the dialog's owner. No modal loop runs, and the owner stays
  // enabled.
  HWND hwnd = CreateDialogIndirectParamW(AfxGetInstanceHandle(), desc, parent ? parent->m_hWnd : nullptr, nullptr, 0);
  SetPendingCWnd(nullptr);
  return hwnd ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  if (!m_hWnd) return;
  // Outside a modal loop the window is also hidden.
  if (m_nFlags & WF_MODALLOOP) {
    ::EndDialog(m_hWnd, result);
  } else {
    ::EndDialog(m_hWnd, result);
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::ContinueModal() {
  WindowImpl* d = W(m_hWnd);
  // A dialog ended through ::EndDialog stops the loop even while WF_CONTINUEMODAL is still set.
  if (d && d->dialogEnded) return FALSE;
  return CWnd::ContinueModal();
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || !msg) return FALSE;
  // Only keyboard messages in the range WM_KEYDOWN to WM_SYSCHAR, aimed at the dialog or one of
  // its descendants, go through IsDialogMessageW for Tab, Enter and Escape handling.
  if (msg->message < WM_KEYDOWN || msg->message > WM_SYSCHAR) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // WM_INITDIALOG lies below WM_USER, but no group in the base class handles it, so it is taken
  // here first.
  if (message == WM_INITDIALOG) {
    *result = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Overrides of the base handler see the command first; only what they decline reaches the OK and
  // Cancel mapping.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  UINT code = HIWORD(wParam);
  // Notifications other than clicks, for example a code of 1 from an accelerator, are declined.
  if (code != BN_CLICKED && code != 0) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
  }
  return FALSE;
}

// ---- the application's pieces ------------------------------------------------------------

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  // Null when there is no application object.
  return app ? app->m_pMainWnd : nullptr;
}

BOOL AfxRegisterClass(WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName) return FALSE;
  WNDCLASSW existing;
  // A class that is already registered answers TRUE without registering again, so repeated calls
  // are harmless.
  if (GetClassInfoW(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
  return RegisterClassW(wc) != 0 ? TRUE : FALSE;
}

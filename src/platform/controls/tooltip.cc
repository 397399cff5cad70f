// The tooltip ("tooltips_class32"): a small top-level window, owned by the
// window it was created for, that shows a tool's text near the mouse once
// the mouse has rested on the tool for the initial delay, and hides when
// the mouse leaves the tool, presses a button, or after the pop delay.
// With TTF_SUBCLASS the tooltip watches the tool window's messages itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/kernel/textconv.h"

namespace platform {
namespace controls {

namespace {

// Timer ids on the tip window. kShowTimer runs the initial or reshow delay before Show, and
// kPopTimer runs the autopop delay after it. OnTimer tells them apart by wParam.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Padding in pixels on each side of the text. Show adds 2*kPadX to the measured width and 2*kPadY
// to the height, and Paint shrinks the client rect by the same amounts, so the text lands inside
// the sized box.
constexpr int kPadX = 7;
constexpr int kPadY = 4;

// One registered tool, identified by the pair (hwnd, id) as SameTool compares them. When callback
// is set, text is unused and TextOf asks hwnd for the text each time the tip shows.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::wstring text;
  bool callback = false;
  LPARAM lParam = 0;
};

// Per-tip state. current indexes tools, so every erase from tools must shift or reset it:
// OnDeleteTool shifts it down, and WatchProc's WM_NCDESTROY path resets it to -1.
struct ToolTip {
  std::vector<Tool> tools;
  bool active = true;
  HFONT font = nullptr;
  // Delays in milliseconds. These defaults are the same values OnSetDelayTime restores when given
  // a negative time.
  UINT initial = 500;
  UINT autopop = 5000;
  UINT reshow = 100;
  // A value of -1 or 0 means one line of unlimited width. A positive value makes both Show and
  // Paint wrap words at that width.
  int maxWidth = -1;
  COLORREF face = look::kTipFace;
  COLORREF textColor = look::kTipText;
  int current = -1;  // the tool under the mouse
  bool shown = false;
  // The text measured by Show. Paint draws this copy, so a callback tool is drawn with exactly the
  // text the window was sized for.
  std::wstring shownText;
};

// The windows whose procedure a tooltip replaced, with the procedure they had
// and the tooltips that watch them.
struct Watched {
  // The procedure WatchProc chains to. It is saved before the replacement so it can be restored
  // later.
  WNDPROC previous = nullptr;
  std::set<HWND> tips;
};
// Created on first use and never deleted, so WatchProc can still look windows up at any point in
// shutdown.
std::map<HWND, Watched>& WatchedWindows() {
  static auto* m = new std::map<HWND, Watched>();
  return *m;
}

// With TTF_IDISHWND, the id is itself the tool's window handle and the whole window is the tool.
// Otherwise the tool is rect inside hwnd.
HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

bool SameTool(const Tool& t, const TOOLINFOW* ti) {
  return t.hwnd == ti->hwnd && t.id == ti->uId;
}

// Linear search. It returns the index of the first tool with the same (hwnd, uId), or -1.
int FindTool(const ToolTip* tt, const TOOLINFOW* ti) {
  for (size_t i = 0; i < tt->tools.size(); ++i)
    if (SameTool(tt->tools[i], ti)) return static_cast<int>(i);
  return -1;
}

// The tool at a point of `window`'s client area.
int ToolAt(const ToolTip* tt, HWND window, POINT p) {
  // p is in window's client coordinates. Tools are tried in insertion order, so an earlier
  // TTF_IDISHWND tool, which matches anywhere in its window, shadows later rect tools on the same
  // window.
  for (size_t i = 0; i < tt->tools.size(); ++i) {
    const Tool& t = tt->tools[i];
    if (ToolWindow(t) != window) continue;
    if (t.flags & TTF_IDISHWND) return static_cast<int>(i);
    if (PtInRect(&t.rect, p)) return static_cast<int>(i);
  }
  return -1;
}

void Hide(HWND tip, ToolTip* tt) {
  // Both timers are killed even when nothing is shown, which also cancels a pending show. current
  // is left as is; callers that mean "no tool" set it to -1 themselves.
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kPopTimer);
  if (!tt->shown) return;
  tt->shown = false;
  ShowWindow(tip, SW_HIDE);
  // TTN_POP is sent only for a tip that was visible, and only if current still indexes a tool.
  if (tt->current >= 0 && tt->current < static_cast<int>(tt->tools.size())) {
    NMHDR nm{};
    nm.hwndFrom = tip;
    nm.idFrom = tt->tools[static_cast<size_t>(tt->current)].id;
    nm.code = TTN_POP;
    if (HWND to = tt->tools[static_cast<size_t>(tt->current)].hwnd)
      SendMessageW(to, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
  }
}

// Callback tools send TTN_GETDISPINFOW to the owner each time. A real string pointer in lpszText
// wins; otherwise the inline szText buffer is used, with its last slot (index 79) forced to a
// terminator in case the owner filled all 80.
std::wstring TextOf(HWND tip, ToolTip* tt, int index) {
  Tool& t = tt->tools[static_cast<size_t>(index)];
  if (!t.callback) return t.text;
  NMTTDISPINFOW di{};
  di.hdr.hwndFrom = tip;
  di.hdr.idFrom = t.id;
  di.hdr.code = TTN_GETDISPINFOW;
  di.uFlags = t.flags;
  di.lParam = t.lParam;
  if (t.hwnd) SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&di));
  if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(di.lpszText)) return di.lpszText;
  di.szText[79] = L'\0';
  return di.szText;
}

void Show(HWND tip, ToolTip* tt) {
  if (tt->current < 0 || tt->current >= static_cast<int>(tt->tools.size())) return;
  std::wstring text = TextOf(tip, tt, tt->current);
  // The tip is checked again because the TTN_GETDISPINFOW handler runs outside code. Empty text
  // shows nothing: shown stays false and no pop timer starts.
  if (!IsWindow(tip) || text.empty()) return;
  tt->shownText = text;
  HDC dc = GetDC(tip);
  HGDIOBJ old = SelectObject(dc, FontOr(tt->font));
  // DT_CALCRECT only measures. With a right edge of 0 and DT_SINGLELINE the rect grows to the
  // text's natural width; with maxWidth the text wraps at that width and the rect grows in height.
  RECT r{0, 0, tt->maxWidth > 0 ? tt->maxWidth : 0, 0};
  UINT format = DT_CALCRECT | DT_NOPREFIX | (tt->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SelectObject(dc, old);
  ReleaseDC(tip, dc);
  // For example, text measured at 100x15 with a font height of 16 gives w = 100+14 = 114 and h =
  // max(15,16)+8 = 24.
  int w = r.right - r.left + 2 * kPadX, h = std::max<int>(r.bottom - r.top, FontHeight(tt->font)) + 2 * kPadY;
  POINT cursor;
  GetCursorPos(&cursor);
  int x = cursor.x, y = cursor.y + 20;  // below the pointer
  SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Example: a cursor at x 1250 with w 114 on a 1280-wide screen gives x = 1280-114 = 1166. A tip
  // that would pass the bottom flips above the pointer at cursor.y - h - 4.
  if (x + w > screen.cx) x = std::max(0, static_cast<int>(screen.cx) - w);
  if (y + h > screen.cy) y = std::max(0, cursor.y - h - 4);
  SetWindowPos(tip, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip, nullptr, TRUE);
  tt->shown = true;
  Tool& t = tt->tools[static_cast<size_t>(tt->current)];
  NMHDR nm{};
  nm.hwndFrom = tip;
  nm.idFrom = t.id;
  nm.code = TTN_SHOW;
  if (t.hwnd) SendMessageW(t.hwnd, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
  // The TTN_SHOW handler may destroy the tip, so the pop timer starts only if the tip still
  // exists.
  if (IsWindow(tip)) SetTimer(tip, kPopTimer, tt->autopop, nullptr);
}

// A mouse message of a tool window, watched or relayed.
void Relay(HWND tip, ToolTip* tt, const MSG& m) {
  if (!tt->active) return;
  switch (m.message) {
    // Relay is reached both from WatchProc, for TTF_SUBCLASS tools, and from TTM_RELAYEVENT.
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      int tool = ToolAt(tt, m.hwnd, p);
      // Moving to another tool, or off every tool, hides the current tip. If a tip was visible,
      // the next one waits only the reshow delay, which with default values is 100 ms instead of
      // 500.
      if (tool != tt->current) {
        bool wasShown = tt->shown;
        Hide(tip, tt);
        tt->current = tool;
        if (tool >= 0) SetTimer(tip, kShowTimer, wasShown ? tt->reshow : tt->initial, nullptr);
      } else if (tool >= 0 && !tt->shown) {
        // The delay counts from the last move.
        SetTimer(tip, kShowTimer, tt->initial, nullptr);
      }
      // This asks for WM_MOUSELEAVE when the pointer exits the window. Moves inside the window but
      // off all tools arrive as WM_MOUSEMOVE and give tool -1.
      if (tool >= 0) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m.hwnd, 0};
        TrackMouseEvent(&tme);
      }
      break;
    }
    case WM_MOUSELEAVE:
      Hide(tip, tt);
      // Resetting current makes a later return to the same tool count as entering a new tool.
      tt->current = -1;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
      // A press ends the tip until the mouse rests again on a tool.
      Hide(tip, tt);
      break;
  }
}

// The replacement procedure for TTF_SUBCLASS tool windows. Every message goes to each watching
// tip's Relay, which ignores non-mouse messages, before the window's own procedure sees it.
LRESULT CALLBACK WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& watched = WatchedWindows();
  auto it = watched.find(hwnd);
  if (it == watched.end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  WNDPROC previous = it->second.previous;
  MSG m{hwnd, message, wParam, lParam, GetMessageTime(), {}};
  // previous and the tip list are copied because Relay can send TTN_POP. Its handler may call
  // Watch or Unwatch, which changes the set or erases the map entry and invalidates it.
  std::vector<HWND> tips(it->second.tips.begin(), it->second.tips.end());
  for (HWND tip : tips)
    if (ToolTip* tt = StateOf<ToolTip>(tip)) Relay(tip, tt, m);
  // On the window's last message, each watching tip drops every tool that uses this window as its
  // tool window or its notify owner. The window is then forgotten, and its previous procedure is
  // still called afterwards.
  if (message == WM_NCDESTROY) {
    for (HWND tip : tips) {
      ToolTip* tt = StateOf<ToolTip>(tip);
      if (!tt) continue;
      Hide(tip, tt);
      tt->current = -1;
      tt->tools.erase(std::remove_if(tt->tools.begin(), tt->tools.end(),
                                     [&](const Tool& t) { return ToolWindow(t) == hwnd || t.hwnd == hwnd; }),
                      tt->tools.end());
    }
    watched.erase(hwnd);
    // The previous procedure is restored only when WatchProc is still the top one. If another
    // subclass sits above it, writing previous would cut that one out.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == WatchProc)
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

// Only the first tip to watch a window replaces its procedure; later tips join the set. A set
// keeps a tip from being relayed twice.
void Watch(HWND tip, HWND window) {
  if (!IsWindow(window)) return;
  auto& watched = WatchedWindows();
  auto it = watched.find(window);
  if (it == watched.end()) {
    Watched w;
    w.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    // WatchProc is never saved as a window's own previous procedure, which would make it call
    // itself.
    if (w.previous == WatchProc) return;
    it = watched.emplace(window, w).first;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchProc));
  }
  it->second.tips.insert(tip);
}

// Stops watching `window` for `tip` when no tool of the tip needs it.
void Unwatch(HWND tip, ToolTip* tt, HWND window) {
  // Callers erase the tool before calling this. A window stays watched while any TTF_SUBCLASS tool
  // of this tip still uses it.
  for (const Tool& t : tt->tools)
    if ((t.flags & TTF_SUBCLASS) && ToolWindow(t) == window) return;
  auto& watched = WatchedWindows();
  auto it = watched.find(window);
  if (it == watched.end()) return;
  it->second.tips.erase(tip);
  // Other tips still watch the window, so the replacement stays.
  if (!it->second.tips.empty()) return;
  // Our procedure stays in place (as a pass-through) when another was put
  // on top of it since.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == WatchProc) {
    // When another procedure sits on top, the map entry is kept as well, so WatchProc goes on
    // chaining to previous for this window.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    watched.erase(it);
  }
}

void ToolFromInfo(Tool* t, const TOOLINFOW* ti, bool setText) {
  t->flags = ti->uFlags;
  t->hwnd = ti->hwnd;
  t->id = ti->uId;
  t->rect = ti->rect;
  t->lParam = ti->lParam;
  if (setText) {
    // LPSTR_TEXTCALLBACKW marks a callback tool. A null pointer or a resource id (IS_INTRESOURCE)
    // stores empty text.
    t->callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
    t->text = !t->callback && ti->lpszText && !IS_INTRESOURCE(ti->lpszText) ? ti->lpszText : L"";
  }
}

// Fills the client area, frames it with a one-pixel kTipBorder brush, then draws shownText inside
// the padding in the tip's font and colors.
void Paint(HWND tip, ToolTip* tt, HDC dc, const RECT&) {
  RECT c;
  GetClientRect(tip, &c);
  FillSolid(dc, c, tt->face);
  HBRUSH border = CreateSolidBrush(look::kTipBorder);
  FrameRect(dc, &c, border);
  DeleteObject(border);
  HGDIOBJ old = SelectObject(dc, FontOr(tt->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, tt->textColor);
  RECT r = c;
  InflateRect(&r, -kPadX, -kPadY);
  // Single-line text is also centred vertically in the padded rect.
  UINT format = DT_NOPREFIX | (tt->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  ::DrawTextW(dc, tt->shownText.c_str(), static_cast<int>(tt->shownText.size()), &r, format);
  SelectObject(dc, old);
}

using Msg = Message<ToolTip>;

// Always a borderless pop-up above the others, never in the taskbar.
LRESULT OnNcCreate(const Msg& m) {
  DWORD ex = static_cast<DWORD>(GetWindowLongW(m.hwnd, GWL_EXSTYLE));
  SetWindowLongW(m.hwnd, GWL_EXSTYLE, static_cast<LONG>(ex | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  DWORD style = static_cast<DWORD>(GetWindowLongW(m.hwnd, GWL_STYLE));
  SetWindowLongW(m.hwnd, GWL_STYLE, static_cast<LONG>((style & ~(WS_CAPTION | WS_THICKFRAME | WS_BORDER)) | WS_POPUP));
  return m.Default();
}

// Stops watching every tool window.
LRESULT OnDestroy(const Msg& m) {
  ToolTip* tt = m.state;
  KillTimer(m.hwnd, kShowTimer);
  KillTimer(m.hwnd, kPopTimer);
  // The tool windows are collected before clearing, because Unwatch keeps a watch while any
  // TTF_SUBCLASS tool of the tip still uses it. Clearing first lets each window be released.
  std::vector<HWND> windows;
  for (const Tool& t : tt->tools)
    if (t.flags & TTF_SUBCLASS) windows.push_back(ToolWindow(t));
  tt->tools.clear();
  for (HWND w : windows) Unwatch(m.hwnd, tt, w);
  // This removes the tip from entries that stayed behind, for example where another procedure sat
  // on top, so WatchProc never relays to a destroyed tip.
  for (auto& entry : WatchedWindows()) entry.second.tips.erase(m.hwnd);
  return 0;
}

// The initial delay is over: shown when the mouse is still on the tool.
// The pop delay is over: hidden.
LRESULT OnTimer(const Msg& m) {
  ToolTip* tt = m.state;
  if (m.wParam == kPopTimer) {
    Hide(m.hwnd, tt);
    return 0;
  }
  if (m.wParam != kShowTimer) return 0;
  // The show timer fires only once for each SetTimer call.
  KillTimer(m.hwnd, kShowTimer);
  if (!tt->active || tt->current < 0 || tt->current >= static_cast<int>(tt->tools.size())) return 0;
  HWND window = ToolWindow(tt->tools[static_cast<size_t>(tt->current)]);
  POINT p;
  GetCursorPos(&p);
  RECT wr;
  // The check uses the tool window's whole screen rect, not the tool rect. A pointer that left the
  // window, or a hidden window, just clears current.
  GetWindowRect(window, &wr);
  if (!IsWindowVisible(window) || !PtInRect(&wr, p)) {
    tt->current = -1;
    return 0;
  }
  Show(m.hwnd, tt);
  return 0;
}

LRESULT OnActivate(const Msg& m) {
  ToolTip* tt = m.state;
  // A nonzero wParam enables the tip. Disabling it hides the tip and forgets the tool, and Relay
  // ignores input until it is enabled again.
  tt->active = m.wParam != 0;
  if (!tt->active) {
    Hide(m.hwnd, tt);
    tt->current = -1;
  }
  return 0;
}

LRESULT OnAddTool(const Msg& m) {
  ToolTip* tt = m.state;
  auto* ti = reinterpret_cast<const TOOLINFOW*>(m.lParam);
  // Older, shorter TOOLINFOW layouts that end before lParam are accepted. lParam is kept only when
  // the full size is given.
  if (!ti || ti->cbSize < offsetof(TOOLINFOW, lParam)) return FALSE;
  Tool t;
  ToolFromInfo(&t, ti, true);
  if (ti->cbSize < sizeof(TOOLINFOW)) t.lParam = 0;
  HWND window = ToolWindow(t);
  if (!IsWindow(window)) return FALSE;
  int existing = FindTool(tt, ti);
  // Re-adding an existing (hwnd, uId) replaces the tool in place, so its index, and current, stay
  // valid.
  if (existing >= 0) {
    tt->tools[static_cast<size_t>(existing)] = t;
  } else {
    tt->tools.push_back(t);
  }
  if (t.flags & TTF_SUBCLASS) Watch(m.hwnd, window);
  return TRUE;
}

LRESULT OnDeleteTool(const Msg& m) {
  ToolTip* tt = m.state;
  auto* ti = reinterpret_cast<const TOOLINFOW*>(m.lParam);
  int i = ti ? FindTool(tt, ti) : -1;
  if (i < 0) return 0;
  // current must keep pointing at the same tool after the erase. Example: with tools 0..3 and
  // current 2, deleting tool 1 makes current 1.
  if (i == tt->current) {
    Hide(m.hwnd, tt);
    tt->current = -1;
  } else if (i < tt->current) {
    --tt->current;
  }
  // The window is read before the erase, and Unwatch runs after it, so the removed tool no longer
  // keeps the watch.
  HWND window = ToolWindow(tt->tools[static_cast<size_t>(i)]);
  tt->tools.erase(tt->tools.begin() + i);
  Unwatch(m.hwnd, tt, window);
  return 0;
}

// TTM_NEWTOOLRECTW, TTM_SETTOOLINFOW and TTM_UPDATETIPTEXTW.
LRESULT OnChangeTool(const Msg& m) {
  ToolTip* tt = m.state;
  auto* ti = reinterpret_cast<const TOOLINFOW*>(m.lParam);
  int i = ti ? FindTool(tt, ti) : -1;
  if (i < 0) return 0;
  Tool& t = tt->tools[static_cast<size_t>(i)];
  // TTM_NEWTOOLRECTW changes only the rect. TTM_UPDATETIPTEXTW changes only the text and re-runs
  // Show on a visible tip so it is resized. TTM_SETTOOLINFOW replaces every field.
  if (m.id == TTM_NEWTOOLRECTW) {
    t.rect = ti->rect;
  } else if (m.id == TTM_UPDATETIPTEXTW) {
    t.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
    t.text = !t.callback && ti->lpszText && !IS_INTRESOURCE(ti->lpszText) ? ti->lpszText : L"";
    if (tt->shown && i == tt->current) Show(m.hwnd, tt);
  } else {
    ToolFromInfo(&t, ti, true);
  }
  return 0;
}

// TTM_GETTOOLINFOW and TTM_GETTEXTW.
LRESULT OnGetTool(const Msg& m) {
  auto* ti = reinterpret_cast<TOOLINFOW*>(m.lParam);
  int i = ti ? FindTool(m.state, ti) : -1;
  if (i < 0) return FALSE;
  const Tool& t = m.state->tools[static_cast<size_t>(i)];
  // The flags, the rect and, for a full-size struct, lParam are copied out only for
  // TTM_GETTOOLINFOW. Both messages copy the text.
  if (m.id == TTM_GETTOOLINFOW) {
    ti->uFlags = t.flags;
    ti->rect = t.rect;
    if (ti->cbSize >= sizeof(TOOLINFOW)) ti->lParam = t.lParam;
  }
  // The caller's buffer: at most wParam characters for TTM_GETTEXTW (80
  // when not given), as the message promises.
  if (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(ti->lpszText)) {
    size_t room = m.id == TTM_GETTEXTW && m.wParam ? static_cast<size_t>(m.wParam) : 80;
    // Example: TTM_GETTEXTW with wParam 256 allows 256 characters, while TTM_GETTOOLINFOW always
    // allows 80.
    CopyTextOut(t.text, ti->lpszText, static_cast<int>(std::min<size_t>(room, INT32_MAX)));
  }
  return TRUE;
}

LRESULT OnSetDelayTime(const Msg& m) {
  ToolTip* tt = m.state;
  // The low word is read as signed 16-bit, so 0xFFFF becomes -1 and restores the default. With
  // TTDT_AUTOMATIC and 400, initial is 400, autopop 4000 and reshow 80.
  int t = static_cast<short>(LOWORD(m.lParam));
  switch (m.wParam) {
    case TTDT_AUTOMATIC:
      tt->initial = t < 0 ? 500 : static_cast<UINT>(t);
      tt->autopop = tt->initial * 10;
      tt->reshow = tt->initial / 5;
      break;
    case TTDT_INITIAL: tt->initial = t < 0 ? 500 : static_cast<UINT>(t); break;
    case TTDT_AUTOPOP: tt->autopop = t < 0 ? 5000 : static_cast<UINT>(t); break;
    case TTDT_RESHOW: tt->reshow = t < 0 ? 100 : static_cast<UINT>(t); break;
  }
  return 0;
}

LRESULT OnGetDelayTime(const Msg& m) {
  switch (m.wParam) {
    case TTDT_AUTOPOP: return m.state->autopop;
    case TTDT_RESHOW: return m.state->reshow;
  }
  // Any other wParam, TTDT_INITIAL included, returns the initial delay.
  return m.state->initial;
}

LRESULT OnRelayEvent(const Msg& m) {
  if (auto* msg = reinterpret_cast<const MSG*>(m.lParam)) Relay(m.hwnd, m.state, *msg);
  return 0;
}

LRESULT OnSetMaxTipWidth(const Msg& m) {
  // The previous width is returned. A visible tip keeps its size until it is shown again.
  int old = m.state->maxWidth;
  m.state->maxWidth = static_cast<int>(m.lParam);
  return old;
}

LRESULT OnSetColor(const Msg& m, COLORREF ToolTip::*which) {
  // The member pointer picks face or textColor. The invalidation repaints a visible tip in the new
  // color.
  m.state->*which = static_cast<COLORREF>(m.wParam);
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT Dispatch(const Msg& m) {
  switch (m.id) {
    case WM_NCCREATE: return OnNcCreate(m);
    case WM_DESTROY: return OnDestroy(m);
    case WM_NCDESTROY: return 0;
    case WM_MOUSEACTIVATE: return 3;  // no activation
    // HTTRANSPARENT lets mouse input pass through the tip to the window below, so the tool
    // underneath keeps getting moves.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_SETFONT: return 0;
    case WM_TIMER: return OnTimer(m);
    case TTM_ACTIVATE: return OnActivate(m);
    case TTM_ADDTOOLW: return OnAddTool(m);
    case TTM_DELTOOLW: return OnDeleteTool(m);
    case TTM_NEWTOOLRECTW:
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW: return OnChangeTool(m);
    case TTM_GETTOOLINFOW:
    case TTM_GETTEXTW: return OnGetTool(m);
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(m.state->tools.size());
    case TTM_RELAYEVENT: return OnRelayEvent(m);
    case TTM_POP: Hide(m.hwnd, m.state); return 0;
    case TTM_SETDELAYTIME: return OnSetDelayTime(m);
    case TTM_GETDELAYTIME: return OnGetDelayTime(m);
    case TTM_SETMAXTIPWIDTH: return OnSetMaxTipWidth(m);
    case TTM_GETMAXTIPWIDTH: return m.state->maxWidth;
    case TTM_SETTIPBKCOLOR: return OnSetColor(m, &ToolTip::face);
    case TTM_SETTIPTEXTCOLOR: return OnSetColor(m, &ToolTip::textColor);
  }
  return m.Default();
}

}  // namespace

LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ToolTip>(hwnd, message, wParam, lParam, Dispatch, Paint);
}

}  // namespace controls
}  // namespace platform

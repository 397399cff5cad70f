// Dialogs: templates registered by id, creation with the template's
// controls and font, the modal run, the dialog keyboard and the default
// dialog procedure.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/ui/backend.h"
#include "platform/ui/text.h"
#include "platform/ui/wnd.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/loop.h"
#include "platform/ui/gdi_objects.h"

namespace platform {

namespace {

// Every registered template lives in this map, keyed by its integer id. The map is allocated once
// and never freed, so lookups stay usable for the whole run of the program.
std::map<UINT, DLGTEMPLATE_DESC>& Templates() {
  static auto* t = new std::map<UINT, DLGTEMPLATE_DESC>();
  return *t;
}

// Dialog base units of a font: the average width of the Latin letters and
// the cell height.
SIZE BaseUnits(HFONT font) {
  // Measures through a throwaway memory context; with no font it falls back to the default GUI
  // font, which is also what a memory context starts with.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : DefaultGuiFont());
  SIZE s{};
  const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32W(dc, letters, 52, &s);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The 52 letters measure twice the average letter width per 26 letters, and the +1 then /2
  // rounds to the nearest whole pixel. For example, 312 pixels gives 312/26 = 12 and (12+1)/2 = 6.
  // Both units are kept at least 1 so later scaling never collapses to zero.
  return SIZE{std::max<LONG>(1, (s.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

// Horizontal dialog units are quarters of the base width and vertical ones eighths of the base
// height. With base {6, 13}, x = 10 gives MulDiv(10, 6, 4) = 15 and y = 16 gives MulDiv(16, 13, 8)
// = 26.
RECT DialogUnitsToPixels(SIZE base, short x, short y, short cx, short cy) {
  RECT r{MulDiv(x, base.cx, 4), MulDiv(y, base.cy, 8), 0, 0};
  r.right = r.left + MulDiv(cx, base.cx, 4);
  r.bottom = r.top + MulDiv(cy, base.cy, 8);
  return r;
}

// Returns the first visible, enabled WS_TABSTOP child in child order, or null when there is none.
HWND FirstTabStop(WindowImpl* d) {
  for (WindowImpl* c : d->children)
    if ((c->style & WS_TABSTOP) && c->Visible() && c->Enabled()) return c->handle;
  return nullptr;
}

HWND CreateDialogImpl(HINSTANCE instance, const DLGTEMPLATE_DESC* t, HWND parent, DLGPROC proc, LPARAM param) {
  if (!t) return nullptr;
  HFONT font = nullptr;
  if (t->style & DS_SETFONT) {
    LOGFONTW lf{};
    // Converts the point size, defaulting to 8, into pixels at 96 per inch: -MulDiv(8, 96, 72) =
    // -11. The negative height makes MakeFont take it directly as the em size rather than as a
    // cell height.
    lf.lfHeight = -MulDiv(t->pointSize ? t->pointSize : 8, 96, 72);
    lf.lfWeight = FW_NORMAL;
    std::wstring face = t->faceName.empty() ? L"MS Shell Dlg" : t->faceName;
    // The face is cut to LF_FACESIZE - 1 characters so the zero-initialised lfFaceName keeps its
    // terminator.
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    font = CreateFontIndirectW(&lf);
  }
  SIZE base = BaseUnits(font);
  bool child = (t->style & WS_CHILD) != 0;
  RECT r = DialogUnitsToPixels(base, t->x, t->y, t->cx, t->cy);
  // The window is created hidden. It is shown only at the end, after the controls exist,
  // WM_INITDIALOG has run and any centring is done.
  DWORD style = t->style & ~WS_VISIBLE;
  WindowImpl* owner = W(parent);
  if (!child && owner) {
    // Template positions are relative to the owner's client area.
    POINT o{0, 0};
    ClientToScreen(TopOf(owner)->handle, &o);
    OffsetRect(&r, o.x, o.y);
  }
  HWND hwnd = CreateWindowExW(t->exStyle, L"#32770", t->title.c_str(), style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, nullptr, instance, nullptr);
  WindowImpl* d = W(hwnd);
  if (!d) {
    // Creation failed before the window took the font, so the font is freed here; once creation
    // succeeds the font is held in ownedFont.
    if (font) DeleteObject(font);
    return nullptr;
  }
  d->isDialog = true;
  d->dlgProc = proc;
  d->ownedFont = font;
  if (font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const DLGITEMTEMPLATE_DESC& item : t->items) {
    RECT ir = DialogUnitsToPixels(base, item.x, item.y, item.cx, item.cy);
    HWND c = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, ir.left,
                             ir.top, ir.right - ir.left, ir.bottom - ir.top, hwnd,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr);
    if (!c) {
      DestroyWindow(hwnd);
      return nullptr;
    }
    if (font) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // Creating a control runs code that can destroy the dialog, so the handle is checked again
  // before WM_INITDIALOG.
  if (!W(hwnd)) return nullptr;
  HWND focus = FirstTabStop(d);
  // WM_INITDIALOG receives the proposed focus control in wParam. A nonzero answer asks for focus
  // to be set; the tab stop is looked up again because the procedure may have changed the
  // controls.
  LRESULT setFocus = CallProc(d, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param);
  // The procedure may have destroyed the dialog (for example through DestroyWindow), so d is
  // fetched again rather than reused.
  d = W(hwnd);
  if (!d) return nullptr;
  if (setFocus) {
    HWND f = FirstTabStop(d);
    SetFocus(f ? f : hwnd);
  }
  d = W(hwnd);
  if (!d) return nullptr;
  // Centring applies to non-child dialogs that ask for DS_CENTER, or that sit at 0,0 with no
  // owner. The area is the screen, or the owner's top-level rectangle when DS_CENTER has an owner.
  // A 400x300 dialog on a 1920x1080 screen lands at 760,390; negative results are clamped to 0.
  if (!child && ((t->style & DS_CENTER) || (t->x == 0 && t->y == 0 && !owner))) {
    RECT wr = d->rect;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner && (t->style & DS_CENTER)) area = TopOf(owner)->rect;
    int x = area.left + ((area.right - area.left) - (wr.right - wr.left)) / 2;
    int y = area.top + ((area.bottom - area.top) - (wr.bottom - wr.top)) / 2;
    SetWindowPos(hwnd, nullptr, std::max(0, x), std::max(0, y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Shown only when the template asked for visibility and the dialog was not already ended during
  // WM_INITDIALOG.
  if ((t->style & WS_VISIBLE) && W(hwnd) && !W(hwnd)->dialogEnded) ShowWindow(hwnd, SW_SHOWNORMAL);
  return W(hwnd) ? hwnd : nullptr;
}

}  // namespace

// Copies the description; registering an id again overwrites the earlier template in place.
void RegisterDialogTemplate(UINT id, const DLGTEMPLATE_DESC& desc) { Templates()[id] = desc; }

const DLGTEMPLATE_DESC* FindDialogTemplate(LPCWSTR name) {
  // Only integer resource ids are looked up; string names always yield null. The returned pointer
  // refers to the map's own entry.
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  auto it = Templates().find(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
  return it == Templates().end() ? nullptr : &it->second;
}

}  // namespace platform

using namespace platform;

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE_DESC* desc, HWND parent, DLGPROC proc,
                                LPARAM param) {
  return CreateDialogImpl(instance, desc, parent, proc, param);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  return CreateDialogImpl(instance, FindDialogTemplate(templateName), parent, proc, param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const DLGTEMPLATE_DESC* t = FindDialogTemplate(templateName);
  // -1 is the result both when the template is missing and when creation fails.
  if (!t) return -1;
  // The root of the parent is disabled for the run, and only if it was enabled, so the same window
  // is the one enabled again afterwards.
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  // The caller's template is left untouched; a copy gains WS_VISIBLE so that CreateDialogImpl
  // shows the dialog.
  DLGTEMPLATE_DESC visible = *t;
  visible.style |= WS_VISIBLE;
  HWND hwnd = CreateDialogImpl(instance, &visible, parent, proc, param);
  INT_PTR result = -1;
  if (hwnd) {
    // The run ends when EndDialog marks the dialog or the window disappears. Each message goes
    // through IsDialogMessageW, which dispatches everything aimed at the dialog itself.
    RunModal([&] { WindowImpl* d = W(hwnd); return !d || d->dialogEnded; },
             [&](MSG* m) { return IsDialogMessageW(hwnd, m) != FALSE; });
    // dialogResult is read only while the window still exists; a dialog destroyed without
    // EndDialog leaves the result at -1.
    if (WindowImpl* d = W(hwnd)) {
      result = d->dialogResult;
      ShowWindow(hwnd, SW_HIDE);
    }
  }
  // The owner is enabled and activated before the dialog is destroyed, so the owner is ready to
  // take activation when the dialog goes.
  if (ownerWasEnabled && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  WindowImpl* d = W(dialog);
  if (!d) return FALSE;
  d->dialogEnded = true;
  d->dialogResult = result;
  // A bound CWnd's modal loop is ended as well, with the result narrowed to int.
  if (CWnd* wnd = d->object) wnd->EndModalLoop(static_cast<int>(result));
  // The run looks at the end only when a message comes; one that ends it
  // from outside the queue (a message another process sent, handled while
  // the loop waits) would leave it waiting.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  WindowImpl* d = W(dialog);
  if (!d) return nullptr;
  std::vector<WindowImpl*> stops;
  // Candidates are the visible, enabled WS_TABSTOP children in child order.
  for (WindowImpl* c : d->children)
    if ((c->style & WS_TABSTOP) && c->Visible() && c->Enabled()) stops.push_back(c);
  if (stops.empty()) return nullptr;
  auto it = std::find_if(stops.begin(), stops.end(), [&](WindowImpl* c) { return c->handle == control; });
  // When the given control is not a candidate (null, hidden, or without WS_TABSTOP), forward
  // movement starts at the first stop and backward movement at the last.
  if (it == stops.end()) return (previous ? stops.back() : stops.front())->handle;
  size_t i = static_cast<size_t>(it - stops.begin());
  size_t n = stops.size();
  // Wraps around: with 3 stops and i = 0, previous gives (0 + 3 - 1) % 3 = 2 and next gives 1.
  return stops[previous ? (i + n - 1) % n : (i + 1) % n]->handle;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  WindowImpl* d = W(dialog);
  WindowImpl* c = W(control);
  // A given control must be a direct child of the dialog; a null control starts from the first
  // child.
  if (!d || (control && (!c || c->parent != d))) return nullptr;
  auto& kids = d->children;
  if (kids.empty()) return nullptr;
  if (!c) c = kids.front();
  // The group: from the nearest WS_GROUP control at or before this one up
  // to the next WS_GROUP control.
  size_t at = static_cast<size_t>(std::find(kids.begin(), kids.end(), c) - kids.begin());
  // The backward scan stops at index 0 even when the first child lacks WS_GROUP.
  size_t first = at;
  while (first > 0 && !(kids[first]->style & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < kids.size() && !(kids[end]->style & WS_GROUP)) ++end;
  size_t n = end - first;
  for (size_t step = 1; step < n; ++step) {
    // Steps cyclically through the group's other members, skipping hidden and disabled ones. With
    // children A(group), B, C, D(group) and B as the current control, first = 0 and n = 3: next
    // gives index 0 + (1 + 1) % 3 = 2 (C), and previous gives 0 + (1 + 3 - 1) % 3 = 0 (A).
    size_t i = first + (previous ? (at - first + n - step) % n : (at - first + step) % n);
    if (kids[i]->Visible() && kids[i]->Enabled()) return kids[i]->handle;
  }
  // When no other member qualifies, the current control comes back, or the first child when none
  // was given.
  return control ? control : c->handle;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  WindowImpl* d = W(dialog);
  if (!d || !rect) return FALSE;
  // Uses the font the dialog received through WM_SETFONT, and each edge is scaled like a template
  // coordinate.
  SIZE base = BaseUnits(d->dialogFont);
  *rect = RECT{MulDiv(rect->left, base.cx, 4), MulDiv(rect->top, base.cy, 8), MulDiv(rect->right, base.cx, 4),
               MulDiv(rect->bottom, base.cy, 8)};
  return TRUE;
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  WindowImpl* d = W(dialog);
  if (!d || !msg) return FALSE;
  // Messages for windows outside the dialog return FALSE, leaving the caller to dispatch them.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    UINT vk = static_cast<UINT>(msg->wParam);
    // The target control says which keys it handles itself. A control that destroys the dialog
    // while answering still counts the message as consumed.
    LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (!W(dialog)) return TRUE;
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    switch (vk) {
      case VK_TAB:
        if (wantsAll || (code & DLGC_WANTTAB)) break;
        // The high bit of GetKeyState, a negative value, means Shift is held, which reverses the
        // direction.
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
        return TRUE;
      case VK_RETURN: {
        if (wantsAll) break;
        WORD id = IDOK;
        HWND ctrl = nullptr;
        WindowImpl* focused = W(msg->hwnd);
        // A focused push button that is a direct, enabled child of the dialog answers Enter with
        // its own id.
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && focused && focused->parent == d &&
            focused->Enabled()) {
          id = static_cast<WORD>(focused->id);
          ctrl = focused->handle;
        } else {
          LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
          // Without a default id the command goes out as IDOK. A disabled default control swallows
          // the key, while a missing one still gets the command, sent with a null control.
          if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
          ctrl = GetDlgItem(dialog, id);
          if (ctrl && !IsWindowEnabled(ctrl)) return TRUE;
        }
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctrl));
        return TRUE;
      }
      case VK_ESCAPE: {
        if (wantsAll) break;
        // Escape sends IDCANCEL; a disabled cancel control swallows the key.
        HWND ctrl = GetDlgItem(dialog, IDCANCEL);
        if (ctrl && !IsWindowEnabled(ctrl)) return TRUE;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ctrl));
        return TRUE;
      }
      default:
        break;
    }
  }
  // Every other message aimed at the dialog is translated and dispatched here and reported as
  // handled, so the caller must not dispatch it again.
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowImpl* d = W(hwnd);
  if (!d) return 0;
  if (d->dlgProc) {
    // Reset so that a value stored for an earlier message is not returned for this one.
    d->msgResult = 0;
    INT_PTR r = d->dlgProc(hwnd, message, wParam, lParam);
    if (!W(hwnd)) return r;
    // Zero from the procedure falls through to the default handling below.
    if (r) {
      // These answer with the procedure's result, the rest with the one it
      // stored in DWLP_MSGRESULT.
      if (IsCtlColorMessage(message) || message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return r;
      return d->msgResult;
    }
  }
  switch (message) {
    case WM_ERASEBKGND: {
      // The brush comes from WM_CTLCOLORDLG sent to the dialog itself, so its procedure can choose
      // it; without one the 3D face colour is used. Returning 1 tells the caller the background is
      // erased.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT r{0, 0, d->ClientWidth(), d->ClientHeight()};
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_CLOSE: {
      // Closing behaves like the Escape key: IDCANCEL is sent unless the cancel control exists and
      // is disabled.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID:
      // Always reports DC_HASDEFID with whatever defId holds, so IsDialogMessageW's Enter handling
      // uses defId.
      return MAKELRESULT(d->defId, DC_HASDEFID);
    case DM_SETDEFID:
      d->defId = static_cast<WORD>(wParam);
      return TRUE;
    case WM_SETFONT:
      d->dialogFont = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->dialogFont);
    case WM_INITDIALOG:
      // Reached only when there is no procedure or the procedure returned 0. Only the first case
      // answers TRUE, which makes CreateDialogImpl set the focus.
      return d->dlgProc ? 0 : TRUE;
    case WM_SETFOCUS: {
      // Focus given to the dialog itself moves on to its first tab stop.
      HWND f = FirstTabStop(d);
      if (f) SetFocus(f);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

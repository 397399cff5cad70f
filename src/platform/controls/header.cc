// The header ("SysHeader32"): a row of items with a title, a width and an
// alignment, laid out from the left edge in order. Its parent places it
// with HDM_LAYOUT, which proposes a height from the font. Clicking an item
// and dragging a divider are reported to the parent.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/kernel/textconv.h"

namespace platform {
namespace controls {

namespace {

// Room above and below the title, and beside it.
constexpr int kVerticalPad = 4;
// kTextPad is inset from each side of an item before its title is drawn.
constexpr int kTextPad = 4;
// kDividerGrip is half the width of the zone that counts as a divider: x from right - 4 up to
// right + 3.
constexpr int kDividerGrip = 4;

// Width is kept at 0 or more by SetItem and ChangeWidth; fmt starts left-aligned.
struct Item {
  std::wstring text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
};

// hot, pressed and tracking hold -1 for none. pressedInside says whether the pointer is still over
// the pressed item. trackOffset is the gap between the press and the divider, kept during a drag.
// mouseTracked says a WM_MOUSELEAVE has been requested.
struct Header {
  std::vector<Item> items;
  HFONT font = nullptr;
  int hot = -1;
  int pressed = -1;
  bool pressedInside = false;
  int tracking = -1;  // the item whose right divider is dragged
  int trackOffset = 0;
  bool mouseTracked = false;
};

int ItemLeft(const Header* h, int index) {
  int x = 0;
  // Sums the widths before `index`, so `index` may be at most the item count.
  for (int i = 0; i < index; ++i) x += h->items[static_cast<size_t>(i)].width;
  return x;
}

RECT ItemRect(HWND hwnd, const Header* h, int index) {
  RECT c;
  GetClientRect(hwnd, &c);
  int left = ItemLeft(h, index);
  // The rectangle spans the whole client height; `index` must be a valid item.
  return RECT{left, 0, left + h->items[static_cast<size_t>(index)].width, c.bottom};
}

// The item under x and whether x is on the divider at its right edge.
int HitItem(const Header* h, int x, bool* divider) {
  *divider = false;
  int left = 0;
  for (size_t i = 0; i < h->items.size(); ++i) {
    int right = left + h->items[i].width;
    // A divider belongs to the item on its left; zero-width items keep
    // theirs reachable from the right side.
    if (x >= right - kDividerGrip && x < right + kDividerGrip) {
      // With widths 100, 0 and 50, x = 98 returns item 0's divider, while x = 102 steps on to the
      // zero-width item 1 so it can be dragged open. Divider zones are tested before interiors, so
      // the first 4 pixels of an item belong to the divider on its left.
      size_t last = i;
      while (last + 1 < h->items.size() && h->items[last + 1].width == 0 && x >= right) ++last;
      *divider = true;
      return static_cast<int>(last);
    }
    if (x >= left && x < right) return static_cast<int>(i);
    left = right;
  }
  return -1;
}

LRESULT NotifyItem(HWND hwnd, UINT code, int item, HDITEMW* hdi) {
  NMHEADERW nm{};
  // iButton 0 reports the left button. The answer is the parent's; for the CHANGING, BEGINTRACK
  // and TRACK codes, nonzero refuses.
  nm.iItem = item;
  nm.iButton = 0;
  nm.pitem = hdi;
  return Notify(hwnd, code, &nm.hdr);
}

// Changes an item's width as a user does: asked, changed, told.
void ChangeWidth(HWND hwnd, Header* h, int item, int width) {
  // An unchanged width sends no notification at all.
  width = std::max(0, width);
  if (h->items[static_cast<size_t>(item)].width == width) return;
  HDITEMW hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = width;
  if (NotifyItem(hwnd, HDN_ITEMCHANGINGW, item, &hdi)) return;
  // The parent may destroy the header or delete items while handling the notification. IsWindow is
  // tested first because the state is freed with the window.
  if (!IsWindow(hwnd) || item >= static_cast<int>(h->items.size())) return;
  h->items[static_cast<size_t>(item)].width = width;
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyItem(hwnd, HDN_ITEMCHANGEDW, item, &hdi);
}

void SetItem(Header* h, int index, const HDITEMW* hdi) {
  Item& it = h->items[static_cast<size_t>(index)];
  // Only fields named in the mask change; a null text or LPSTR_TEXTCALLBACKW is stored as empty.
  // There is no range check, so callers check `index`.
  if (hdi->mask & HDI_TEXT) it.text = hdi->pszText && hdi->pszText != LPSTR_TEXTCALLBACKW ? hdi->pszText : L"";
  if (hdi->mask & HDI_WIDTH) it.width = std::max(0, hdi->cxy);
  if (hdi->mask & HDI_FORMAT) it.fmt = hdi->fmt;
  if (hdi->mask & HDI_LPARAM) it.lParam = hdi->lParam;
}

BOOL GetItem(const Header* h, int index, HDITEMW* hdi) {
  if (!hdi || index < 0 || index >= static_cast<int>(h->items.size())) return FALSE;
  const Item& it = h->items[static_cast<size_t>(index)];
  if (hdi->mask & HDI_TEXT) {
    // Asking for text without a buffer of at least one character fails the whole call.
    if (!hdi->pszText || hdi->cchTextMax <= 0) return FALSE;
    CopyTextOut(it.text, hdi->pszText, hdi->cchTextMax);
  }
  if (hdi->mask & HDI_WIDTH) hdi->cxy = it.width;
  if (hdi->mask & HDI_FORMAT) hdi->fmt = it.fmt;
  if (hdi->mask & HDI_LPARAM) hdi->lParam = it.lParam;
  // Items are never reordered, so the order is the position.
  if (hdi->mask & HDI_ORDER) hdi->iOrder = index;
  return TRUE;
}

// The whole client area is repainted each time; the update rectangle is not used.
void Paint(HWND hwnd, Header* h, HDC dc, const RECT&) {
  RECT c;
  GetClientRect(hwnd, &c);
  FillSolid(dc, c, look::kHeaderFace);
  HGDIOBJ old = SelectObject(dc, FontOr(h->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? look::kHeaderText : look::kGrayText);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  int left = 0;
  for (size_t i = 0; i < h->items.size(); ++i) {
    const Item& it = h->items[i];
    RECT r{left, 0, left + it.width, c.bottom};
    // The next left edge advances before zero-width items are skipped, so later items keep their
    // place.
    left = r.right;
    if (it.width <= 0) continue;
    int index = static_cast<int>(i);
    if (h->pressed == index && h->pressedInside) {
      FillSolid(dc, r, look::kHeaderPressed);
    } else if (h->hot == index && (style & HDS_HOTTRACK)) {
      FillSolid(dc, r, look::kHeaderHot);
    }
    RECT text = r;
    InflateRect(&text, -kTextPad, 0);
    if (h->pressed == index && h->pressedInside) OffsetRect(&text, 1, 1);
    UINT align = (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER  ? DT_CENTER
                 : (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                                            : DT_LEFT;
    // An item of 8 pixels or less has no room after the padding, so its title is not drawn.
    if (text.right > text.left)
      ::DrawTextW(dc, it.text.c_str(), static_cast<int>(it.text.size()), &text,
                  align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    VLine(dc, r.right - 1, c.top + kVerticalPad, c.bottom - kVerticalPad, look::kHeaderDivider);
  }
  HLine(dc, 0, c.right, c.bottom - 1, look::kHeaderLine);
  SelectObject(dc, old);
}

using Msg = Message<Header>;

int Count(const Header* h) { return static_cast<int>(h->items.size()); }
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

LRESULT OnInsertItem(const Msg& m) {
  auto* hdi = reinterpret_cast<const HDITEMW*>(m.lParam);
  if (!hdi) return -1;
  Header* h = m.state;
  // The position is clamped to 0..count. For example, wParam 99 with 3 items appends at 3, and the
  // index used is returned.
  int at = std::max(0, std::min(static_cast<int>(m.wParam), Count(h)));
  h->items.insert(h->items.begin() + at, Item());
  SetItem(h, at, hdi);
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return at;
}

LRESULT OnDeleteItem(const Msg& m) {
  Header* h = m.state;
  int at = static_cast<int>(m.wParam);
  if (at < 0 || at >= Count(h)) return FALSE;
  h->items.erase(h->items.begin() + at);
  // hot is cleared only when it now lies past the last item.
  if (h->hot >= Count(h)) h->hot = -1;
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return TRUE;
}

// A change the parent is asked about first and told of afterwards.
LRESULT OnSetItem(const Msg& m) {
  Header* h = m.state;
  auto* hdi = reinterpret_cast<const HDITEMW*>(m.lParam);
  int at = static_cast<int>(m.wParam);
  if (!hdi || at < 0 || at >= Count(h)) return FALSE;
  // The parent is shown a copy, while the caller's own values are the ones applied. Any refusal or
  // loss of the item returns FALSE.
  HDITEMW copy = *hdi;
  if (NotifyItem(m.hwnd, HDN_ITEMCHANGINGW, at, &copy)) return FALSE;
  if (!IsWindow(m.hwnd) || at >= Count(h)) return FALSE;
  SetItem(h, at, hdi);
  InvalidateRect(m.hwnd, nullptr, TRUE);
  NotifyItem(m.hwnd, HDN_ITEMCHANGEDW, at, &copy);
  return TRUE;
}

LRESULT OnGetItemRect(const Msg& m) {
  auto* r = reinterpret_cast<RECT*>(m.lParam);
  int at = static_cast<int>(m.wParam);
  if (!r || at < 0 || at >= Count(m.state)) return FALSE;
  *r = ItemRect(m.hwnd, m.state, at);
  return TRUE;
}

// The header's height from its font, at the top of the rectangle given.
LRESULT OnLayout(const Msg& m) {
  auto* layout = reinterpret_cast<HDLAYOUT*>(m.lParam);
  if (!layout || !layout->prc || !layout->pwpos) return FALSE;
  RECT* r = layout->prc;
  // A 16-pixel font gives 16 + 8 = 24, cut to the rectangle's height, and HDS_HIDDEN gives 0. The
  // header takes the top of the rectangle at full width, and top moves down by the height so the
  // caller can place the rest below.
  int height = (StyleOf(m.hwnd) & HDS_HIDDEN) ? 0 : FontHeight(m.state->font) + 2 * kVerticalPad;
  height = std::min<int>(height, std::max<LONG>(0, r->bottom - r->top));
  *layout->pwpos =
      WINDOWPOS{m.hwnd, nullptr, r->left, r->top, r->right - r->left, height, SWP_NOZORDER | SWP_NOACTIVATE};
  r->top += height;
  return TRUE;
}

LRESULT OnHitTest(const Msg& m) {
  auto* info = reinterpret_cast<HDHITTESTINFO*>(m.lParam);
  if (!info) return -1;
  RECT c;
  GetClientRect(m.hwnd, &c);
  bool divider = false;
  info->iItem = -1;
  // Above, below and left are tested in that order. A point right of the last item gets
  // HHT_NOWHERE with item -1.
  if (info->pt.y < 0) {
    info->flags = HHT_ABOVE;
  } else if (info->pt.y >= c.bottom) {
    info->flags = HHT_BELOW;
  } else if (info->pt.x < 0) {
    info->flags = HHT_TOLEFT;
  } else {
    info->iItem = HitItem(m.state, info->pt.x, &divider);
    info->flags = info->iItem < 0 ? HHT_NOWHERE : divider ? HHT_ONDIVIDER : HHT_ONHEADER;
  }
  return info->iItem;
}

// The sizing cursor over a divider and while one is dragged.
LRESULT OnSetCursor(const Msg& m) {
  // WM_SETCURSOR carries no point, so the cursor's current position is read; other windows and
  // non-client areas get the default.
  if (reinterpret_cast<HWND>(m.wParam) == m.hwnd && LOWORD(m.lParam) == HTCLIENT &&
      !(StyleOf(m.hwnd) & HDS_NOSIZING)) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(m.hwnd, &p);
    bool divider = false;
    if (m.state->tracking >= 0 || (HitItem(m.state, p.x, &divider) >= 0 && divider)) {
      SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
      return TRUE;
    }
  }
  return m.Default();
}

// A press on a divider starts dragging it (when the parent agrees); on an
// item of a header with buttons, presses the item.
LRESULT OnButtonDown(const Msg& m) {
  Header* h = m.state;
  int x = GET_X_LPARAM(m.lParam);
  bool divider = false;
  int item = HitItem(h, x, &divider);
  if (item < 0) return 0;
  if (divider && !(StyleOf(m.hwnd) & HDS_NOSIZING)) {
    HDITEMW hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = h->items[static_cast<size_t>(item)].width;
    if (NotifyItem(m.hwnd, HDN_BEGINTRACKW, item, &hdi)) return 0;
    if (!IsWindow(m.hwnd) || item >= Count(h)) return 0;
    h->tracking = item;
    // For an item at 100 with width 80, a press at 182 gives an offset of 2. A later move to 222
    // then sets the width to 222 - 2 - 100 = 120.
    h->trackOffset = x - (ItemLeft(h, item) + h->items[static_cast<size_t>(item)].width);
    SetCapture(m.hwnd);
    return 0;
  }
  if (StyleOf(m.hwnd) & HDS_BUTTONS) {
    h->pressed = item;
    h->pressedInside = true;
    SetCapture(m.hwnd);
    InvalidateRect(m.hwnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT OnDoubleClick(const Msg& m) {
  bool divider = false;
  int item = HitItem(m.state, GET_X_LPARAM(m.lParam), &divider);
  // Off a divider the double click acts as a plain press; on one the parent is sent
  // HDN_DIVIDERDBLCLICKW with an empty item.
  if (item < 0 || !divider) return OnButtonDown(m);
  HDITEMW hdi{};
  NotifyItem(m.hwnd, HDN_DIVIDERDBLCLICKW, item, &hdi);
  return 0;
}

LRESULT OnMouseMove(const Msg& m) {
  Header* h = m.state;
  int x = GET_X_LPARAM(m.lParam);
  // The leave request is made once per entry; OnMouseLeave clears the flag so the next move asks
  // again.
  if (!h->mouseTracked) {
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m.hwnd, 0};
    h->mouseTracked = TrackMouseEvent(&tme) != FALSE;
  }
  if (h->tracking >= 0) {
    int item = h->tracking;
    int width = x - h->trackOffset - ItemLeft(h, item);
    HDITEMW hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = std::max(0, width);
    // A refused HDN_TRACKW skips only this step and the drag goes on. Re-checking tracking catches
    // a parent that ended the drag meanwhile.
    if (!NotifyItem(m.hwnd, HDN_TRACKW, item, &hdi) && IsWindow(m.hwnd) && h->tracking == item)
      ChangeWidth(m.hwnd, h, item, width);
    return 0;
  }
  bool divider = false;
  int item = HitItem(h, x, &divider);
  if (h->pressed >= 0) {
    // The pressed look follows the pointer in and out of the item, with one repaint per change.
    bool inside = item == h->pressed && !divider;
    if (inside != h->pressedInside) {
      h->pressedInside = inside;
      InvalidateRect(m.hwnd, nullptr, TRUE);
    }
  }
  if (item != h->hot) {
    h->hot = item;
    if (StyleOf(m.hwnd) & HDS_HOTTRACK) InvalidateRect(m.hwnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT OnMouseLeave(const Msg& m) {
  Header* h = m.state;
  h->mouseTracked = false;
  if (h->hot >= 0) {
    h->hot = -1;
    if (StyleOf(m.hwnd) & HDS_HOTTRACK) InvalidateRect(m.hwnd, nullptr, TRUE);
  }
  return 0;
}

// The end of a drag or a press: by the release, or by losing the capture
// (which reports no click).
LRESULT OnRelease(const Msg& m) {
  Header* h = m.state;
  bool up = m.id == WM_LBUTTONUP;
  // Losing the capture to this same window ends nothing.
  if (!up && reinterpret_cast<HWND>(m.lParam) == m.hwnd) return 0;
  if (h->tracking >= 0) {
    int item = h->tracking;
    // tracking is cleared before ReleaseCapture, because ReleaseCapture sends WM_CAPTURECHANGED
    // back here and that nested call must find nothing to end. HDN_ENDTRACKW then reports the
    // width reached, even when the capture was lost.
    h->tracking = -1;
    if (up && GetCapture() == m.hwnd) ReleaseCapture();
    if (IsWindow(m.hwnd) && item < Count(h)) {
      HDITEMW hdi{};
      hdi.mask = HDI_WIDTH;
      hdi.cxy = h->items[static_cast<size_t>(item)].width;
      NotifyItem(m.hwnd, HDN_ENDTRACKW, item, &hdi);
    }
    return 0;
  }
  if (h->pressed < 0) return 0;
  int item = h->pressed;
  bool inside = h->pressedInside;
  // The press is cleared before ReleaseCapture for the same reason. Only a release inside the item
  // reports HDN_ITEMCLICKW.
  h->pressed = -1;
  h->pressedInside = false;
  if (up && GetCapture() == m.hwnd) ReleaseCapture();
  if (!IsWindow(m.hwnd)) return 0;
  InvalidateRect(m.hwnd, nullptr, TRUE);
  if (up && inside) {
    HDITEMW hdi{};
    NotifyItem(m.hwnd, HDN_ITEMCLICKW, item, &hdi);
  }
  return 0;
}

LRESULT Dispatch(const Msg& m) {
  switch (m.id) {
    // Painting depends on the client height, so a size change repaints everything.
    case WM_SIZE: InvalidateRect(m.hwnd, nullptr, TRUE); return 0;
    case HDM_GETITEMCOUNT: return Count(m.state);
    case HDM_INSERTITEMW: return OnInsertItem(m);
    case HDM_DELETEITEM: return OnDeleteItem(m);
    case HDM_GETITEMW: return GetItem(m.state, static_cast<int>(m.wParam), reinterpret_cast<HDITEMW*>(m.lParam));
    case HDM_SETITEMW: return OnSetItem(m);
    case HDM_GETITEMRECT: return OnGetItemRect(m);
    case HDM_LAYOUT: return OnLayout(m);
    case HDM_HITTEST: return OnHitTest(m);
    case WM_SETCURSOR: return OnSetCursor(m);
    case WM_LBUTTONDOWN: return OnButtonDown(m);
    case WM_LBUTTONDBLCLK: return OnDoubleClick(m);
    case WM_MOUSEMOVE: return OnMouseMove(m);
    case WM_MOUSELEAVE: return OnMouseLeave(m);
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: return OnRelease(m);
  }
  return m.Default();
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // RunControl makes and frees the Header, routes WM_PAINT to Paint and stores the font.
  // Everything else goes to Dispatch, where unlisted messages get the default procedure.
  return RunControl<Header>(hwnd, message, wParam, lParam, Dispatch, Paint);
}

}  // namespace controls
}  // namespace platform

// The window tree: walks to the top-level window, origins, the visible
// part of a window, calling a window's procedure, and the relations a
// program asks for (parent, children, siblings, dialog items).
#include <algorithm>

#include "platform/ui/paint.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/window_impl.h"

// ---- tree helpers -------------------------------------------------------------------

namespace platform {

// True when hwnd is root itself or any descendant; false for an unknown handle.
bool InSubtree(WindowImpl* root, HWND hwnd) {
  for (WindowImpl* w = W(hwnd); w; w = w->parent)
    if (w == root) return true;
  return false;
}

// Null gives null; a top-level window gives itself.
WindowImpl* TopOf(WindowImpl* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

// Every ancestor must carry the visible style, not just the window.
bool ReallyVisible(WindowImpl* w) {
  for (; w; w = w->parent)
    if (!w->Visible()) return false;
  return true;
}

// Coordinates are relative to the top-level window's outer corner, where its own origin is (0, 0);
// a child at rect.left 10 inside a top-level window whose client.left is 4 starts at x 14.
POINT WindowOriginInTop(WindowImpl* w) {
  if (!w->parent) return POINT{0, 0};
  POINT p = ClientOriginInTop(w->parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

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
  // The shape is in window coordinates, so it is moved by the origin before clipping.
  if (w->shape && w->parent) {
    Region shape(*w->shape);
    shape.Translate(origin.x, origin.y);
    region.Intersect(shape);
  }
  return region;
}
}  // namespace

// Each ancestor clips to its client area and shape, and the walk stops once nothing is left;
// children are cut out only when the caller asks and the window has WS_CLIPCHILDREN, and hidden
// children never are.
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

// Null, destroyed or procedure-less windows get 0. dispatchDepth counts nested calls so that
// FreeGraveyard clears ui.graveyard only at depth zero, when no procedure called through here is
// running.
LRESULT CallProc(WindowImpl* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!w || w->destroyed || !w->proc) return 0;
  UiState& ui = Ui();
  ++ui.dispatchDepth;
  LRESULT r = w->proc(w->handle, message, wParam, lParam);
  --ui.dispatchDepth;
  return r;
}

void FreeGraveyard() {
  UiState& ui = Ui();
  if (ui.dispatchDepth == 0) ui.graveyard.clear();
}

}  // namespace platform

using namespace platform;

// Also true for handles of windows of other processes.
BOOL IsWindow(HWND hwnd) {
  if (W(hwnd)) return TRUE;
  return External(hwnd) ? TRUE : FALSE;
}

// Only strict descendants count; a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  WindowImpl* p = W(parent);
  WindowImpl* w = W(hwnd);
  if (!p || !w) return FALSE;
  for (WindowImpl* a = w->parent; a; a = a->parent)
    if (a == p) return TRUE;
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  // A top-level window reports its owner only with WS_POPUP, otherwise null.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  WindowImpl* w = W(child);
  WindowImpl* p = W(newParent);
  // Only windows that already have a parent move, and never under themselves or a descendant.
  if (!w || !w->parent || !p || p == w) return nullptr;
  for (WindowImpl* a = p; a; a = a->parent)
    if (a == w) return nullptr;
  WindowImpl* old = w->parent;
  // The old area is invalidated before the window leaves its siblings; it keeps its rect, so its
  // coordinates now count from the new parent's client area.
  if (w->Visible()) InvalidateUnder(w, w->rect);
  auto& sib = old->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  w->parent = p;
  // Placed first, at the top of the new parent's z-order.
  p->children.insert(p->children.begin(), w);
  if (w->Visible()) {
    InvalidateImpl(w, nullptr, true);
    InvalidateFrame(w);
  }
  return old->handle;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  WindowImpl* w = W(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // A top-level window reports the desktop handle as its parent.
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

HWND GetDesktopWindow() {
  // Created on first call and kept for the process.
  static HWND desktop = NewExternalHandle(new ExternalWindow{ExternalWindow::kForeign, "", 0, L"#32769", L"", nullptr});
  return desktop;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  if (hwnd == GetDesktopWindow() && cmd == GW_CHILD) {
    auto& tops = Ui().tops;
    // The desktop's first child is the front of the top-level list, the top of the z-order.
    return tops.empty() ? nullptr : tops.front()->handle;
  }
  WindowImpl* w = W(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (cmd == GW_OWNER) return w->owner;
  // Windows without a parent step through the top-level list; GW_HWNDNEXT moves toward the bottom,
  // and null comes back at either end.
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

// A null handle means the desktop.
HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

HWND GetDlgItem(HWND dialog, int id) {
  WindowImpl* d = W(dialog);
  if (!d) return nullptr;
  // Only direct children are searched, and the first match in z-order wins.
  for (WindowImpl* c : d->children)
    if (static_cast<int>(c->id) == id) return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowImpl* w = W(hwnd);
  // Top-level windows report 0.
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

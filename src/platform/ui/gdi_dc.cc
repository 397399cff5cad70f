// GDI device contexts: memory contexts and window contexts, their saved
// states, origins and clips, and drawing into them with Cairo.
#include <algorithm>
#include <unordered_set>

#include "platform/ui/device_context.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/scale.h"

namespace platform {

namespace {

// Registry of every context made by NewDc and not yet freed. The set lives on the heap and is
// never deleted here, so lookups still work during static destruction. IsLiveDC tests membership
// here before any context is dereferenced.
std::unordered_set<const void*>& LiveDcs() {
  static auto* set = new std::unordered_set<const void*>();
  return *set;
}

// The whole surface as a region in units, starting at 0,0. A null surface gives an empty region,
// which makes any clip built from it empty.
Region SurfaceBounds(cairo_surface_t* s) {
  if (!s) return Region();
  return Region(RECT{0, 0, SurfaceUnitsWide(s), SurfaceUnitsHigh(s)});
}

}  // namespace

// Every public entry point checks this before touching a context, so stale or foreign handles are
// rejected. Null is rejected without a lookup.
bool IsLiveDC(HDC dc) { return dc && LiveDcs().count(dc); }
size_t LiveDcCount() { return LiveDcs().size(); }

// Device position of logical 0,0: the context's base offset in its surface plus the viewport
// origin. Example: base (10,20) and viewport (3,-5) give (13,15).
POINT DcOrigin(HDC dc) { return POINT{dc->base.x + dc->viewport.x, dc->base.y + dc->viewport.y}; }

// Clips are stored in device coordinates, so logical rectangles are shifted by the origin before
// they are combined with them.
Region LogicalToDevice(HDC dc, const RECT& r) {
  POINT o = DcOrigin(dc);
  RECT d = r;
  OffsetRect(&d, o.x, o.y);
  return Region(d);
}

// Memory contexts draw into their selected bitmap. Window contexts draw into the back buffer found
// through the top of their window, so contexts of windows under one top share a surface. The
// result is null when the context is not live or no surface is reachable.
cairo_surface_t* DcSurface(HDC dc) {
  if (!IsLiveDC(dc)) return nullptr;
  if (dc->kind == HDC__::kMemory) return dc->bitmap ? dc->bitmap->surface : nullptr;
  WindowImpl* w = W(dc->hwnd);
  WindowImpl* top = TopOf(w);
  return top && top->top ? top->top->back : nullptr;
}

namespace {
// The clip of a context on its surface `s`, in device coordinates.
Region DeviceClipOn(HDC dc, cairo_surface_t* s) {
  // Starting from the surface bounds keeps drawing inside the surface even when no clip is set.
  // The base and user clips then narrow it; both are already in device coordinates.
  Region clip = SurfaceBounds(s);
  if (dc->baseClip) clip.Intersect(*dc->baseClip);
  if (dc->userClip) clip.Intersect(*dc->userClip);
  return clip;
}
}  // namespace

Region DcDeviceClip(HDC dc) { return DeviceClipOn(dc, DcSurface(dc)); }

// Returns a cairo context clipped to the device clip, whose user space is the logical space of dc.
// The caller destroys it; null means there is no surface.
cairo_t* DcBeginDraw(HDC dc) {
  cairo_surface_t* s = DcSurface(dc);
  if (!s) return nullptr;
  cairo_t* cr = cairo_create(s);
  // The clip takes whole pixels also where a unit's edge falls inside one
  // (a fractional device scale), so that neighbouring areas do not blend.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Every drawing call comes here: the surface is looked up once.
  Region clip = DeviceClipOn(dc, s);
  // An empty clip adds a zero-size rectangle, so the clip admits nothing and drawing through a
  // fully clipped context has no effect.
  if (clip.empty()) {
    cairo_rectangle(cr, 0, 0, 0, 0);
  } else {
    clip.AddToPath(cr);
  }
  cairo_clip(cr);
  // The clip is set before the translation, so it stays in device coordinates while later drawing
  // uses logical ones.
  POINT o = DcOrigin(dc);
  cairo_translate(cr, o.x, o.y);
  return cr;
}

namespace {
// A new live context with the default font, a white brush and a black pen.
HDC NewDc(HDC__::Kind kind) {
  auto* dc = new HDC__();
  dc->kind = kind;
  dc->font = DefaultGuiFont();
  dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  // Each default object gets a selection count for this context; FreeDc or RestoreDC releases it
  // again.
  Select(dc->font);
  Select(dc->brush);
  Select(dc->pen);
  LiveDcs().insert(dc);
  return dc;
}
}  // namespace

HDC MakeWindowDC(WindowImpl* w, bool windowArea, const Region* paint) {
  HDC dc = NewDc(HDC__::kWindow);
  dc->hwnd = w->handle;
  dc->windowArea = windowArea;
  dc->paint = paint != nullptr;
  // windowArea chooses the window's outer origin or its client origin. The base clip is computed
  // only here, limited to the paint region when one is given.
  dc->base = windowArea ? WindowOriginInTop(w) : ClientOriginInTop(w);
  Region clip = VisibleRegion(w, !windowArea, true);
  if (paint) clip.Intersect(*paint);
  dc->baseClip = std::make_unique<Region>(std::move(clip));
  return dc;
}

namespace {
// Releases the live selection and those of every saved state, because SaveDC selected the saved
// objects again. Any Deselect may destroy an object whose deletion was deferred.
void FreeDc(HDC dc) {
  Deselect(dc->font);
  Deselect(dc->brush);
  Deselect(dc->pen);
  Deselect(dc->bitmap);
  for (auto& s : dc->saved) {
    Deselect(s.font);
    Deselect(s.brush);
    Deselect(s.pen);
    Deselect(s.bitmap);
  }
  // The context leaves the live set before it is deleted, so the handle is refused from now on.
  LiveDcs().erase(dc);
  delete dc;
}
}  // namespace

void ReleaseWindowDC(HDC dc) {
  // Memory contexts and dead handles are ignored here.
  if (!IsLiveDC(dc) || dc->kind != HDC__::kWindow) return;
  // What may have been drawn through it is presented at the next turn.
  if (WindowImpl* w = W(dc->hwnd)) {
    WindowImpl* top = TopOf(w);
    if (top->top && dc->baseClip) top->top->present.Union(*dc->baseClip);
  }
  FreeDc(dc);
}

}  // namespace platform

using namespace platform;

// ---- device contexts ------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  // The argument is ignored. A new memory context holds the stock 1 x 1 bitmap, which is selected
  // so that FreeDc's Deselect balances.
  HDC dc = NewDc(HDC__::kMemory);
  dc->bitmap = DefaultBitmap();
  Select(dc->bitmap);
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!IsLiveDC(dc)) return FALSE;
  if (dc->kind == HDC__::kWindow) {
    // Window contexts go through ReleaseWindowDC so that their drawing is marked for presenting.
    ReleaseWindowDC(dc);
  } else {
    FreeDc(dc);
  }
  return TRUE;
}

int SaveDC(HDC dc) {
  if (!IsLiveDC(dc)) return 0;
  HDC__::Saved s;
  s.viewport = dc->viewport;
  // The user clip is copied so later clip changes leave the snapshot intact.
  s.userClip = dc->userClip ? std::make_unique<Region>(*dc->userClip) : nullptr;
  s.brush = dc->brush;
  s.pen = dc->pen;
  s.font = dc->font;
  s.bitmap = dc->bitmap;
  s.textColor = dc->textColor;
  s.bkColor = dc->bkColor;
  s.bkMode = dc->bkMode;
  s.current = dc->current;
  // The saved objects are selected again, so deleting them while a state holds them is only
  // deferred.
  Select(s.brush);
  Select(s.pen);
  Select(s.font);
  Select(s.bitmap);
  dc->saved.push_back(std::move(s));
  // The new depth: 1 after the first save, 0 for a dead context.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  if (!IsLiveDC(dc)) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  // A positive level is an absolute, 1-based depth; a negative one counts back from the top. With
  // 3 saved states, level 2 gives target 1 and -1 gives target 2. Level 0 gives -1 and fails.
  int target = level < 0 ? n + level : level - 1;
  if (target < 0 || target >= n) return FALSE;
  // States above the target are dropped, and each releases the selections SaveDC added for it.
  while (static_cast<int>(dc->saved.size()) > target + 1) {
    HDC__::Saved& s = dc->saved.back();
    Deselect(s.brush);
    Deselect(s.pen);
    Deselect(s.font);
    Deselect(s.bitmap);
    dc->saved.pop_back();
  }
  HDC__::Saved s = std::move(dc->saved.back());
  dc->saved.pop_back();
  // The current objects are released; the restored ones keep the selection SaveDC gave them, which
  // now belongs to the live slots.
  Deselect(dc->brush);
  Deselect(dc->pen);
  Deselect(dc->font);
  Deselect(dc->bitmap);
  dc->viewport = s.viewport;
  dc->userClip = std::move(s.userClip);
  dc->brush = s.brush;
  dc->pen = s.pen;
  dc->font = s.font;
  if (dc->kind == HDC__::kMemory) {
    dc->bitmap = s.bitmap;
  } else {
    // Window contexts hold no bitmap, so the saved bitmap's selection is released instead of
    // restored.
    Deselect(s.bitmap);
  }
  dc->textColor = s.textColor;
  dc->bkColor = s.bkColor;
  dc->bkMode = s.bkMode;
  dc->current = s.current;
  return TRUE;
}

// The context is ignored. Resolution and depth are fixed values, the size comes from system
// metrics, and any other index gives 0.
int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL:
      return 32;
    case HORZRES:
      return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
      return GetSystemMetrics(SM_CYSCREEN);
  }
  return 0;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  if (!IsLiveDC(dc)) return FALSE;
  if (previous) *previous = dc->viewport;
  // Only later drawing moves, because DcOrigin is read on each draw. Clips already set stay where
  // they are in device coordinates.
  dc->viewport = POINT{x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  if (!IsLiveDC(dc)) return FALSE;
  if (previous) *previous = dc->viewport;
  dc->viewport.x += dx;
  dc->viewport.y += dy;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
  if (!IsLiveDC(dc) || !origin) return FALSE;
  *origin = dc->viewport;
  return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (!IsLiveDC(dc)) return ERROR;
  if (!region) {
    // A null region removes the user clip, leaving only the base clip.
    dc->userClip.reset();
  } else {
    if (!IsLiveRegion(region)) return ERROR;
    // The stored clip is a translated Region rather than the handle, placed at the current origin.
    // Later origin changes do not move it.
    Region r = region->region;
    POINT o = DcOrigin(dc);
    r.Translate(o.x, o.y);
    dc->userClip = std::make_unique<Region>(std::move(r));
  }
  // The kind of the whole effective clip, not only of the selected region.
  return DcDeviceClip(dc).Kind();
}

namespace {
// IntersectClipRect and ExcludeClipRect: the clip region (the whole surface
// when none is set) combined with a rectangle in logical coordinates.
int CombineClipRect(HDC dc, const RECT& rect, void (Region::*combine)(const Region&)) {
  if (!IsLiveDC(dc)) return ERROR;
  // Without a user clip the whole surface is the start, so ExcludeClipRect has something to
  // subtract from. With no surface the start is empty.
  Region current = dc->userClip ? *dc->userClip : SurfaceBounds(DcSurface(dc));
  (current.*combine)(LogicalToDevice(dc, rect));
  dc->userClip = std::make_unique<Region>(std::move(current));
  return DcDeviceClip(dc).Kind();
}
}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return CombineClipRect(dc, RECT{left, top, right, bottom}, &Region::Intersect);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return CombineClipRect(dc, RECT{left, top, right, bottom}, &Region::Subtract);
}

int GetClipBox(HDC dc, LPRECT rect) {
  if (!IsLiveDC(dc) || !rect) return ERROR;
  Region clip = DcDeviceClip(dc);
  *rect = clip.empty() ? RECT{0, 0, 0, 0} : clip.Bounds();
  POINT o = DcOrigin(dc);
  if (!clip.empty()) OffsetRect(rect, -o.x, -o.y);
  return clip.Kind();
}

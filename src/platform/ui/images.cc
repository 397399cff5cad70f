// Images, icons and cursors: PNG and BMP decoding with gdk-pixbuf, the
// icons of resources and files, the stock cursors and the pointer shape.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <unordered_set>

#include "platform/kernel/resource.h"
#include "platform/kernel/shell.h"
#include "platform/ui/backend.h"
#include "platform/ui/device_context.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/ui_state.h"

namespace platform {

// ---- images --------------------------------------------------------------------------

namespace {
// Copies an 8-bit RGB or RGBA pixbuf into a new image surface the caller owns; it is RGB24 unless
// the pixbuf has alpha in four channels, and other sample depths, fewer than three channels or a
// failed surface give null.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf, bool* hasAlpha) {
  int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // The flush before the pixel bytes are written directly and the mark_dirty after them keep
  // Cairo's view of the surface in step with the copy.
  cairo_surface_flush(s);
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int dstStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    const guchar* in = src + y * srcStride;
    auto* out = reinterpret_cast<uint32_t*>(dst + y * dstStride);
    for (int x = 0; x < w; ++x, in += channels) {
      uint32_t r = in[0], g = in[1], b = in[2], a = alpha ? in[3] : 255;
      // ARGB32 stores colour premultiplied by alpha, rounded: red 200 at alpha 128 becomes (200 *
      // 128 + 127) / 255 = 100, while opaque pixels are stored unchanged.
      if (alpha && a != 255) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
      }
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(s);
  if (hasAlpha) *hasAlpha = alpha;
  return s;
}
}  // namespace

// The loader is closed even after a failed write, and only when both steps succeed is its pixbuf,
// which the loader owns, copied out before the loader is released.
cairo_surface_t* DecodeImage(const unsigned char* data, size_t size, bool* hasAlpha) {
  if (!data || size == 0) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, data, size, &error);
  if (error) g_error_free(error), error = nullptr;
  ok = gdk_pixbuf_loader_close(loader, &error) && ok;
  if (error) g_error_free(error);
  cairo_surface_t* s = nullptr;
  if (ok) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) s = SurfaceFromPixbuf(pixbuf, hasAlpha);
  }
  g_object_unref(loader);
  return s;
}

// The pixbuf read from the file belongs to this function, so it is released once copied; an
// unreadable or unknown file gives null.
cairo_surface_t* DecodeImageFile(const std::string& path, bool* hasAlpha) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
  if (!pixbuf) return nullptr;
  cairo_surface_t* s = SurfaceFromPixbuf(pixbuf, hasAlpha);
  g_object_unref(pixbuf);
  return s;
}

namespace {
// Holds every handle made by IconFromSurface until DestroyIcon removes it; the set is allocated
// once and never destroyed, so lookups work at any time.
std::unordered_set<const void*>& LiveIcons() {
  static auto* set = new std::unordered_set<const void*>();
  return *set;
}
// A handle is used only after it is found here, so a destroyed or unknown pointer is refused
// without being read.
bool IsLiveIcon(HICON icon) { return icon && LiveIcons().count(icon); }
}  // namespace

// The handle takes the surface over, and DestroyIcon destroys the surface together with the
// handle.
HICON__* IconFromSurface(cairo_surface_t* surface) {
  auto* icon = new HICON__();
  icon->surface = surface;
  icon->width = cairo_image_surface_get_width(surface);
  icon->height = cairo_image_surface_get_height(surface);
  LiveIcons().insert(icon);
  return icon;
}

// Keeps one shared 1 x 1 cursor per shape, made on first use and indexed by the shape's value,
// which must be below 11; the stock mark makes DestroyIcon refuse it, and SetCursor reads its
// shape.
HICON StockCursor(PointerShape shape) {
  static HICON cursors[11] = {};
  int i = static_cast<int>(shape);
  if (!cursors[i]) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    HICON c = IconFromSurface(s);
    c->stock = true;
    c->isCursor = true;
    c->shape = shape;
    cursors[i] = c;
  }
  return cursors[i];
}

// Built once, on the first call, from the ICON resource with id 128 when it decodes, else from a
// drawn square; either way it is marked stock, so it is never freed.
HICON ApplicationIcon() {
  static HICON icon = [] {
    HICON i = nullptr;
    if (HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(128), L"ICON")) {
      bool alpha = false;
      if (cairo_surface_t* s = DecodeImage(static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, r))),
                                           SizeofResource(nullptr, r), &alpha))
        i = IconFromSurface(s);
    }
    if (!i) {
      // A plain mark for programs without an icon resource.
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
      cairo_t* cr = cairo_create(s);
      cairo_set_source_rgb(cr, 0.1, 0.35, 0.7);
      cairo_rectangle(cr, 2, 2, 28, 28);
      cairo_fill(cr);
      cairo_destroy(cr);
      i = IconFromSurface(s);
    }
    i->stock = true;
    return i;
  }();
  return icon;
}

}  // namespace platform

using namespace platform;

// ---- icons, cursors, images ----------------------------------------------------------------

namespace {
// Takes ownership of s. A non-positive size or the surface's own size wraps s unchanged; any other
// size is redrawn with filtering into a new cx x cy surface and s is destroyed, so 48 x 48 to 32 x
// 32 scales both axes by 32 / 48.
HICON ScaledIcon(cairo_surface_t* s, int cx, int cy) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (cx <= 0 || cy <= 0 || (cx == w && cy == h)) return IconFromSurface(s);
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
  cairo_t* cr = cairo_create(scaled);
  cairo_scale(cr, double(cx) / w, double(cy) / h);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return IconFromSurface(scaled);
}

// Tries the null-terminated types in order and decodes the first resource found; a found resource
// that fails to decode gives null without trying the later types.
cairo_surface_t* ResourceImage(LPCWSTR name, const wchar_t* const* types, bool* alpha) {
  for (const wchar_t* const* t = types; *t; ++t) {
    if (HRSRC r = FindResourceW(nullptr, name, *t))
      return DecodeImage(static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, r))),
                         SizeofResource(nullptr, r), alpha);
  }
  return nullptr;
}
}  // namespace

// Only integer ids load. Without an instance, the ids 32512 to 32518 all give the application
// icon; any other id gives the ICON resource of that id.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (!instance && id >= 32512 && id <= 32518) return ApplicationIcon();
  static const wchar_t* const types[] = {L"ICON", nullptr};
  bool alpha = false;
  cairo_surface_t* s = ResourceImage(name, types, &alpha);
  return s ? IconFromSurface(s) : nullptr;
}

// A string name reads a file only with LR_LOADFROMFILE, and an integer id reads a resource. A
// cursor request always answers the stock arrow, an icon becomes a scaled ARGB32 icon handle, a
// bitmap surface goes to AdoptSurface, and any other type gives null.
HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name) return nullptr;
  bool alpha = false;
  cairo_surface_t* s = nullptr;
  if (flags & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) return nullptr;
    s = DecodeImageFile(NativePath(name), &alpha);
  } else if (IS_INTRESOURCE(name)) {
    static const wchar_t* const bitmapTypes[] = {L"BMP", L"PNG", nullptr};
    static const wchar_t* const iconTypes[] = {L"ICON", nullptr};
    s = ResourceImage(name, type == IMAGE_BITMAP ? bitmapTypes : iconTypes, &alpha);
  }
  if (type == IMAGE_CURSOR) {
    if (s) cairo_surface_destroy(s);
    return reinterpret_cast<HANDLE>(StockCursor(PointerShape::kArrow));
  }
  if (!s) return nullptr;
  if (type == IMAGE_ICON) {
    if ((flags & LR_DEFAULTSIZE) && cx == 0) cx = cy = GetSystemMetrics(SM_CXICON);
    // Icons are kept as ARGB32; painting an RGB24 surface into a new ARGB32 one gives every pixel
    // alpha 255.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
      cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                         cairo_image_surface_get_height(s));
      cairo_t* cr = cairo_create(argb);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(s);
      s = argb;
    }
    return reinterpret_cast<HANDLE>(ScaledIcon(s, cx, cy));
  }
  if (type != IMAGE_BITMAP) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(AdoptSurface(s));
}

// Stock icons and cursors are shared and are refused; a live handle leaves the set before its
// surface and the handle itself are freed.
BOOL DestroyIcon(HICON icon) {
  if (!IsLiveIcon(icon) || icon->stock) return FALSE;
  LiveIcons().erase(icon);
  cairo_surface_destroy(icon->surface);
  delete icon;
  return TRUE;
}

// The copy shares the surface through an added reference, so destroying either handle leaves the
// other's pixels intact; it keeps the cursor flag and shape but not the stock mark.
HICON CopyIcon(HICON icon) {
  if (!IsLiveIcon(icon)) return nullptr;
  HICON c = IconFromSurface(cairo_surface_reference(icon->surface));
  c->isCursor = icon->isCursor;
  c->shape = icon->shape;
  return c;
}

// Reports an icon, not a cursor, with its hotspot at the centre, (16, 16) for 32 x 32. The colour
// bitmap is a new copy painted with SOURCE so that alpha is kept rather than blended; the mask is
// a new RGB24 bitmap of the same size that nothing is drawn into here.
BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  if (!IsLiveIcon(icon) || !info) return FALSE;
  *info = ICONINFO{!icon->isCursor, static_cast<DWORD>(icon->width / 2), static_cast<DWORD>(icon->height / 2),
                   nullptr, nullptr};
  HBITMAP color = NewBitmap(icon->width, icon->height, CAIRO_FORMAT_ARGB32);
  cairo_t* cr = cairo_create(color->surface);
  cairo_set_source_surface(cr, icon->surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  info->hbmColor = color;
  info->hbmMask = NewBitmap(icon->width, icon->height, CAIRO_FORMAT_RGB24);
  return TRUE;
}

// Cursors are refused, and a non-positive cx or cy means the icon's own size. An optional
// non-hollow brush first fills the destination, then the icon's own rectangle is scaled to cover
// exactly cx x cy at (x, y).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flickerFree, UINT) {
  if (!IsLiveDC(dc) || !IsLiveIcon(icon) || icon->isCursor) return FALSE;
  if (cx <= 0) cx = icon->width;
  if (cy <= 0) cy = icon->height;
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return FALSE;
  if (flickerFree) {
    HBRUSH__ scratch;
    if (HBRUSH__* b = ResolveBrush(flickerFree, &scratch)) {
      if (!b->hollow) FillDeviceRect(cr, x, y, cx, cy, b->color);
    }
  }
  cairo_translate(cr, x, y);
  cairo_scale(cr, double(cx) / icon->width, double(cy) / icon->height);
  cairo_set_source_surface(cr, icon->surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, icon->width, icon->height);
  cairo_fill(cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
}

// Only the listed ids, and only without an instance, get their own shape; every other id, a string
// name or any instance gives the arrow.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return StockCursor(PointerShape::kArrow);
  if (instance) return StockCursor(PointerShape::kArrow);
  switch (reinterpret_cast<uintptr_t>(name)) {
    case 32513: return StockCursor(PointerShape::kIBeam);
    case 32514: return StockCursor(PointerShape::kWait);
    case 32515: return StockCursor(PointerShape::kCross);
    case 32642: return StockCursor(PointerShape::kSizeNWSE);
    case 32643: return StockCursor(PointerShape::kSizeNESW);
    case 32644: return StockCursor(PointerShape::kSizeWE);
    case 32645: return StockCursor(PointerShape::kSizeNS);
    case 32646: return StockCursor(PointerShape::kSizeAll);
    case 32648: return StockCursor(PointerShape::kNo);
    case 32649: return StockCursor(PointerShape::kHand);
  }
  return StockCursor(PointerShape::kArrow);
}

// Records the handle and returns the previous one. A live cursor handle gives its shape and
// anything else gives the arrow, shown on the top-level window under the pointer or else on the
// active one; a null cursor is only recorded.
HCURSOR SetCursor(HCURSOR cursor) {
  UiState& ui = Ui();
  HCURSOR old = ui.cursorShape;
  ui.cursorShape = cursor;
  PointerShape shape = IsLiveIcon(cursor) && cursor->isCursor ? cursor->shape : PointerShape::kArrow;
  WindowImpl* top = TopOf(W(ui.under));
  if (!top) top = TopOf(W(ui.active));
  if (cursor && top && top->top && top->top->native) top->top->native->SetCursor(shape);
  return old;
}

HCURSOR GetCursor() { return Ui().cursorShape; }

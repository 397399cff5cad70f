// GDI drawing objects: the table of live objects, bitmaps, brushes, pens
// and fonts, the stock objects, selecting objects into contexts and
// deleting them.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <unordered_set>

#include "platform/ui/device_context.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/scale.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

// Holds every object made through Track. LiveGdiObject checks membership here before any handle is
// dereferenced.
std::unordered_set<const void*>& LiveObjects() {
  static auto* set = new std::unordered_set<const void*>();
  return *set;
}

// Objects deleted while still selected; the last Deselect destroys them.
std::unordered_set<const void*>& PendingDelete() {
  static auto* set = new std::unordered_set<const void*>();
  return *set;
}

template <class T>
T* Track(T* object) {
  LiveObjects().insert(object);
  return object;
}

void DestroyObject(GdiObject* o) {
  // The object leaves both sets first, so its handle is dead before it is freed.
  LiveObjects().erase(o);
  PendingDelete().erase(o);
  switch (o->kind) {
    case GdiKind::kBitmap: {
      auto* b = static_cast<HBITMAP__*>(o);
      // A bitmap owns its surface, and a font owns its description.
      if (b->surface) cairo_surface_destroy(b->surface);
      delete b;
      break;
    }
    case GdiKind::kBrush:
      delete static_cast<HBRUSH__*>(o);
      break;
    case GdiKind::kPen:
      delete static_cast<HPEN__*>(o);
      break;
    case GdiKind::kFont: {
      auto* f = static_cast<HFONT__*>(o);
      if (f->desc) pango_font_description_free(f->desc);
      delete f;
      break;
    }
    case GdiKind::kRegion:
      delete static_cast<HRGN__*>(o);
      break;
  }
}

HBRUSH__* MakeBrush(COLORREF c, bool hollow, bool stock) {
  auto* b = new HBRUSH__();
  b->color = c;
  b->hollow = hollow;
  b->stock = stock;
  return Track(b);
}

HPEN__* MakePen(int style, int width, COLORREF c, bool stock) {
  auto* p = new HPEN__();
  p->style = style;
  // A width of 0 or below becomes 1.
  p->width = std::max(1, width);
  p->color = c;
  p->stock = stock;
  return Track(p);
}

HFONT MakeFont(const LOGFONTW& lf, bool stock) {
  auto* f = new HFONT__();
  f->lf = lf;
  // Forcing the last character to a terminator keeps wcsnlen inside the array.
  f->lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  std::wstring face(f->lf.lfFaceName, wcsnlen(f->lf.lfFaceName, LF_FACESIZE - 1));
  std::string families;
  // An unknown face falls back to the default families.
  if (!ResolveFace(face, &families)) families = DefaultFamilies();
  // A weight of 0 or below means FW_NORMAL.
  int weight = lf.lfWeight > 0 ? static_cast<int>(lf.lfWeight) : FW_NORMAL;
  bool italic = lf.lfItalic != 0;
  double em;
  // A positive height is a cell height converted to an em size, a negative one is the em size
  // itself (-11 gives 11), and zero means a cell height of 12.
  if (lf.lfHeight > 0) {
    em = EmForCellHeight(families, weight, italic, lf.lfHeight);
  } else if (lf.lfHeight < 0) {
    em = -static_cast<double>(lf.lfHeight);
  } else {
    em = EmForCellHeight(families, weight, italic, 12);
  }
  // The size the font is drawn at: any size a program asks for is taken,
  // the largest as kMaxFontPixels (so that its measures stay in range).
  f->pixelSize = std::clamp(em, 1.0, double(kMaxFontPixels));
  f->desc = NewFontDescription(families, em, weight, italic);
  f->stock = stock;
  return Track(f);
}

LOGFONTW FontDesc(LONG height, LPCWSTR face) {
  // The zeroed struct and a copy of at most LF_FACESIZE - 1 characters leave the face terminated.
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

struct Stock {
  // GetStockObject indexes brushes by the stock index itself and pens by index - WHITE_PEN.
  HBRUSH brushes[6];
  HPEN pens[3];
  HFONT systemFont;
  HFONT guiFont;
  HBITMAP defaultBitmap;
  HBRUSH sysBrushes[31];
};

Stock& Stocks() {
  // Built once on first use and never freed. Every entry is marked stock, so DeleteObject refuses
  // it.
  static Stock* s = [] {
    auto* st = new Stock();
    const COLORREF brushColors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                    RGB(64, 64, 64), RGB(0, 0, 0), 0};
    // Only the entry at NULL_BRUSH is hollow; its colour is not used.
    for (int i = 0; i < 6; ++i) st->brushes[i] = MakeBrush(brushColors[i], i == NULL_BRUSH, true);
    st->pens[0] = MakePen(PS_SOLID, 1, RGB(255, 255, 255), true);
    st->pens[1] = MakePen(PS_SOLID, 1, RGB(0, 0, 0), true);
    st->pens[2] = MakePen(PS_NULL, 1, 0, true);
    st->systemFont = MakeFont(FontDesc(16, L"MS Shell Dlg"), true);
    st->guiFont = MakeFont(FontDesc(-11, L"MS Shell Dlg"), true);
    // Being stock lets the default bitmap sit in many memory contexts at once, which SelectObject
    // otherwise refuses.
    HBITMAP b = NewBitmap(1, 1, CAIRO_FORMAT_RGB24);
    b->stock = true;
    st->defaultBitmap = b;
    // One brush per system colour index 0..30.
    for (int i = 0; i < 31; ++i) st->sysBrushes[i] = MakeBrush(GetSysColor(i), false, true);
    return st;
  }();
  return *s;
}

}  // namespace

void Select(GdiObject* o) {
  if (o) ++o->selected;
}

void Deselect(GdiObject* o) {
  if (!o) return;
  --o->selected;
  // Only objects waiting for deletion are destroyed. Others stay alive at count 0, and null is
  // ignored.
  if (o->selected <= 0 && PendingDelete().count(o)) DestroyObject(o);
}

bool IsLiveRegion(HRGN r) { return r && LiveObjects().count(r) && r->kind == GdiKind::kRegion; }

GdiObject* LiveGdiObject(HGDIOBJ object) {
  // Membership is checked before the magic field is read, so only the object's own constructor
  // value passes.
  if (!object || !LiveObjects().count(object)) return nullptr;
  auto* o = static_cast<GdiObject*>(object);
  return o->magic == 0x47444931 ? o : nullptr;
}

HBITMAP__* NewBitmap(int width, int height, cairo_format_t format, double scale) {
  auto* b = new HBITMAP__();
  // Sizes below 1 become 1.
  b->width = std::max(1, width);
  b->height = std::max(1, height);
  b->surface = CreateScaledSurface(format, b->width, b->height, scale);
  // If surface creation fails, an unscaled 1 x 1 surface replaces it, so each bitmap has a surface
  // whose size matches width and height.
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(b->surface);
    b->surface = cairo_image_surface_create(format, 1, 1);
    b->width = b->height = 1;
  }
  return Track(b);
}

HFONT DefaultGuiFont() { return Stocks().guiFont; }

HBRUSH__* ResolveBrush(HBRUSH brush, HBRUSH__* scratch) {
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // Handle values 1..31 are not pointers: value 6 resolves to GetSysColor(5) in scratch. scratch
  // must outlive the returned pointer.
  if (v >= 1 && v <= 31) {  // a system colour index + 1, as class brushes give it
    scratch->color = GetSysColor(static_cast<int>(v - 1));
    scratch->hollow = false;
    return scratch;
  }
  GdiObject* o = LiveGdiObject(brush);
  return o && o->kind == GdiKind::kBrush ? static_cast<HBRUSH__*>(o) : nullptr;
}

HBITMAP DefaultBitmap() { return Stocks().defaultBitmap; }

HBITMAP AdoptSurface(cairo_surface_t* surface) {
  auto* b = new HBITMAP__();
  // The bitmap takes ownership; DestroyObject destroys the surface.
  b->surface = surface;
  b->width = SurfaceUnitsWide(surface);
  b->height = SurfaceUnitsHigh(surface);
  return Track(b);
}

HRGN NewRegion() { return Track(new HRGN__()); }

COLORREF ColorRefFromPixel(uint32_t p, bool premultiplied) {
  uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  if (premultiplied && a != 0 && a != 255) {
    // Premultiplied channels are divided back with rounding and capped at 255. With a=128 and
    // r=64, (16320+64)/128 gives 128. Alpha 0 or 255 is left as is.
    r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
    g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
    b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
  }
  return RGB(r, g, b);
}

}  // namespace platform

using namespace platform;

// ---- objects ------------------------------------------------------------------------------

namespace {
// Selects `object` into the context's slot; the one it replaces.
template <class T>
T* Replace(T*& slot, T* object) {
  T* old = slot;
  // Selecting before deselecting keeps an object replaced by itself from reaching zero, so it is
  // not destroyed while it is still in the slot.
  Select(object);
  slot = object;
  Deselect(old);
  return old;
}
}  // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!IsLiveDC(dc)) return nullptr;
  GdiObject* o = LiveGdiObject(object);
  if (!o) return nullptr;
  switch (o->kind) {
    case GdiKind::kBitmap: {
      // Bitmaps go only into memory contexts.
      if (dc->kind != HDC__::kMemory) return nullptr;
      auto* b = static_cast<HBITMAP__*>(o);
      HBITMAP old = dc->bitmap;
      if (b == old) return old;
      // A non-stock bitmap already selected somewhere is refused, and saved states count as
      // selections.
      if (b->selected > 0 && !b->stock) return nullptr;  // in another context
      Select(b);
      dc->bitmap = b;
      Deselect(old);
      return old;
    }
    case GdiKind::kBrush:
      return Replace(dc->brush, static_cast<HBRUSH__*>(o));
    case GdiKind::kPen:
      return Replace(dc->pen, static_cast<HPEN__*>(o));
    case GdiKind::kFont:
      return Replace(dc->font, static_cast<HFONT__*>(o));
    case GdiKind::kRegion:
      // For a region this returns the clip kind cast to a handle, not the previous object.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(dc, static_cast<HRGN__*>(o))));
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = LiveGdiObject(object);
  // Dead handles and stock objects give FALSE.
  if (!o || o->stock) return FALSE;
  if (o->selected > 0) {
    // Still selected: it goes when its context lets go of it.
    PendingDelete().insert(o);
    // The handle stays live until the deferred destruction, so lookups still find it.
    return TRUE;
  }
  DestroyObject(o);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  Stock& s = Stocks();
  // Only brushes, pens and the two fonts are reachable here; any other index gives null.
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return s.brushes[index];
  if (index >= WHITE_PEN && index <= NULL_PEN) return s.pens[index - WHITE_PEN];
  if (index == SYSTEM_FONT) return s.systemFont;
  if (index == DEFAULT_GUI_FONT) return s.guiFont;
  return nullptr;
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  return Stocks().sysBrushes[index];
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!IsLiveDC(dc)) return nullptr;
  switch (type) {
    // Returns the raw slot, so a window context's bitmap slot can be null.
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PEN: return dc->pen;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
  }
  return nullptr;
}

DWORD GetGuiResources(HANDLE process, DWORD flags) {
  if (flags != GR_GDIOBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Stocks();  // made on first use; counted from the start so that counts compare
  // The process is ignored; live objects and live contexts are counted together.
  return static_cast<DWORD>(LiveObjects().size() + LiveDcCount());
}

DWORD GetObjectType(HGDIOBJ object) {
  // Contexts are not GdiObjects, so the context set is checked first.
  if (IsLiveDC(static_cast<HDC>(object)))
    return static_cast<HDC>(object)->kind == HDC__::kMemory ? OBJ_MEMDC : OBJ_DC;
  GdiObject* o = LiveGdiObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::kBitmap: return OBJ_BITMAP;
    case GdiKind::kBrush: return OBJ_BRUSH;
    case GdiKind::kPen: return OBJ_PEN;
    case GdiKind::kFont: return OBJ_FONT;
    case GdiKind::kRegion: return OBJ_REGION;
  }
  return 0;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* o = LiveGdiObject(object);
  if (!o) return 0;
  if (o->kind == GdiKind::kBitmap) {
    // A null buffer asks for the size. A bitmap needs room for a whole BITMAP, while a font copies
    // only as many bytes as fit.
    if (!buffer) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* b = static_cast<HBITMAP__*>(o);
    // Flushed so that the returned pointer into the surface reflects pending drawing. The pointer
    // is valid only while the bitmap lives.
    cairo_surface_flush(b->surface);
    BITMAP bm{0, b->width, b->height, cairo_image_surface_get_stride(b->surface), 1, 32,
              cairo_image_surface_get_data(b->surface)};
    std::memcpy(buffer, &bm, sizeof bm);
    return sizeof(BITMAP);
  }
  if (o->kind == GdiKind::kFont) {
    if (!buffer) return sizeof(LOGFONTW);
    int n = std::min<int>(size, sizeof(LOGFONTW));
    std::memcpy(buffer, &static_cast<HFONT__*>(o)->lf, n);
    return n;
  }
  return 0;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // Off-screen buffers take the display's device scale: what is drawn into
  // them in layout units lands on the display pixel for pixel.
  if (width <= 0 || height <= 0) return NewBitmap(1, 1, CAIRO_FORMAT_RGB24, DeviceScale());
  return NewBitmap(width, height, CAIRO_FORMAT_RGB24, DeviceScale());
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  // Only 32-bit input is accepted. The surface is RGB24, so the top byte of each pixel is ignored.
  if (width <= 0 || height <= 0 || bitsPerPixel != 32) return nullptr;
  HBITMAP b = NewBitmap(width, height, CAIRO_FORMAT_RGB24);
  if (bits) {
    cairo_surface_flush(b->surface);
    unsigned char* dst = cairo_image_surface_get_data(b->surface);
    int stride = cairo_image_surface_get_stride(b->surface);
    for (int y = 0; y < b->height; ++y)
      std::memcpy(dst + y * stride, static_cast<const unsigned char*>(bits) + y * width * 4, width * 4);
    cairo_surface_mark_dirty(b->surface);
  }
  return b;
}

// The high byte is masked off, so the stored colour is plain RGB.
HBRUSH CreateSolidBrush(COLORREF color) { return MakeBrush(color & 0xFFFFFF, false, false); }

HPEN CreatePen(int style, int width, COLORREF color) { return MakePen(style, width, color & 0xFFFFFF, false); }

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  return MakeFont(*font, false);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
  // The fields are filled in LOGFONTW order, each narrow one cast to BYTE. The face stays empty
  // and terminated when faceName is null.
  LOGFONTW lf{height, width, escapement, orientation, weight, static_cast<BYTE>(italic), static_cast<BYTE>(underline),
              static_cast<BYTE>(strikeOut), static_cast<BYTE>(charSet), static_cast<BYTE>(outPrecision),
              static_cast<BYTE>(clipPrecision), static_cast<BYTE>(quality), static_cast<BYTE>(pitchAndFamily), {}};
  if (faceName) std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return MakeFont(lf, false);
}

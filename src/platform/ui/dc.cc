// CDC and the drawing-object classes, and their temporary wrappers.
#include "platform/ui/dc.h"

#include <map>
#include <memory>

#include "platform/ui/wnd.h"
#include "platform/ui/objects.h"

namespace platform {

// Called at the end of FreeTemporaryObjects with the same idle level, so window wrappers are freed
// after the drawing-object and device-context wrappers.
void FreeTemporaryWnds(const TempLevel& idle);

namespace {

// A temporary wrapper and the level it is held at. Temporary wrappers do
// not own their handle: they are detached before they are freed.
template <class T>
struct Temp {
  // Owns only the C++ wrapper object; the handle inside it is emptied by Detach before the map
  // entry is erased.
  std::unique_ptr<T> wrapper;
  // Passed to Releasable together with the idle level to decide whether the entry may be freed.
  TempLevel level;
};

// One map per wrapper type, keyed by handle, so the same handle fetched as a CBrush and as a CPen
// gets two separate wrappers. The map is allocated on the heap and never deleted, so it stays
// usable while other static objects are destroyed at exit.
template <class T>
std::map<const void*, Temp<T>>& TempMap() {
  static auto* map = new std::map<const void*, Temp<T>>();
  return *map;
}

// The wrapper of `handle`, made on first use; `fresh` says whether it was
// made now.
template <class T>
T* TempWrapper(const void* handle, bool* fresh = nullptr) {
  // Repeated calls with one handle return the same wrapper until FreeTempMap erases it. On a hit,
  // the stored level goes to HoldAtCurrentLevel; a new entry takes CurrentTempLevel. A new wrapper
  // is made empty, and the caller puts the handle in.
  auto& map = TempMap<T>();
  auto it = map.find(handle);
  if (fresh) *fresh = it == map.end();
  if (it != map.end()) {
    HoldAtCurrentLevel(it->second.level);
    return it->second.wrapper.get();
  }
  Temp<T>& t = map[handle];
  t.wrapper = std::make_unique<T>();
  t.level = CurrentTempLevel();
  return t.wrapper.get();
}

// A null handle gives null, so a ::SelectObject that returned null yields no wrapper. m_hObject is
// set only on a new wrapper; an existing one keeps what it holds.
template <class T>
T* TempObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  bool fresh = false;
  T* wrapper = TempWrapper<T>(handle, &fresh);
  if (fresh) wrapper->m_hObject = handle;
  return wrapper;
}

// Erases while iterating by continuing from the iterator that map.erase returns. Detach empties
// m_hObject first, so the CGdiObject destructor run by the erase deletes nothing; for CDC, Detach
// clears m_owned the same way.
template <class T>
void FreeTempMap(const TempLevel& idle) {
  auto& map = TempMap<T>();
  for (auto it = map.begin(); it != map.end();) {
    if (Releasable(it->second.level, idle)) {
      it->second.wrapper->Detach();
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

// Entries that are not yet releasable stay for a later call.
void FreeTemporaryObjects(const TempLevel& idle) {
  FreeTempMap<CBitmap>(idle);
  FreeTempMap<CBrush>(idle);
  FreeTempMap<CPen>(idle);
  FreeTempMap<CFont>(idle);
  FreeTempMap<CRgn>(idle);
  FreeTempMap<CDC>(idle);
  FreeTemporaryWnds(idle);
}

}  // namespace platform

using namespace platform;

// ---- drawing objects ---------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// Returns FALSE when a handle is already held or the new one is null. So each Create function
// below returns FALSE both when the system call fails and when the object already wraps a handle.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject || !object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

// m_hObject is cleared whatever ::DeleteObject returns. With no handle held it returns FALSE, so
// the destructor may run it on an empty or detached object.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL ok = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return ok;
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TempObject<CBitmap>(bitmap); }
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::LoadFromFile(LPCWSTR path) {
  return Attach(reinterpret_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

CBrush* CBrush::FromHandle(HBRUSH brush) { return TempObject<CBrush>(brush); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
// Makes a new solid brush of the system colour's current value, which this object owns and deletes
// like any other brush.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(GetSysColor(index))); }

CPen* CPen::FromHandle(HPEN pen) { return TempObject<CPen>(pen); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

CFont* CFont::FromHandle(HFONT font) { return TempObject<CFont>(font); }
BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
// Converts tenths of a point to a negative pixel height at 96 dpi: 120 (12 pt) gives -MulDiv(120,
// 96, 720) = -16. At most LF_FACESIZE - 1 characters of the face name are copied; the zeroed
// LOGFONTW keeps the name terminated, and a null face leaves it empty.
BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC*) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(pointSize, 96, 720);
  lf.lfWeight = FW_NORMAL;
  if (faceName) {
    for (int i = 0; i < LF_FACESIZE - 1 && faceName[i]; ++i) lf.lfFaceName[i] = faceName[i];
  }
  return CreateFontIndirect(&lf);
}

CRgn* CRgn::FromHandle(HRGN region) { return TempObject<CRgn>(region); }
BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, w, h));
}
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  // A null a or b is passed as a null region; *this reaches ::CombineRgn through operator HRGN.
  return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
}
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }

// ---- device contexts ---------------------------------------------------------------------

CDC::~CDC() {
  // Only a context taken by Attach or made by CreateCompatibleDC is deleted. Temporary wrappers
  // and the paint, client and window subclasses leave m_owned false, so their handles survive.
  if (m_owned && m_hDC) ::DeleteDC(m_hDC);
}

// Unlike TempObject, this writes the handle on every call, so a wrapper found for a reused handle
// value is refreshed. Wrappers made here never own their context.
CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  CDC* wrapper = TempWrapper<CDC>(dc);
  wrapper->m_hDC = dc;  // also after a ReleaseDC let go of it
  return wrapper;
}

// Marks the context owned, so the destructor will delete it.
BOOL CDC::Attach(HDC dc) {
  if (m_hDC || !dc) return FALSE;
  m_hDC = dc;
  m_owned = true;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  m_owned = false;
  return h;
}

// Returns FALSE without change when a context is already held. Ownership follows the result, so a
// failed creation leaves nothing to delete.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (m_hDC) return FALSE;
  m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  m_owned = m_hDC != nullptr;
  return m_hDC ? TRUE : FALSE;
}

// Deletes the context even when this object does not own it. Handle and ownership are cleared
// whatever the result.
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_owned = false;
  return ok;
}

// A null argument selects a null handle. The previous object comes back as a temporary wrapper, or
// as null when ::SelectObject returns null.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
  // Returns the old origin moved by dx and dy, which is the origin now in effect.
  return CPoint(old.x + dx, old.y + dy);
}

CPoint CDC::GetViewportOrg() const {
  POINT p{};
  ::GetViewportOrgEx(m_hDC, &p);
  return CPoint(p);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                     DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, wSrc, hSrc, rop);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!rect) return;
  // Converts the rectangle to width and height: {10, 20, 50, 60} becomes x 10, y 20, cx 40, cy 40.
  // A null rect draws nothing.
  FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

// Fills by setting the background colour and drawing an empty opaque text run bounded by the
// rectangle. The context keeps that background colour afterwards.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  RECT r{x, y, x + cx, y + cy};
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old{};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CSize CDC::GetTextExtent(LPCWSTR text, int length) const {
  SIZE s{};
  ::GetTextExtentPoint32W(m_hDC, text, length, &s);
  return CSize(s);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  m_ps = PAINTSTRUCT{};
  // A null window gives BeginPaint a null HWND; m_ps is kept for EndPaint.
  m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
  // EndPaint runs only when BeginPaint gave a context. m_hDC is then cleared before the CDC
  // destructor runs.
  if (m_hDC) ::EndPaint(m_hWnd, &m_ps);
  m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }

CClientDC::~CClientDC() {
  // m_hDC is cleared after the release, so the CDC destructor finds no context.
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(m_hWnd); }

CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}

// GDI text: text and background colours, TextOut, ExtTextOut, DrawText
// with its formats, and the measures of text and fonts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "platform/ui/device_context.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/text.h"

using namespace platform;

// ---- text -------------------------------------------------------------------------------

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!IsLiveDC(dc)) return CLR_INVALID;
  COLORREF old = dc->textColor;
  // Only the low 24 bits are stored, so any flag byte in the top is dropped; the earlier stored
  // value is returned.
  dc->textColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC dc) { return IsLiveDC(dc) ? dc->textColor : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (!IsLiveDC(dc)) return CLR_INVALID;
  COLORREF old = dc->bkColor;
  dc->bkColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC dc) { return IsLiveDC(dc) ? dc->bkColor : CLR_INVALID; }
int SetBkMode(HDC dc, int mode) {
  // Any mode other than TRANSPARENT or OPAQUE returns 0 and leaves the DC's mode unchanged.
  if (!IsLiveDC(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}
int GetBkMode(HDC dc) { return IsLiveDC(dc) ? dc->bkMode : 0; }

namespace {
// A measure in pixels as a LONG: rounded up, and held in the LONG range
// whatever the text or font.
LONG CeilToLong(double v) {
  // The negated comparison also catches NaN, so NaN and anything at or below INT32_MIN both give
  // INT32_MIN; 3.2 gives 4.
  if (!(v > INT32_MIN)) return INT32_MIN;
  return static_cast<LONG>(std::min(std::ceil(v), double(INT32_MAX)));
}

// a + b held in the LONG range: rectangles may lie anywhere.
LONG AddClamped(LONG a, int64_t b) {
  // The sum is formed in 64 bits and then clamped, so INT32_MAX + 10 gives INT32_MAX instead of
  // wrapping.
  return static_cast<LONG>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

HFONT__* DcFont(HDC dc) {
  GdiObject* o = LiveGdiObject(dc->font);
  // A dead handle, or a live object that is not a font, falls back to DefaultGuiFont.
  return o && o->kind == GdiKind::kFont ? static_cast<HFONT__*>(o) : static_cast<HFONT__*>(DefaultGuiFont());
}

TextRequest DcText(HDC dc, const wchar_t* text, size_t length) {
  HFONT__* f = DcFont(dc);
  TextRequest r;
  r.text = text;
  r.length = length;
  r.font = f->desc;
  r.underline = f->lf.lfUnderline != 0;
  r.strikeout = f->lf.lfStrikeOut != 0;
  r.wrap = false;
  return r;
}

void DrawLaidOut(HDC dc, const LaidOutText& t, const RECT* clip, bool opaque) {
  cairo_t* cr = DcBeginDraw(dc);
  if (!cr) return;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  if (clip) {
    cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    cairo_clip(cr);
  }
  // With opaque set, the background fills the laid-out text box rather than the clip rectangle.
  if (opaque) FillDeviceRect(cr, t.boxX, t.boxY, t.boxWidth, t.boxHeight, dc->bkColor);
  SetSourceColorRef(cr, dc->textColor);
  t.Draw(cr);
  cairo_destroy(cr);
}

// "&&" gives one '&', "&F" gives "F", and a lone '&' at the end is dropped; "a&&b" becomes "a&b".
std::wstring StripPrefixes(const wchar_t* text, size_t n) {
  std::wstring out;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == L'&') {
      if (i + 1 < n && text[i + 1] == L'&') out += L'&';
      ++i;
      if (i < n && text[i] != L'&') out += text[i];
      continue;
    }
    out += text[i];
  }
  return out;
}
}  // namespace

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  // A negative length is refused here, whereas DrawTextW reads it as a null-terminated string.
  if (!IsLiveDC(dc) || !text || length < 0) return FALSE;
  TextRequest r = DcText(dc, text, static_cast<size_t>(length));
  r.x = x;
  r.y = y;
  LaidOutText t(r);
  DrawLaidOut(dc, t, nullptr, dc->bkMode == OPAQUE);
  return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT*) {
  if (!IsLiveDC(dc)) return FALSE;
  // The ETO_OPAQUE fill happens even when there is no text; afterwards the text gets no opaque box
  // of its own, so the box is not painted twice.
  if ((options & ETO_OPAQUE) && rect) {
    cairo_t* cr = DcBeginDraw(dc);
    if (cr) {
      FillDeviceRect(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, dc->bkColor);
      cairo_destroy(cr);
    }
  }
  if (!text || length == 0) return TRUE;
  TextRequest r = DcText(dc, text, length);
  r.x = x;
  r.y = y;
  LaidOutText t(r);
  DrawLaidOut(dc, t, (options & ETO_CLIPPED) ? rect : nullptr, dc->bkMode == OPAQUE && !(options & ETO_OPAQUE));
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format) {
  if (!IsLiveDC(dc) || !text || !rect) return 0;
  // A negative length means the text runs to its terminating null.
  size_t n = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
  std::wstring s = (format & DT_NOPREFIX) ? std::wstring(text, n) : StripPrefixes(text, n);
  bool single = (format & DT_SINGLELINE) != 0;
  // In single-line mode, line breaks turn into spaces, so the text is laid out as one line.
  if (single)
    for (wchar_t& c : s)
      if (c == L'\r' || c == L'\n') c = L' ';
  TextRequest r = DcText(dc, s.c_str(), s.size());
  r.x = rect->left;
  r.y = rect->top;
  // The subtraction is clamped, so a rectangle from INT32_MIN to INT32_MAX gives a width of
  // INT32_MAX, not an overflow.
  int w = AddClamped(rect->right, -int64_t{rect->left}), h = AddClamped(rect->bottom, -int64_t{rect->top});
  r.wrap = (format & DT_WORDBREAK) && !single;
  // A layout width is given only when wrapping, horizontal alignment or an ellipsis needs one; at
  // least 1 keeps a zero or inverted rectangle from giving 0.
  r.width = (r.wrap || (format & (DT_CENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)))
                ? std::max(w, 1)
                : 0;
  if (format & DT_CALCRECT) {
    // DT_CALCRECT without word wrapping measures the text's natural width instead of the
    // rectangle's.
    if (!r.wrap) r.width = 0;
  }
  r.align = (format & DT_CENTER) ? Align::kCenter : (format & DT_RIGHT) ? Align::kFar : Align::kNear;
  // Vertical alignment and the rectangle's height apply only when drawing single-line text.
  if (single && !(format & DT_CALCRECT)) {
    r.height = std::max(h, 1);
    r.lineAlign = (format & DT_VCENTER) ? Align::kCenter : (format & DT_BOTTOM) ? Align::kFar : Align::kNear;
  }
  // Ellipses apply only when drawing text that does not wrap; DT_PATH_ELLIPSIS falls through to
  // character ellipsis.
  if (!(format & DT_CALCRECT) && (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && !r.wrap)
    r.trim = (format & DT_WORD_ELLIPSIS) ? Trim::kEllipsisWord : Trim::kEllipsisCharacter;
  LaidOutText t(r);
  int height = CeilToLong(t.boxHeight);
  // DT_CALCRECT only measures: right and bottom are moved out from left and top, and nothing is
  // drawn.
  if (format & DT_CALCRECT) {
    rect->right = AddClamped(rect->left, CeilToLong(t.boxWidth));
    rect->bottom = AddClamped(rect->top, height);
    return height;
  }
  // The text is clipped to the rectangle unless DT_NOCLIP is set.
  DrawLaidOut(dc, t, (format & DT_NOCLIP) ? nullptr : rect, dc->bkMode == OPAQUE);
  return height;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size) {
  // A null text is accepted only when its length is 0.
  if (!IsLiveDC(dc) || !size || length < 0 || (!text && length > 0)) return FALSE;
  TextRequest r = DcText(dc, text, static_cast<size_t>(length));
  LaidOutText t(r);
  FontMetrics m = MetricsOf(DcFont(dc)->desc);
  // Subtracting 0.01 keeps layout noise from adding a pixel: 12.004 gives ceil(11.994) = 12, not
  // 13.
  size->cx = CeilToLong(t.boxWidth - 0.01);
  // The height is at least the font's line height, so an empty string still measures one line
  // high.
  size->cy = CeilToLong(std::max(t.boxHeight, m.lineHeight) - 0.01);
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  if (!IsLiveDC(dc) || !tm) return FALSE;
  HFONT__* f = DcFont(dc);
  FontMetrics m = MetricsOf(f->desc);
  *tm = TEXTMETRICW{};
  tm->tmAscent = static_cast<LONG>(std::lround(m.ascent));
  tm->tmDescent = static_cast<LONG>(std::lround(m.descent));
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  // Internal leading is whatever the rounded ascent plus descent exceeds the font's pixel size by,
  // never below 0.
  tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - static_cast<LONG>(std::lround(f->pixelSize)));
  tm->tmAveCharWidth = static_cast<LONG>(std::lround(m.averageCharWidth));
  tm->tmMaxCharWidth = static_cast<LONG>(std::lround(m.maxCharWidth));
  tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->lf.lfItalic;
  tm->tmUnderlined = f->lf.lfUnderline;
  tm->tmStruckOut = f->lf.lfStrikeOut;
  tm->tmCharSet = DEFAULT_CHARSET;
  return TRUE;
}

int GetTextFaceW(HDC dc, int count, LPWSTR face) {
  if (!IsLiveDC(dc)) return 0;
  HFONT__* f = DcFont(dc);
  size_t n = wcsnlen(f->lf.lfFaceName, LF_FACESIZE);
  // With no buffer, the needed size including the terminator is returned.
  if (!face) return static_cast<int>(n + 1);
  if (count <= 0) return 0;
  // At most count - 1 characters are copied, then a null: count 4 and a 10-character name copy 3
  // and return 3.
  size_t c = std::min<size_t>(n, static_cast<size_t>(count - 1));
  std::wmemcpy(face, f->lf.lfFaceName, c);
  face[c] = L'\0';
  return static_cast<int>(c);
}

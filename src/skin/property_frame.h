// CBasicPropertyFrame: the skin state that every skinned window carries
// beside its platform window class, and the painting of its background
// layers.
//
// A frame holds a background image cut into a strip of equal state frames,
// background and border colours, a paint mode, a text with its offset, font
// and colour, a snapshot of the parent's pixels behind the window, the last
// client rectangle and an optional tooltip. It is filled from a layout
// record (a dialog's by the dialog, a control's by the layout frame's
// factory) and may be changed at any time; the caller repaints afterwards.
//
// Paint mode bits, drawn in the order 4, 2, 1, 8, each over the one
// before; any combination is allowed and 0 paints nothing:
//   4  the parent's pixels under the window (the window looks transparent)
//   2  the client area filled with the background colour
//   1  a one-pixel frame in the border colour on the client area's edge
//   8  the whole image at its natural size at the client area's top-left
//
// Colours arrive as COLORREF values (red in the low byte) and are kept as
// opaque ARGB. Failures are silent: an image that cannot be read measures
// 0 x 0 and draws nothing, a font family that is not installed gives no
// font, and text without a font is not drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/dc.h"
#include "platform/ui/gdiplus.h"
#include "platform/ui/geometry.h"
#include "skin/drawing.h"

class CWnd;

// Paint mode bits.
#define SKIN_PAINT_BORDER 1
#define SKIN_PAINT_BGCOLOR 2
#define SKIN_PAINT_PARENTBG 4
#define SKIN_PAINT_IMAGE 8

// A copy of the parent's pixels behind a window: a memory context holding
// a bitmap. Empty until the first capture.
//
// All snapshots together hold at most kSnapshotBudget bytes: a layout with
// many large transparent controls gets snapshots until the budget is
// spent, and the rest take the parent's pixels afresh at every paint.
class CBackgroundSnapshot {
 public:
  CBackgroundSnapshot() = default;
  ~CBackgroundSnapshot() { Release(); }
  CBackgroundSnapshot(const CBackgroundSnapshot&) = delete;
  CBackgroundSnapshot& operator=(const CBackgroundSnapshot&) = delete;

  bool IsEmpty() const { return m_dc.GetSafeHdc() == nullptr; }
  // Copies `width` x `height` pixels of `source` from (x, y) into a new
  // bitmap (sizes are bounded by kMaxBufferSide; nothing is kept when
  // either is not positive or the budget is spent).
  void Take(CDC* source, int x, int y, int width, int height);
  void Release();
  // The snapshot at (0, 0) of `target`, in the snapshot's size.
  void CopyTo(CDC* target);
  CDC* dc() { return &m_dc; }
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  // The bitmap the context held before ours, by handle: the wrapper object
  // SelectObject answers with is a temporary one that the loop frees when
  // it next idles, long before the snapshot goes.
  HGDIOBJ m_old = nullptr;
  int m_width = 0;
  int m_height = 0;
  static size_t s_heldBytes;  // by all snapshots
};

constexpr size_t kSnapshotBudget = 256u << 20;

class CBasicPropertyFrame {
 public:
  CBasicPropertyFrame();
  // Releases the image, the font, the text and the snapshot.
  virtual ~CBasicPropertyFrame();
  CBasicPropertyFrame(const CBasicPropertyFrame&) = delete;
  CBasicPropertyFrame& operator=(const CBasicPropertyFrame&) = delete;

  // Paints the layers that m_paintMode selects into `dc` (through
  // `graphics`, or a surface of its own on `dc` when that is null). The
  // parent-background layer needs both windows.
  virtual void PaintBackground(CWnd* parent, CWnd* wnd, Gdiplus::GpGraphics* graphics, CDC* dc);
  // Moves or stretches `child` by a change (dx, dy) of its parent's size.
  // Horizontal mode: 1 leaves it, 2 moves left and right by dx, 3 moves
  // only the right edge; vertical mode likewise with top, bottom and dy. A
  // horizontal mode outside 1 to 3 leaves the child where it is.
  virtual void MoveWithParent(CWnd* child, int dx, int dy, int horizontalMode, int verticalMode);
  // Called on a size change once a layout is applied; nothing here.
  virtual void OnParentResized(int dx, int dy);

  // Releases the previous image, loads `path`, keeps the origin at which
  // state frames are drawn and measures the image with `statusCount`.
  void SetBGImage(const std::wstring& path, int statusCount, int originX, int originY);
  // The image's size, and the width of one of its `statusCount` state
  // frames (0 counts as 1; the last columns of a width that does not
  // divide evenly are never drawn).
  void MeasureBGImage(int statusCount);
  void SetBGColor(COLORREF color);
  void SetBorderColor(COLORREF color);
  void SetFrameTextColor(COLORREF color);
  // A copy of `text` (an empty text stays a text) and its offset.
  void SetFrameText(const std::wstring& text, int offsetX, int offsetY);
  // A font of the installed family `family`, `size` pixels, regular; none
  // when the family is not installed.
  void SetFrameFont(const std::wstring& family, int size);
  // A tooltip window for `wnd` showing `text` whenever the mouse rests on
  // it; kept in m_toolTip. A second call replaces the first tooltip.
  void CreateToolTip(const std::wstring& text, CWnd* wnd);
  // Replaces the snapshot with the part of `source` (the parent's freshly
  // painted off-screen buffer, in the parent's client coordinates) that
  // lies under `child`.
  void CaptureParentBackground(CDC* source, CWnd* child, CWnd* parent);

  // Draws state frame `index` of the image strip at m_imageOrigin, at
  // natural size; nothing without an image or with an empty frame.
  void DrawStatusFrame(Gdiplus::GpGraphics* graphics, int index) const;
  // The same at (x, y) of the surface.
  void DrawStatusFrameAt(Gdiplus::GpGraphics* graphics, int index, int x, int y) const;
  // Whether there is a text and a font to draw it with.
  bool HasFrameText() const { return m_text.has_value() && m_textFont != nullptr; }

  CBackgroundSnapshot m_bgSnapshot;
  int32_t m_paintMode = 0;
  Gdiplus::ARGB m_borderColor = 0xFFFFFFFF;
  Gdiplus::ARGB m_bgColor = 0xFFFFFFFF;
  skin::GdipImagePtr m_bgImage;
  CPoint m_imageOrigin;
  int32_t m_imageWidth = 0;
  int32_t m_imageHeight = 0;
  int32_t m_statusWidth = 0;
  int32_t m_statusCount = 1;
  int32_t m_statusIndex = 0;
  skin::GdipFontPtr m_textFont;
  Gdiplus::ARGB m_textColor = 0xFF000000;
  std::optional<std::wstring> m_text;
  CPoint m_textOffset;
  CRect m_clientRect;  // at the last size change; empty before the first
  int32_t m_layoutApplied = 0;
  HWND m_toolTip = nullptr;

 private:
  void PaintParentLayer(CWnd* parent, CWnd* wnd, CDC* dc);
};

// The family of the font every frame starts with, 12 pixels.
extern const wchar_t kDefaultFrameFontFamily[];
constexpr int kDefaultFrameFontSize = 12;

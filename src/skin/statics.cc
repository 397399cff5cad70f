/*
 * Paints three skinned static controls. Each DrawCtrl builds a GDI+ surface on the context it is
 * given and paints the parent's background layers first. It then draws the state image, the label
 * text, or both, through two shared helpers. The helpers read the control's text, font, colour,
 * offset and image fields directly. CalcTextExtent measures separately on a fresh client context.
 */
#include "skin/statics.h"

#include "platform/kernel/app.h"

using namespace Gdiplus;

namespace {

// The label text: at the offset (-1 counts as 1), wrapped at the client
// width less twice the x offset, drawn into its own bounding box.
void DrawLabelText(CBasicCtrl& ctrl, GpGraphics* graphics) {
  if (!ctrl.HasFrameText()) return;
  int x = ctrl.m_textOffset.x == -1 ? 1 : ctrl.m_textOffset.x;
  int y = ctrl.m_textOffset.y == -1 ? 1 : ctrl.m_textOffset.y;
  CRect client;
  ctrl.GetClientRect(&client);
  // A zero layout height leaves the height unbounded, so only the width wraps; for example, a
  // client width of 200 with x 3 wraps at 194.
  RectF layout{REAL(x), REAL(y), REAL(client.Width()) - 2 * REAL(x), 0};
  RectF box = skin::MeasureText(graphics, *ctrl.m_text, ctrl.m_textFont.get(), layout);
  skin::GdipBrushPtr brush = skin::MakeSolidBrush(ctrl.m_textColor);
  skin::DrawText(graphics, *ctrl.m_text, ctrl.m_textFont.get(), box, brush.get());
}

// The state image: frame m_statusIndex at the image origin, measured
// again first when the frame has no size yet.
void DrawStateImage(CBasicCtrl& ctrl, GpGraphics* graphics) {
  if (ctrl.m_statusWidth == 0 || ctrl.m_imageHeight == 0) ctrl.MeasureBGImage(ctrl.m_statusCount);
  ctrl.DrawStatusFrame(graphics, ctrl.m_statusIndex);
}

}  // namespace

CShowTextCtrl::CShowTextCtrl() { RegisterCtrlClass(AfxGetInstanceHandle(), L"ShowTextCtrl"); }

void CShowTextCtrl::DrawCtrl(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc);
  PaintBackground(GetParent(), this, graphics.get(), dc);
  DrawLabelText(*this, graphics.get());
}

CSize CShowTextCtrl::CalcTextExtent() {
  CClientDC dc(this);
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(&dc);
  REAL x = REAL(m_textOffset.x), y = REAL(m_textOffset.y);
  RectF box{0, 0, 0, 0};
  // Without text the box stays empty, giving (2x + 1, y). With an offset of (3, 3) and a 40×16
  // text the result is (47, 19), truncated toward zero.
  if (m_text) box = skin::MeasureText(graphics.get(), *m_text, m_textFont.get(), RectF{x, y, 250 - 2 * x, 0});
  return CSize(skin::TruncToInt(2 * x + box.Width + 1), skin::TruncToInt(y + box.Height));
}

CShowImageCtrl::CShowImageCtrl() { RegisterCtrlClass(AfxGetInstanceHandle(), L"ShowImageCtrl"); }

void CShowImageCtrl::DrawCtrl(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc, SmoothingModeHighSpeed);
  PaintBackground(GetParent(), this, graphics.get(), dc);
  DrawStateImage(*this, graphics.get());
}

CShowTextImageCtrl::CShowTextImageCtrl() { RegisterCtrlClass(AfxGetInstanceHandle(), L"ShowTextImageCtrl"); }

void CShowTextImageCtrl::DrawCtrl(CDC* dc) {
  skin::GdipGraphicsPtr graphics = skin::MakeSurface(dc, SmoothingModeAntiAlias);
  PaintBackground(GetParent(), this, graphics.get(), dc);
  // The image goes down before the label so the text lands on top of it.
  DrawStateImage(*this, graphics.get());
  DrawLabelText(*this, graphics.get());
}

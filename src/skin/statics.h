// Skinned static controls that show a skin text, an image, or both:
//   CShowTextCtrl       "ShowTextCtrl": background layers, then the label
//                       text (also the task list's tip window)
//   CShowImageCtrl      "ShowImageCtrl": background layers, then the state
//                       image
//   CShowTextImageCtrl  "ShowTextImageCtrl": background layers, state image,
//                       then the label text
// They keep all their state in the property frame and take no input of
// their own beyond CBasicCtrl's (a press in the parent's caption band
// drags the parent). Their texts change with SetFrameText followed by an
// invalidation.
//
// The label text starts at the text offset (-1 counts as 1 on either
// axis), wraps at the client width less twice the x offset and is never
// centred; a text taller than the control is cut by its edges. The state
// image is frame m_statusIndex (0 unless a caller changes it) of the strip,
// at m_imageOrigin.
#pragma once

#include "skin/basic_window.h"

class CShowTextCtrl : public CBasicCtrl {
 public:
  CShowTextCtrl();
  void DrawCtrl(CDC* dc) override;
  // The size the text needs, measured on the window's own context with
  // the offset as it is (-1 not replaced) and a layout width of 250 less
  // twice the x offset: (2 x + text width + 1, y + text height).
  CSize CalcTextExtent();
};

class CShowImageCtrl : public CBasicCtrl {
 public:
  CShowImageCtrl();
  void DrawCtrl(CDC* dc) override;
};

class CShowTextImageCtrl : public CBasicCtrl {
 public:
  CShowTextImageCtrl();
  void DrawCtrl(CDC* dc) override;
};

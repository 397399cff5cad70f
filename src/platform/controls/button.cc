// The "button" class: push buttons (also owner-drawn), check boxes, radio
// buttons and group boxes. A click is a press and a release inside the
// button with the left mouse button, or the space key; it reaches the
// parent as WM_COMMAND with BN_CLICKED.
#include <algorithm>
#include <memory>

#include "platform/controls/controls_internal.h"

namespace platform {
namespace controls {

namespace {

// Per-window state of one button, reached through StateOf and handed to the handlers as m.state.
// check holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, since OnSetCheck keeps it in 0..2.
// pushed is only the drawn look. tracking and spaceDown record which input started a press, so
// that losing the capture or the focus ends one press without cancelling the other.
struct Button {
  UINT check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // the left button went down on it and is held
  bool spaceDown = false;
  bool hot = false;       // the mouse is over it (default look only)
  bool focused = false;
  HFONT font = nullptr;
};

// The kind is read from the style on each call, so a BM_SETSTYLE change takes effect at once.
UINT TypeOf(HWND hwnd) { return static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckType(UINT type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsRadio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Repaints only on a real change, so repeated mouse moves while tracking cause no redraw.
void SetPushed(HWND hwnd, Button* b, bool pushed) {
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The point is in client coordinates; PtInRect leaves out the right and bottom edges.
bool CursorInside(HWND hwnd, POINT client) {
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, client) != FALSE;
}

// What a click does before it is reported: the automatic kinds change
// their own state.
void Click(HWND hwnd) {
  Button* b = StateOf<Button>(hwnd);
  if (!b) return;
  UINT type = TypeOf(hwnd);
  // Toggles between checked and unchecked; an indeterminate box counts as not checked and becomes
  // checked.
  if (type == BS_AUTOCHECKBOX) {
    SendMessageW(hwnd, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (type == BS_AUTO3STATE) {
    // Steps through the BST values 0, 1 and 2 in turn, wrapping: indeterminate (2) gives (2+1)%3 =
    // 0, unchecked.
    SendMessageW(hwnd, BM_SETCHECK, (b->check + 1) % 3, 0);
  } else if (type == BS_AUTORADIOBUTTON) {
    // Checks itself, then walks the group ring with GetNextDlgGroupItem until the walk returns to
    // this button or yields null. Along the way it unchecks every other auto radio button that
    // answers DLGC_RADIOBUTTON.
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    HWND parent = GetParent(hwnd);
    for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd;
         h = GetNextDlgGroupItem(parent, h, FALSE)) {
      if (TypeOf(h) == BS_AUTORADIOBUTTON && SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  // The check changes above send messages; the notice is skipped if the button no longer exists by
  // now.
  if (!IsWindow(hwnd)) return;
  HWND parent = GetParent(hwnd);
  // BN_CLICKED goes in the high word with the control id in the low word and the button's handle
  // in lParam; a button without a parent reports nothing.
  if (parent)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// Maps the state to the ODS_ flags of an owner-draw item; an indeterminate check sets no
// ODS_CHECKED.
UINT DrawState(HWND hwnd, const Button* b) {
  UINT state = 0;
  if (b->pushed) state |= ODS_SELECTED;
  if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
  if (b->focused) state |= ODS_FOCUS;
  if (b->check == BST_CHECKED) state |= ODS_CHECKED;
  return state;
}

// Reads the text into a buffer of length+1 and trims it to the count GetWindowTextW returns.
// Single-line text is centred vertically and cut with an ellipsis; BS_MULTILINE wraps instead. The
// previous font is put back at the end.
void DrawText(HDC dc, HWND hwnd, Button* b, RECT r, UINT format) {
  int n = GetWindowTextLengthW(hwnd);
  if (n <= 0) return;
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], n + 1)));
  HGDIOBJ old = SelectObject(dc, FontOr(b->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? look::kText : look::kGrayText);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  if (!(style & BS_MULTILINE)) format |= DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  else format |= DT_WORDBREAK;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SelectObject(dc, old);
}

void PaintPushButton(HDC dc, HWND hwnd, Button* b, const RECT& client) {
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  // A focused button gets the default border just as BS_DEFPUSHBUTTON does.
  bool isDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON || b->focused;
  COLORREF face = look::kButtonFace, border = look::kButtonBorder;
  // Colours are chosen in order: disabled, then pressed or checked, then hot, then default. A
  // checked button that is disabled therefore looks disabled.
  if (!enabled) {
    face = look::kButtonFaceDisabled;
    border = look::kButtonBorderDisabled;
  } else if (b->pushed || b->check == BST_CHECKED) {
    face = look::kButtonFacePressed;
    border = look::kButtonBorderPressed;
  } else if (b->hot) {
    face = look::kButtonFaceHot;
    border = look::kButtonBorderHot;
  } else if (isDefault) {
    border = look::kButtonBorderDefault;
  }
  RoundRect(dc, client, 4, face, border);
  RECT text = client;
  // Text sits 6 pixels in from the sides and 2 from the top and bottom, and moves down 1 pixel
  // while pressed.
  InflateRect(&text, -6, -2);
  if (b->pushed) OffsetRect(&text, 0, 1);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // BS_CENTER is the BS_LEFT and BS_RIGHT bits together. The masked value therefore selects left,
  // right, or centred, and centred also covers the case with neither bit set.
  UINT align = (style & BS_CENTER) == BS_LEFT ? DT_LEFT : (style & BS_CENTER) == BS_RIGHT ? DT_RIGHT : DT_CENTER;
  DrawText(dc, hwnd, b, text, align | DT_NOPREFIX);
}

void PaintCheck(HDC dc, HWND hwnd, Button* b, const RECT& client) {
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  UINT type = TypeOf(hwnd);
  // The mark is 14 pixels square, or the client height when that is less, and is centred
  // vertically. For example, a 20-pixel client gives top = (20-14)/2 = 3.
  int box = std::min<int>(14, client.bottom - client.top);
  int top = client.top + (client.bottom - client.top - box) / 2;
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // BS_LEFTTEXT puts the mark at the right edge and right-aligns the text.
  bool right = (style & BS_LEFTTEXT) != 0;
  RECT mark{right ? client.right - box : client.left, top, right ? client.right : client.left + box, top + box};
  // Indeterminate counts as on for the fill, though only the box kinds draw a bar for it.
  bool on = b->check != BST_UNCHECKED;
  COLORREF border = !enabled ? look::kButtonBorderDisabled
                    : b->pushed ? look::kButtonBorderPressed
                    : b->hot    ? look::kButtonBorderHot
                                : look::kButtonBorder;
  COLORREF fill = b->pushed ? look::kButtonFacePressed : look::kWindow;
  // When the button is on and enabled, the check fill colours both fill and border. When it is on
  // and disabled, the fill takes the disabled border colour.
  if (on && enabled) fill = border = look::kCheckFill;
  if (on && !enabled) fill = look::kButtonBorderDisabled;
  if (IsRadio(type)) {
    Ellipse(dc, mark, fill, border);
    if (on) {
      RECT dot = mark;
      // The dot is the circle shrunk by a third of box on every side: with box 14 that is 4 pixels
      // each, leaving a 6-pixel dot.
      InflateRect(&dot, -box / 3, -box / 3);
      Ellipse(dc, dot, look::kCheckMark, CLR_NONE);
    }
  } else {
    RoundRect(dc, mark, 3, fill, border);
    if (b->check == BST_CHECKED) CheckMark(dc, mark, look::kCheckMark);
    if (b->check == BST_INDETERMINATE) {
      // A 2-pixel bar across the middle, 3 pixels in from each side of the box.
      RECT bar{mark.left + 3, mark.top + box / 2 - 1, mark.right - 3, mark.top + box / 2 + 1};
      FillSolid(dc, bar, look::kCheckMark);
    }
  }
  RECT text = client;
  if (right) {
    // Leaves a 5-pixel gap between the mark and the text.
    text.right -= box + 5;
  } else {
    text.left += box + 5;
  }
  DrawText(dc, hwnd, b, text, (right ? DT_RIGHT : DT_LEFT) | DT_NOPREFIX);
}

void PaintGroupBox(HDC dc, HWND hwnd, Button* b, const RECT& client) {
  int h = FontHeight(b->font);
  RECT frame = client;
  // The frame starts half a font height down, so its top line runs through the caption.
  frame.top += h / 2;
  RoundRect(dc, frame, 4, CLR_NONE, look::kButtonBorder);
  int n = GetWindowTextLengthW(hwnd);
  if (n <= 0) return;
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], n + 1)));
  HGDIOBJ old = SelectObject(dc, FontOr(b->font));
  SIZE s{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  // The caption box starts 8 pixels in and is the text width plus 4 wide, but stops 8 pixels short
  // of the right edge.
  RECT label{client.left + 8, client.top, std::min<LONG>(client.right - 8, client.left + 12 + s.cx),
             client.top + h};
  // The parent's WM_CTLCOLORBTN brush blanks the frame line behind the caption; with no brush, the
  // line shows through the text.
  HBRUSH bg = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(hwnd)));
  if (bg) FillRect(dc, &label, bg);
  SelectObject(dc, old);
  // Text goes 2 pixels inside the blanked box; DrawText selects the font again itself.
  InflateRect(&label, -2, 0);
  DrawText(dc, hwnd, b, label, DT_LEFT | DT_NOPREFIX);
}

void Paint(HWND hwnd, Button* b, HDC dc, const RECT&) {
  RECT client;
  GetClientRect(hwnd, &client);
  UINT type = TypeOf(hwnd);
  // The parent paints an owner-drawn button completely through WM_DRAWITEM with a full-draw
  // action. Nothing is drawn here, and nothing at all happens when there is no parent.
  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_BUTTON;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    di.itemID = 0;
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = DrawState(hwnd, b);
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = client;
    if (HWND parent = GetParent(hwnd))
      SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), reinterpret_cast<LPARAM>(&di));
    return;
  }
  // Check boxes and group boxes show the parent's background.
  if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_USERBUTTON) {
    HBRUSH bg = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd), WM_CTLCOLORBTN,
                                                      reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (bg) FillRect(dc, &client, bg);
  }
  if (type == BS_GROUPBOX) {
    PaintGroupBox(dc, hwnd, b, client);
  } else if (IsCheckType(type)) {
    PaintCheck(dc, hwnd, b, client);
  } else {
    PaintPushButton(dc, hwnd, b, client);
  }
}

using Msg = Message<Button>;

// The default stores the text; the repaint follows because the label is drawn from the window
// text.
LRESULT OnSetText(const Msg& m) {
  LRESULT r = m.Default();
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return r;
}

LRESULT OnEnable(const Msg& m) {
  Button* b = m.state;
  // Disabling ends any press, by mouse or key, and gives up the capture if this button holds it.
  if (!m.wParam) {
    b->tracking = b->spaceDown = false;
    b->pushed = false;
    if (GetCapture() == m.hwnd) ReleaseCapture();
  }
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT Repaint(const Msg& m) {
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnGetDlgCode(const Msg& m) {
  UINT type = TypeOf(m.hwnd);
  // An owner-drawn button is a push button that its owner paints: Enter
  // presses it when it has the focus, as it does a plain one.
  if (type == BS_PUSHBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  // DLGC_RADIOBUTTON is also what Click tests when it unchecks the rest of a group.
  if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  // A group box answers as static, not as a button.
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

// A group box lets the mouse through to what lies under it.
LRESULT OnNcHitTest(const Msg& m) { return TypeOf(m.hwnd) == BS_GROUPBOX ? HTTRANSPARENT : m.Default(); }

LRESULT OnFocus(const Msg& m, bool focused) {
  Button* b = m.state;
  b->focused = focused;
  // Losing the focus cancels a space-key press. A mouse press keeps its pushed look, because the
  // mouse release or the capture change ends it.
  if (!focused) {
    b->spaceDown = false;
    if (!b->tracking) SetPushed(m.hwnd, b, false);
  }
  InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnButtonDown(const Msg& m) {
  // A group box takes no press.
  if (TypeOf(m.hwnd) == BS_GROUPBOX) return 0;
  SetFocus(m.hwnd);
  // The focus change sends messages to other windows; the press goes on only if this button still
  // exists afterwards.
  if (!IsWindow(m.hwnd)) return 0;
  SetCapture(m.hwnd);
  m.state->tracking = true;
  SetPushed(m.hwnd, m.state, true);
  return 0;
}

// The mouse came or went. An owner-drawn button's look does not follow the
// mouse: its owner repaints it when it wants to.
void RepaintForMouse(HWND hwnd) {
  if (TypeOf(hwnd) != BS_OWNERDRAW) InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OnMouseMove(const Msg& m) {
  Button* b = m.state;
  // The first move after entering marks the button hot and asks for one WM_MOUSELEAVE. That
  // message clears hot, and the next move asks again.
  if (!b->hot) {
    b->hot = true;
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m.hwnd, 0};
    TrackMouseEvent(&tme);
    RepaintForMouse(m.hwnd);
  }
  // While the left button is held, the press follows the cursor: pushed inside, not pushed
  // outside, with no click either way.
  if (b->tracking) SetPushed(m.hwnd, b, CursorInside(m.hwnd, m.Point()));
  return 0;
}

LRESULT OnMouseLeave(const Msg& m) {
  if (m.state->hot) {
    m.state->hot = false;
    RepaintForMouse(m.hwnd);
  }
  return 0;
}

// The release ends the press: a click when it is inside.
LRESULT OnButtonUp(const Msg& m) {
  Button* b = m.state;
  if (!b->tracking) return 0;
  b->tracking = false;
  // Whether the release is inside is taken before the capture is released. The pushed look is
  // cleared before Click runs.
  bool inside = CursorInside(m.hwnd, m.Point());
  SetPushed(m.hwnd, b, false);
  if (GetCapture() == m.hwnd) ReleaseCapture();
  if (inside) Click(m.hwnd);
  return 0;
}

LRESULT OnCaptureChanged(const Msg& m) {
  Button* b = m.state;
  // lParam is the new capture owner. When it is another window, the mouse press ends with no
  // click, but a held space key keeps the button pushed.
  if (b->tracking && reinterpret_cast<HWND>(m.lParam) != m.hwnd) {
    b->tracking = false;
    if (!b->spaceDown) SetPushed(m.hwnd, b, false);
  }
  return 0;
}

// The space key presses the button; its release clicks it.
LRESULT OnKeyDown(const Msg& m) {
  // Repeated key-downs from auto-repeat change nothing, because SetPushed ignores an unchanged
  // value.
  if (m.wParam != VK_SPACE || TypeOf(m.hwnd) == BS_GROUPBOX) return m.Default();
  m.state->spaceDown = true;
  SetPushed(m.hwnd, m.state, true);
  return 0;
}

LRESULT OnKeyUp(const Msg& m) {
  Button* b = m.state;
  if (m.wParam != VK_SPACE || !b->spaceDown) return m.Default();
  b->spaceDown = false;
  // A click needs the button still pushed at the release and no mouse press in progress; a press
  // held by the mouse is decided by the mouse release instead. After a focus loss, OnFocus has
  // already cleared spaceDown, so this key-up falls to the default.
  bool wasPushed = b->pushed;
  SetPushed(m.hwnd, b, false);
  if (wasPushed && !b->tracking) Click(m.hwnd);
  return 0;
}

LRESULT OnSetCheck(const Msg& m) {
  Button* b = m.state;
  // Only the low two bits count, and 3 is taken as checked. For example, wParam 7 gives 3, which
  // becomes BST_CHECKED.
  UINT check = static_cast<UINT>(m.wParam) & 3;
  if (check == 3) check = BST_CHECKED;
  if (check != b->check) {
    b->check = check;
    InvalidateRect(m.hwnd, nullptr, TRUE);
  }
  // A checked radio button is the one its group is reached by.
  if (IsRadio(TypeOf(m.hwnd))) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(m.hwnd, GWL_STYLE));
    // The style is written back only when the tab-stop bit actually changes.
    DWORD want = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (want != style) SetWindowLongW(m.hwnd, GWL_STYLE, static_cast<LONG>(want));
  }
  return 0;
}

LRESULT OnSetStyle(const Msg& m) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(m.hwnd, GWL_STYLE));
  // Only the type bits come from wParam, and every other style bit is kept. A nonzero lParam asks
  // for a repaint.
  SetWindowLongW(m.hwnd, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (m.wParam & BS_TYPEMASK)));
  if (m.lParam) InvalidateRect(m.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT Dispatch(const Msg& m) {
  Button* b = m.state;
  switch (m.id) {
    case WM_SETTEXT: return OnSetText(m);
    case WM_ENABLE: return OnEnable(m);
    case WM_STYLECHANGED: return Repaint(m);
    case WM_GETDLGCODE: return OnGetDlgCode(m);
    case WM_NCHITTEST: return OnNcHitTest(m);
    case WM_SETFOCUS: return OnFocus(m, true);
    case WM_KILLFOCUS: return OnFocus(m, false);
    // With CS_DBLCLKS on the class, the second click of a double click arrives as WM_LBUTTONDBLCLK
    // and counts as an ordinary press.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(m);
    case WM_MOUSEMOVE: return OnMouseMove(m);
    case WM_MOUSELEAVE: return OnMouseLeave(m);
    case WM_LBUTTONUP: return OnButtonUp(m);
    case WM_CAPTURECHANGED: return OnCaptureChanged(m);
    case WM_KEYDOWN: return OnKeyDown(m);
    case WM_KEYUP: return OnKeyUp(m);
    case BM_GETCHECK: return b->check;
    case BM_SETCHECK: return OnSetCheck(m);
    // The check value in the low bits, ORed with the BST_PUSHED and BST_FOCUS flags.
    case BM_GETSTATE: return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(m.hwnd, b, m.wParam != 0); return 0;
    case BM_SETSTYLE: return OnSetStyle(m);
    case BM_CLICK:
      // Clicks as the user would, except for disabled buttons and group boxes; no pressed look is
      // drawn.
      if (IsWindowEnabled(m.hwnd) && TypeOf(m.hwnd) != BS_GROUPBOX) Click(m.hwnd);
      return 0;
  }
  return m.Default();
}

}  // namespace

// Hands each message to RunControl together with Dispatch and Paint, the two functions that work
// on the Button state.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<Button>(hwnd, message, wParam, lParam, Dispatch, Paint);
}

}  // namespace controls
}  // namespace platform

// The X window behind a top-level window: no decorations unless it has a
// caption, a taskbar entry, title, class "lanscout", icon, XShape from the
// window's region, the move by the window manager, topmost and activation
// by the window manager's protocols, and presenting the back buffer.
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>

#include "platform/kernel/textconv.h"
#include "platform/ui/surface.h"
#include "platform/drivers/x11/x11_backend.h"

namespace platform {
namespace x11 {

// Creates the X window at the given rectangle and sets its hints and properties while it is still
// unmapped, so the window manager finds them all when SetVisible maps it; the constructor itself
// never maps the window.
X11Window::X11Window(X11Backend* b, HWND hwnd, const NativeWindowParams& p)
    : b_(b), hwnd_(hwnd), resizable_(p.resizable), topmost_(p.topmost) {
  Display* dpy = b->dpy;
  // An empty or inverted rectangle still gives a 1-pixel window, because X refuses a size of 0;
  // for example, left 10 and right 10 give a width of 1.
  width_ = std::max<int>(1, p.rect.right - p.rect.left);
  height_ = std::max<int>(1, p.rect.bottom - p.rect.top);
  XSetWindowAttributes a{};
  // With no background pixmap the server does not clear exposed areas to a colour, so nothing
  // flashes before Present paints them from the back buffer.
  a.background_pixmap = None;
  // On a resize the server keeps the old contents at the top-left until the next Present, instead
  // of discarding them.
  a.bit_gravity = NorthWestGravity;
  a.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | KeyPressMask |
                 KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                 LeaveWindowMask;
  win_ = XCreateWindow(dpy, b->root, p.rect.left, p.rect.top, width_, height_, 0, b->depth, InputOutput, b->visual,
                       CWBackPixmap | CWBitGravity | CWEventMask, &a);
  XClassHint hint;
  char name[] = "lanscout";
  hint.res_name = name;
  hint.res_class = name;
  XSetClassHint(dpy, win_, &hint);
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  XSetWMHints(dpy, win_, &wm);
  // WM_DELETE_WINDOW makes the close button arrive as a client message instead of killing the
  // connection, and _NET_WM_PING lets the window manager check that the program still answers; the
  // count of 2 passed below must match this array.
  Atom protocols[] = {b->atoms[X11Backend::kWmDeleteWindow], b->atoms[X11Backend::kNetWmPing]};
  XSetWMProtocols(dpy, win_, protocols, 2);
  // A format-32 property is read by Xlib from an array of long, so the pid is widened to long
  // first.
  long pid = getpid();
  XChangeProperty(dpy, win_, b->atoms[X11Backend::kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  // gethostname may leave a truncated name without a terminator, so the buffer starts zeroed and
  // one byte is held back.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    XTextProperty machine;
    char* list[] = {host};
    if (XStringListToTextProperty(list, 1, &machine)) {
      XSetWMClientMachine(dpy, win_, &machine);
      XFree(machine.value);
    }
  }
  Atom type = b->atoms[p.dialog ? X11Backend::kNetWmWindowTypeDialog : X11Backend::kNetWmWindowTypeNormal];
  XChangeProperty(dpy, win_, b->atoms[X11Backend::kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  if (!p.decorated) {
    // Motif hints: flags = decorations, decorations = none.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy, win_, b->atoms[X11Backend::kMotifWmHints], b->atoms[X11Backend::kMotifWmHints], 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
  }
  // The transient-for hint is set only when the owner already has an X window.
  if (p.owner && b->NativeId(*p.owner)) XSetTransientForHint(dpy, win_, b->NativeId(*p.owner));
  // Before mapping, _NET_WM_STATE is written directly; once the window is mapped, the window
  // manager owns it and changes go through a client message, as SetTopmost does.
  if (topmost_) {
    Atom above = b->atoms[X11Backend::kNetWmStateAbove];
    XChangeProperty(dpy, win_, b->atoms[X11Backend::kNetWmState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&above), 1);
  }
  SetSizeHints(width_, height_, p.rect.left, p.rect.top);
  SetTitle(p.title);
  XDefineCursor(dpy, win_, b->cursors[0]);
  // The cairo surface draws straight into the window, and its size must follow the window's, which
  // SetGeometry keeps up.
  xsurface_ = cairo_xlib_surface_create(dpy, win_, b->visual, width_, height_);
}

// The surface is destroyed before the window it draws into, and the window leaves the backend's
// window map before it is destroyed.
X11Window::~X11Window() {
  if (xsurface_) cairo_surface_destroy(xsurface_);
  b_->windows.erase(win_);
  XDestroyWindow(b_->dpy, win_);
  // The flush sends the destroy request now, since no further request may follow to push it out.
  XFlush(b_->dpy);
}

// USPosition beside PPosition asks the window manager to use the given position as if the user had
// chosen it, rather than placing the window itself.
void X11Window::SetSizeHints(int w, int h, int x, int y) {
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PPosition | USPosition | PSize;
  hints->x = x;
  hints->y = y;
  hints->width = w;
  hints->height = h;
  // A fixed-size window gets equal minimum and maximum sizes; for example, 400x300 gives min = max
  // = 400x300, which window managers treat as not resizable.
  if (!resizable_) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = w;
    hints->min_height = hints->max_height = h;
  }
  XSetWMNormalHints(b_->dpy, win_, hints);
  XFree(hints);
}

// The title is written twice: as UTF-8 in _NET_WM_NAME, and as WM_NAME converted through the
// locale in the standard text style for window managers that read only that.
void X11Window::SetTitle(const std::wstring& title) {
  std::string utf8 = WideToUtf8(title);
  XChangeProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmName], b_->atoms[X11Backend::kUtf8String], 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XTextProperty text{};
  char* list[] = {const_cast<char*>(utf8.c_str())};
  // A negative result means the conversion failed, and WM_NAME then keeps its old value; a
  // positive result only counts characters that could not be converted, and still yields a
  // property.
  if (Xutf8TextListToTextProperty(b_->dpy, list, 1, XStdICCTextStyle, &text) >= 0) {
    XSetWMName(b_->dpy, win_, &text);
    XFree(text.value);
  }
}

// The size hints change before the resize, so a fixed-size window's minimum and maximum already
// allow the new size when the request is checked.
void X11Window::SetGeometry(const RECT& r) {
  int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
  SetSizeHints(w, h, r.left, r.top);
  XMoveResizeWindow(b_->dpy, win_, r.left, r.top, w, h);
  width_ = w;
  height_ = h;
  // The Xlib surface does not learn the window's new size by itself; without this, drawing would
  // stay clipped to the old size.
  cairo_xlib_surface_set_size(xsurface_, w, h);
}

void X11Window::SetVisible(bool visible) {
  if (visible) {
    XMapRaised(b_->dpy, win_);
  } else {
    // XWithdrawWindow unmaps the window and also tells the window manager, so the window is
    // withdrawn rather than just unmapped.
    XWithdrawWindow(b_->dpy, win_, b_->screen);
  }
  // mapped_ is what SetTopmost and Activate consult to choose how to act.
  mapped_ = visible;
  XFlush(b_->dpy);
}

void X11Window::SetShape(const Region* shape) {
  // A null region removes the shape, so the whole window rectangle shows again.
  if (!shape) {
    XShapeCombineMask(b_->dpy, win_, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects;
  for (int i = 0; i < shape->RectCount(); ++i) {
    RECT r = shape->RectAt(i);
    rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                               static_cast<unsigned short>(r.right - r.left),
                               static_cast<unsigned short>(r.bottom - r.top)});
  }
  // YXBanded declares that the rectangles come sorted top to bottom, then left to right, in bands;
  // the server may reject a list that breaks the declared order.
  XShapeCombineRectangles(b_->dpy, win_, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                          YXBanded);
}

// The big icon is preferred and scaled to 16, 32 and 48 pixels. _NET_WM_ICON holds each size as
// width, height, then width*height pixels, one per long, so size 16 adds 2 + 256 longs.
void X11Window::SetIcons(HICON big, HICON small) {
  HICON source = big ? big : small;
  if (!source || !source->surface) {
    XDeleteProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmIcon]);
    return;
  }
  std::vector<long> data;
  for (int size : {16, 32, 48}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    // Scaling by size over the source dimensions fits the whole icon into the square; for example,
    // a 64x64 icon drawn at 32 is scaled by 0.5 each way.
    cairo_scale(cr, double(size) / source->width, double(size) / source->height);
    cairo_set_source_surface(cr, source->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    data.push_back(size);
    data.push_back(size);
    const unsigned char* px = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        uint32_t p = reinterpret_cast<const uint32_t*>(px + y * stride)[x];
        COLORREF c = ColorRefFromPixel(p, true);
        // The colour from ColorRefFromPixel is recombined with the pixel's own alpha byte into the
        // A, R, G, B order the property uses.
        uint32_t argb = (p & 0xFF000000u) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        // Each pixel fills a whole long, as Xlib expects for format 32 even where long is 64 bits.
        data.push_back(static_cast<long>(argb));
      }
    cairo_surface_destroy(s);
  }
  XChangeProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Window::SetTopmost(bool topmost) {
  topmost_ = topmost;
  Atom above = b_->atoms[X11Backend::kNetWmStateAbove];
  if (mapped_) {
    // Action 1 adds the above state and 0 removes it, with source indication 1 for an application
    // request.
    b_->SendToRoot(win_, b_->atoms[X11Backend::kNetWmState], topmost ? 1 : 0, static_cast<long>(above), 0, 1, 0);
  } else if (topmost) {
    // PropModeReplace leaves the above atom as the only state in the property.
    XChangeProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&above), 1);
  } else {
    XDeleteProperty(b_->dpy, win_, b_->atoms[X11Backend::kNetWmState]);
  }
}

void X11Window::Raise() { XRaiseWindow(b_->dpy, win_); }

void X11Window::Activate() {
  if (!mapped_) return;
  // With _NET_ACTIVE_WINDOW support, the window manager is asked to activate the window using the
  // backend's last event time; otherwise the window is raised and focused directly.
  if (b_->Supports(X11Backend::kNetActiveWindow)) {
    // Source 2 (a pager): asked for by the user through another program.
    b_->SendToRoot(win_, b_->atoms[X11Backend::kNetActiveWindow], 2, static_cast<long>(b_->lastTime), 0, 0, 0);
  } else {
    XRaiseWindow(b_->dpy, win_);
    XWindowAttributes a;
    // Setting focus on a window that is not viewable raises a BadMatch error, so the map state is
    // checked first.
    if (XGetWindowAttributes(b_->dpy, win_, &a) && a.map_state == IsViewable)
      XSetInputFocus(b_->dpy, win_, RevertToParent, CurrentTime);
  }
}

void X11Window::Minimize() { XIconifyWindow(b_->dpy, win_, b_->screen); }

void X11Window::Restore() {
  // Mapping again brings back an iconified window before Activate asks for focus.
  XMapRaised(b_->dpy, win_);
  Activate();
}

void X11Window::Present(cairo_surface_t* back, const Region& dirty) {
  // Only the dirty region is copied from the back buffer, and the flush sends cairo's pending
  // drawing to the server.
  CopyRegion(xsurface_, back, dirty);
  cairo_surface_flush(xsurface_);
}

// Hands the move to the window manager, which then follows the pointer itself; false tells the
// caller to move the window by other means.
bool X11Window::BeginMove(POINT screen) {
  if (!b_->Supports(X11Backend::kNetWmMoveResize)) return false;
  // The grab taken on the button press must be released, or the window manager cannot grab the
  // pointer for the move.
  XUngrabPointer(b_->dpy, CurrentTime);
  // Direction 8: move; button 1; source 1: this application.
  b_->SendToRoot(win_, b_->atoms[X11Backend::kNetWmMoveResize], screen.x, screen.y, 8, 1, 1);
  XFlush(b_->dpy);
  return true;
}

void X11Window::SetCursor(PointerShape shape) {
  // An unchanged shape is skipped, so repeated calls with the same shape send no request to the
  // server.
  if (shape == cursor_) return;
  cursor_ = shape;
  XDefineCursor(b_->dpy, win_, b_->cursors[static_cast<int>(shape)]);
}

}  // namespace x11
}  // namespace platform

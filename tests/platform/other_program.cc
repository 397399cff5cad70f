/*
 * Opens an X connection of its own to the named display and acts there as a separate client, apart
 * from the code under test. Create and Destroy make and remove windows, and SetClientList writes
 * the stacking list on the root. Each request ends with XSync, so the server has handled it before
 * the call returns. The connection opened in the constructor is used by every method and closed by
 * the destructor.
 */
#include "platform/other_program.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

namespace {

Display* D(void* p) { return static_cast<Display*>(p); }

}  // namespace

OtherProgram::OtherProgram(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}

OtherProgram::~OtherProgram() {
  if (dpy_) XCloseDisplay(D(dpy_));
}

unsigned long OtherProgram::Create(const std::string& instance, const std::string& title) {
  Display* dpy = D(dpy_);
  // The parent is the default root, so the window is top-level; it is 200 x 100 at (10, 10).
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
  // XClassHint takes non-const char pointers, so the instance name is copied into a local string
  // first.
  std::string name = instance;
  XClassHint hint;
  hint.res_name = name.data();
  hint.res_class = name.data();
  XSetClassHint(dpy, w, &hint);
  XStoreName(dpy, w, title.c_str());
  // The child is 20 x 20 at the window's origin and is mapped by XMapSubwindows.
  XCreateSimpleWindow(dpy, w, 0, 0, 20, 20, 0, 0, 0);
  XMapSubwindows(dpy, w);
  XMapWindow(dpy, w);
  XSync(dpy, False);
  return w;
}

void OtherProgram::Destroy(unsigned long window) {
  XDestroyWindow(D(dpy_), window);
  XSync(D(dpy_), False);
}

void OtherProgram::SetClientList(const std::vector<unsigned long>& bottomFirst) {
  Display* dpy = D(dpy_);
  Atom list = XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", False);
  // Format 32 property data is passed to Xlib as an array of long, so the IDs are widened into
  // one.
  std::vector<long> items(bottomFirst.begin(), bottomFirst.end());
  XChangeProperty(dpy, DefaultRootWindow(dpy), list, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
  XSync(dpy, False);
}

}  // namespace testsupport

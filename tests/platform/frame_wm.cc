// A minimal reparenting window manager for the x11 tests:
//   frame_wm X Y
// It passes configure requests through, puts each window that asks to be
// mapped into a frame of its own at (0, 0), maps both, and a moment later
// moves the frame to (X, Y) without telling the window (no synthetic
// ConfigureNotify) - a window manager's frame may move at any time, and
// the client hears of it late or not at all. Prints "ready" once it
// manages the screen and "moved" after each move.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: frame_wm X Y\n");
    return 2;
  }
  int targetX = std::atoi(argv[1]), targetY = std::atoi(argv[2]);
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == ConfigureRequest) {
      const XConfigureRequestEvent& r = ev.xconfigurerequest;
      XWindowChanges changes{};
      changes.x = r.x;
      changes.y = r.y;
      changes.width = r.width;
      changes.height = r.height;
      changes.border_width = r.border_width;
      changes.sibling = r.above;
      changes.stack_mode = r.detail;
      XConfigureWindow(dpy, r.window, static_cast<unsigned>(r.value_mask), &changes);
    } else if (ev.type == MapRequest) {
      Window client = ev.xmaprequest.window;
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy, client, &a)) continue;
      Window frame = XCreateSimpleWindow(dpy, root, 0, 0, static_cast<unsigned>(a.width),
                                         static_cast<unsigned>(a.height), 0, 0, 0);
      XReparentWindow(dpy, client, frame, 0, 0);
      XMapWindow(dpy, client);
      XMapWindow(dpy, frame);
      XSync(dpy, False);
      usleep(300000);
      XMoveWindow(dpy, frame, targetX, targetY);
      XSync(dpy, False);
      std::printf("moved\n");
      std::fflush(stdout);
    }
  }
}

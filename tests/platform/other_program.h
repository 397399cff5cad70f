// Another program on an X display, on a connection of its own, for the
// tests of the x11 driver: it makes and destroys top-level windows and
// plays the window manager's client list. Brings in no Xlib header, so
// that a test can include it next to the window layer's.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class OtherProgram {
 public:
  explicit OtherProgram(const std::string& display);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  bool ok() const { return dpy_ != nullptr; }

  // A mapped top-level window with WM_CLASS `instance` and a title, and
  // one child.
  unsigned long Create(const std::string& instance, const std::string& title);
  // Gone by the time this returns: the server has handled the request.
  void Destroy(unsigned long window);
  // The root's _NET_CLIENT_LIST_STACKING, bottom first, as a window manager
  // keeps it; one that has not yet heard of a window's end still lists it.
  void SetClientList(const std::vector<unsigned long>& bottomFirst);

 private:
  void* dpy_;
};

}  // namespace testsupport

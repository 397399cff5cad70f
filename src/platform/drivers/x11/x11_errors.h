// Inside the x11 driver: what becomes of X errors. The display reports an
// error some time after the request that caused it; the handler installed
// here writes each kind (request and error code) once to stderr and the
// program goes on, and a lost connection ends the program with one line.
//
// Some requests may fail without anything being wrong: a window of another
// program can vanish between being listed and being looked at. An
// ExpectedErrors scope around such requests takes the errors of the kind
// it names that they cause, silently, and tells the caller (Caught), which
// then treats the window as gone. Every other error is still reported.
#pragma once

#include <X11/Xlib.h>

namespace platform {
namespace x11 {

// Sets the error and the connection-lost handlers (process-wide in Xlib).
void InstallErrorHandlers();

class ExpectedErrors {
 public:
  // From here on, errors of `code` that requests on `dpy` cause are taken
  // by this scope; when `expected` is false the scope takes nothing and the
  // errors are reported as anywhere else.
  ExpectedErrors(Display* dpy, bool expected, int code = BadWindow);
  // Waits for the answers to the scope's requests not yet waited for (so
  // that no error of them arrives after it), then ends it.
  ~ExpectedErrors();
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;

  // Waits for the answers to the requests made so far and tells whether
  // one of them failed with the expected code.
  bool Caught();

  // For the error handler: true when an open scope takes the error.
  static bool Take(Display* dpy, const XErrorEvent& e);

 private:
  Display* dpy_;
  unsigned long firstSerial_;
  int code_;
  bool expected_;
  bool caught_ = false;
  unsigned long syncedUpTo_ = 0;  // the first request not yet waited for
  ExpectedErrors* outer_ = nullptr;
};

}  // namespace x11
}  // namespace platform

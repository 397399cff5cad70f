// The x11 driver's error handlers and the scopes of expected errors.
#include "platform/drivers/x11/x11_errors.h"

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "platform/ui/backend.h"

namespace platform {
namespace x11 {

namespace {

// The innermost open scope; scopes are opened and closed on the UI thread,
// which makes every request to the display.
ExpectedErrors* g_innermost = nullptr;

// The name of a request of the core protocol, else its numbers.
std::string RequestName(Display* dpy, const XErrorEvent& e) {
  char name[128] = {};
  std::string code = std::to_string(e.request_code);
  if (e.request_code < 128) XGetErrorDatabaseText(dpy, "XRequest", code.c_str(), "", name, sizeof name);
  if (name[0]) return name;
  return "request " + code + "." + std::to_string(e.minor_code);
}

// An X error nobody expected is written to stderr once per kind (request
// and error code): one line says what went wrong without flooding the
// terminal when it happens on every look. The program goes on.
int ReportError(Display* dpy, XErrorEvent* e) {
  if (ExpectedErrors::Take(dpy, *e)) return 0;
  static auto* seen = new std::set<std::pair<int, int>>();
  if (!seen->insert({e->request_code * 256 + e->minor_code, e->error_code}).second) return 0;
  char text[128] = {};
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  std::fprintf(stderr, "%s: X error: %s in %s (resource 0x%lx)\n", ProgramName().c_str(), text,
               RequestName(dpy, *e).c_str(), e->resourceid);
  std::fflush(stderr);
  return 0;
}

// The display connection is gone (the X server ended or the connection
// broke): nothing can be shown any more, so the program ends with one line
// rather than waiting on a dead connection. It ends at once, without the
// exit handlers, which could touch the connection again.
int ConnectionLost(Display* dpy) {
  std::fprintf(stderr, "%s: lost the connection to the display \"%s\"\n", ProgramName().c_str(),
               DisplayString(dpy));
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace

void InstallErrorHandlers() {
  XSetErrorHandler(ReportError);
  XSetIOErrorHandler(ConnectionLost);
}

ExpectedErrors::ExpectedErrors(Display* dpy, bool expected, int code)
    : dpy_(dpy), firstSerial_(NextRequest(dpy)), code_(code), expected_(expected) {
  if (!expected_) return;
  outer_ = g_innermost;
  g_innermost = this;
}

ExpectedErrors::~ExpectedErrors() {
  if (!expected_) return;
  if (NextRequest(dpy_) != syncedUpTo_) XSync(dpy_, False);
  g_innermost = outer_;
}

bool ExpectedErrors::Caught() {
  if (!expected_) return false;
  XSync(dpy_, False);
  syncedUpTo_ = NextRequest(dpy_);
  return caught_;
}

bool ExpectedErrors::Take(Display* dpy, const XErrorEvent& e) {
  // The innermost scope that was open when the request was made: a request
  // of an outer scope whose error arrives late has a serial below the
  // inner scope's first one.
  for (ExpectedErrors* s = g_innermost; s; s = s->outer_) {
    if (s->dpy_ != dpy || e.serial < s->firstSerial_) continue;
    if (e.error_code != s->code_) return false;
    s->caught_ = true;
    return true;
  }
  return false;
}

}  // namespace x11
}  // namespace platform

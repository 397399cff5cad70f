// The message loop: posted messages, sent messages from other threads, the
// display's events, the repaint, timers, hover, and the wait for the next of
// them. Also SendMessage, PostMessage and the modal run.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/app.h"
#include "platform/ui/backend.h"
#include "platform/ui/desktop_windows.h"
#include "platform/kernel/msgbox.h"
#include "platform/ui/wnd.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/paint.h"
#include "platform/ui/input.h"
#include "platform/ui/loop.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/objects.h"
#include "platform/ui/window_registry.h"

namespace platform {

// Shown by MessageBoxHook, which InstallWindowLayer registers as the message box backend.
bool ShowMessageBoxWindow(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace {

// One nonblocking eventfd per process, made on the first call: Wake adds to its counter from any
// thread, and WaitForWork polls it so a post or send from another thread ends the wait.
int WakeFd() {
  static int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

// Empties the eventfd counter so the next poll does not return at once for a wake that has already
// been served; the nonblocking read fails when the counter is zero, which ends the loop.
void DrainWake() {
  uint64_t v;
  while (read(WakeFd(), &v, sizeof v) > 0) {
  }
}

// Lives on the sending thread's stack in SendMessageW; the UI thread writes result and done under
// ui.queueLock, and the sender must not return before done is set.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
};

std::deque<SentMessage*>& SentQueue() {
  static auto* q = new std::deque<SentMessage*>();
  return *q;
}
std::condition_variable& SentDone() {
  static auto* cv = new std::condition_variable();
  return *cv;
}

// Takes one entry at a time and drops the lock while the procedure runs, so the procedure or other
// threads may queue more. A handle that no longer names a window answers 0. notify_all wakes every
// waiting sender, and each one checks its own done flag.
void ProcessSentMessages() {
  UiState& ui = Ui();
  for (;;) {
    SentMessage* m;
    {
      std::lock_guard<std::mutex> lock(ui.queueLock);
      if (SentQueue().empty()) return;
      m = SentQueue().front();
      SentQueue().pop_front();
    }
    LRESULT r = 0;
    if (WindowImpl* w = W(m->hwnd)) r = CallProc(w, m->message, m->wParam, m->lParam);
    {
      std::lock_guard<std::mutex> lock(ui.queueLock);
      m->result = r;
      m->done = true;
    }
    SentDone().notify_all();
  }
}

// The earliest among the timers already due, with ties going to the first in the list: with now
// 120 and timers due at 100 and 90, the one at 90 is chosen.
Timer* DueTimer(uint64_t now) {
  Timer* best = nullptr;
  for (Timer& t : Ui().timers)
    if (t.due <= now && (!best || t.due < best->due)) best = &t;
  return best;
}

// UINT64_MAX when no hover report and no timer is pending.
uint64_t NextDue() {
  uint64_t next = NextHoverDue();
  for (const Timer& t : Ui().timers) next = std::min(next, t.due);
  return next;
}

// Returns without polling when the backend still has events or its Idle took care of the wait.
// Otherwise it polls the wake fd, the backend's fd and the registry's fds, plus the entries added
// by the loop source, which alone are handed to its Dispatch.
void WaitForWork(int64_t timeoutMs) {
  UiState& ui = Ui();
  Backend* b = CurrentBackend();
  if (b) {
    b->Flush();
    if (b->Pending() || b->Idle(timeoutMs)) return;
  }
  std::vector<int> fds{WakeFd()};
  if (b && b->EventFd() >= 0) fds.push_back(b->EventFd());
  RegistryPollFds(fds);
  std::vector<pollfd> pfds;
  for (int fd : fds) pfds.push_back(pollfd{fd, POLLIN, 0});
  // A negative timeoutMs becomes -1, meaning poll waits with no limit; larger values are capped at
  // INT_MAX.
  int timeout = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, INT_MAX));
  LoopSource* source = CurrentLoopSource();
  size_t own = pfds.size();
  if (source) {
    int limit = source->Prepare(pfds);
    // The source can only shorten the wait: timeout -1 with limit 50 gives 50, while timeout 20
    // with limit 50 stays 20.
    if (limit >= 0 && (timeout < 0 || limit < timeout)) timeout = limit;
  }
  // A headless run whose loop waits with nothing that could wake it is a
  // test that forgot a step: it ends instead of hanging.
  bool guarded = b && b->IsHeadless() && timeout < 0;
  if (guarded) {
    // The limit is in milliseconds and is at least 1, so a value that is not a number also gives
    // 1; without the variable it is 60000.
    const char* limit = std::getenv("LANSCOUT_HEADLESS_IDLE_LIMIT_MS");
    timeout = limit ? std::max(1, std::atoi(limit)) : 60000;
  }
  ++ui.waits;
  int rc = poll(pfds.data(), pfds.size(), timeout);
  ++ui.wakeups;
  if (source) source->Dispatch(pfds.data() + own, pfds.size() - own);
  // Only a poll that timed out ends the process; any woken fd lets the loop go on.
  if (rc == 0 && guarded) {
    std::fputs("headless: the message loop waits with nothing to wake it; ending\n", stderr);
    std::fflush(stderr);
    std::_Exit(3);
  }
  DrainWake();
}

// One step of the loop: the next message, or false when there is none and
// `wait` is false.
bool NextMessage(MSG* out, bool remove, bool wait, UINT filterMin, UINT filterMax) {
  UiState& ui = Ui();
  NoteUiThread();
  // A filter of 0 and 0 accepts every message.
  auto inRange = [&](UINT m) { return (filterMin == 0 && filterMax == 0) || (m >= filterMin && m <= filterMax); };
  for (;;) {
    FreeGraveyard();
    ProcessSentMessages();
    RegistryService();
    // The display's events are read only when the queue is empty, so messages that are already
    // posted are delivered first.
    if (PostedCount() == 0)
      if (Backend* b = CurrentBackend()) b->DispatchEvents();
    {
      std::lock_guard<std::mutex> lock(ui.queueLock);
      // Messages outside the filter are skipped and stay queued in their order.
      for (auto it = ui.posted.begin(); it != ui.posted.end(); ++it) {
        if (!inRange(it->message)) continue;
        *out = *it;
        if (remove) ui.posted.erase(it);
        return true;
      }
      // The quit flag is checked whatever the filter, and only after no posted message matched it.
      if (ui.quitPosted) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(ui.quitCode), 0, static_cast<DWORD>(Now()), {}};
        if (remove) ui.quitPosted = false;
        return true;
      }
    }
    // Painting comes before timers and hover; the loop then starts again, because painting may
    // post or send messages.
    if (AnyPaintPending()) {
      PaintAll();
      continue;
    }
    PresentPending();
    uint64_t now = Now();
    FireHover(now);
    {
      std::lock_guard<std::mutex> lock(ui.queueLock);
      // A hover report may have posted messages, and those go before timers.
      if (!ui.posted.empty()) continue;
    }
    if (inRange(WM_TIMER)) {
      if (Timer* t = DueTimer(now)) {
        *out = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), static_cast<DWORD>(now), ui.cursor};
        // The next due time is counted from now, not from the old due time: with elapse 100, due
        // 1000 and a fetch at 1030, the next is 1130. A peek that does not remove leaves the timer
        // due.
        if (remove) t->due = now + t->elapse;
        return true;
      }
    }
    if (!wait) return false;
    OnIdleCleanup();
    uint64_t next = NextDue();
    // A due time that has already passed gives 0, so the wait only checks and returns.
    int64_t timeout = next == UINT64_MAX ? -1 : static_cast<int64_t>(next > now ? next - now : 0);
    WaitForWork(timeout);
  }
}

// Each message is first offered to PreTranslateMessage of its window and then of its ancestors,
// stopping at a top-level window or at a handle that is no window. The first one that takes it
// swallows the message.
int MessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    bool taken = false;
    for (HWND h = msg.hwnd; h && !taken; h = GetParent(h)) {
      CWnd* wnd = CWnd::FromHandlePermanent(h);
      if (wnd && wnd->PreTranslateMessage(&msg)) taken = true;
      if (!W(h) || !W(h)->parent) break;
    }
    if (taken) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

bool MessageBoxHook(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ShowMessageBoxWindow(owner, text, caption, type);
}

void PostQuit(int code) { PostQuitMessage(code); }

}  // namespace

void InstallWindowLayer() {
  SetMessageBoxBackend(&MessageBoxHook);
  SetMessageLoopHook(&MessageLoop);
  SetQuitHook(&PostQuit);
}

// Timer due times and message times all come from this clock, so they stay comparable.
uint64_t Now() {
  if (Backend* b = CurrentBackend()) return b->NowMs();
  return MonotonicClockMs();
}

uint64_t MonotonicClockMs() {
  using namespace std::chrono;
  // Fixed on the first call, so that call returns 0.
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void Wake() {
  uint64_t one = 1;
  ssize_t n = write(WakeFd(), &one, sizeof one);
  (void)n;
}

// The time stamp is taken only on the UI thread and is 0 otherwise. With coalesceMove the new
// message replaces only the last queued one, and only when hwnd and message both match, so any
// other message in between keeps both. Only other threads need Wake, since the UI thread sees the
// queue on its next turn.
void PostImpl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool coalesceMove) {
  UiState& ui = Ui();
  bool ui_thread = OnUiThread();
  MSG m{hwnd, message, wParam, lParam, static_cast<DWORD>(ui_thread ? Now() : 0), ui.cursor};
  {
    std::lock_guard<std::mutex> lock(ui.queueLock);
    if (coalesceMove && !ui.posted.empty() && ui.posted.back().hwnd == hwnd && ui.posted.back().message == message) {
      ui.posted.back() = m;
    } else {
      ui.posted.push_back(m);
    }
  }
  if (!ui_thread) Wake();
}

size_t PostedCount() {
  UiState& ui = Ui();
  std::lock_guard<std::mutex> lock(ui.queueLock);
  return ui.posted.size();
}

void RemoveTimersOf(HWND hwnd) {
  auto& timers = Ui().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

// Count keeps ui.modalRuns raised for the whole run, early return included. When WM_QUIT ends the
// run, it is posted again with the same code.
bool RunModal(const std::function<bool()>& done, const std::function<bool(MSG*)>& pretranslate) {
  UiState& ui = Ui();
  struct Count {
    int& runs;
    explicit Count(int& r) : runs(r) { ++runs; }
    ~Count() { --runs; }
  } count(ui.modalRuns);
  while (!done()) {
    MSG msg;
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (pretranslate && pretranslate(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

TempLevel CurrentTempLevel() {
  const UiState& ui = Ui();
  return TempLevel{ui.dispatchDepth, ui.modalRuns};
}

// Moves level down to the current one when the current level is shallower (lower depth, or the
// same depth with fewer modal runs), and never raises it.
void HoldAtCurrentLevel(TempLevel& level) {
  TempLevel now = CurrentTempLevel();
  if (now.depth < level.depth || (now.depth == level.depth && now.modalRuns < level.modalRuns)) level = now;
}

// With idle {2,1}, level {3,0} is releasable, and so are {2,1} and {2,2}, while {2,0} and {1,5}
// are not.
bool Releasable(const TempLevel& level, const TempLevel& idle) {
  // Handed out by a procedure that has returned, or at this very level
  // (by code of the idle loop itself, or after the runs inside it ended).
  return level.depth > idle.depth || (level.depth == idle.depth && level.modalRuns >= idle.modalRuns);
}

void OnIdleCleanup() {
  FreeTemporaryObjects(CurrentTempLevel());
  FreeGraveyard();
}

int64_t NextWaitTimeoutMs() {
  uint64_t next = NextDue();
  if (next == UINT64_MAX) return -1;
  uint64_t now = Now();
  return next > now ? static_cast<int64_t>(next - now) : 0;
}

}  // namespace platform

using namespace platform;

namespace {
// The layer hooks itself into the application object and the message box
// as soon as it is linked into a program.
const bool g_installed = (InstallWindowLayer(), true);
}  // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!OnUiThread()) {
    // From another thread: the UI thread runs it at its next turn.
    UiState& ui = Ui();
    // The lock is released before Wake and taken again to wait, because the UI thread needs
    // queueLock to take the message and to set done.
    SentMessage m{hwnd, message, wParam, lParam};
    std::unique_lock<std::mutex> lock(ui.queueLock);
    SentQueue().push_back(&m);
    lock.unlock();
    Wake();
    lock.lock();
    SentDone().wait(lock, [&] { return m.done; });
    return m.result;
  }
  // On the UI thread the procedure runs at once, with no queue. Remote external windows go through
  // the registry, and other external windows understand only WM_CLOSE.
  if (WindowImpl* w = W(hwnd)) return CallProc(w, message, wParam, lParam);
  if (ExternalWindow* e = External(hwnd)) {
    if (e->kind == ExternalWindow::kRemote) return RegistrySend(e, message, wParam, lParam, true, nullptr);
    if (message == WM_CLOSE)
      if (DesktopWindows* d = CurrentDesktopWindows()) d->CloseForeign(e->xid);
    return 0;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // From another thread the message is queued with no check of the handle.
  if (!OnUiThread()) {
    PostImpl(hwnd, message, wParam, lParam);
    return TRUE;
  }
  if (!hwnd || W(hwnd)) {
    PostImpl(hwnd, message, wParam, lParam);
    return TRUE;
  }
  if (ExternalWindow* e = External(hwnd)) {
    if (e->kind == ExternalWindow::kRemote) {
      bool delivered = false;
      RegistrySend(e, message, wParam, lParam, false, &delivered);
      return delivered ? TRUE : FALSE;
    }
    if (message == WM_CLOSE)
      if (DesktopWindows* d = CurrentDesktopWindows()) return d->CloseForeign(e->xid) ? TRUE : FALSE;
    return FALSE;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

BOOL PostThreadMessageW(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  PostImpl(nullptr, message, wParam, lParam);
  return TRUE;
}

// Quit is a flag, not a queue entry, so a second call only replaces the code.
void PostQuitMessage(int exitCode) {
  UiState& ui = Ui();
  {
    std::lock_guard<std::mutex> lock(ui.queueLock);
    ui.quitPosted = true;
    ui.quitCode = exitCode;
  }
  if (!OnUiThread()) Wake();
}

// The window argument is ignored; FALSE only for WM_QUIT.
BOOL GetMessageW(LPMSG msg, HWND, UINT filterMin, UINT filterMax) {
  if (!msg) return FALSE;
  NextMessage(msg, true, true, filterMin, filterMax);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Only the PM_REMOVE bit of removeFlags is read.
BOOL PeekMessageW(LPMSG msg, HWND, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  return NextMessage(msg, (removeFlags & PM_REMOVE) != 0, false, filterMin, filterMax) ? TRUE : FALSE;
}

// A ready message makes it return at once and leaves the message in place. A peek may still paint
// or fire hover before it waits.
BOOL WaitMessage() {
  MSG m;
  if (NextMessage(&m, false, false, 0, 0)) return TRUE;
  int64_t t = NextWaitTimeoutMs();
  WaitForWork(t);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  UiState& ui = Ui();
  // Only a key down that matches the last recorded key with a character is translated. Clearing
  // lastKeyChar makes translating the same message twice add one character only.
  if (msg->wParam != ui.lastKeyVk || !ui.lastKeyChar) return FALSE;
  // Next in line, before input that is already queued.
  MSG ch{msg->hwnd, msg->message == WM_KEYDOWN ? static_cast<UINT>(WM_CHAR) : static_cast<UINT>(WM_SYSCHAR),
         static_cast<WPARAM>(ui.lastKeyChar), msg->lParam, msg->time, msg->pt};
  {
    std::lock_guard<std::mutex> lock(ui.queueLock);
    ui.posted.push_front(ch);
  }
  ui.lastKeyChar = 0;
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  UiState& ui = Ui();
  ui.messageTime = msg->time;
  // x and y are cut to 16 bits each, with x in the low word, so negative coordinates keep their
  // two's-complement form.
  ui.messagePos = MAKELONG(static_cast<WORD>(msg->pt.x), static_cast<WORD>(msg->pt.y));
  // A timer with a callback calls it directly, and no window procedure sees the message.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  WindowImpl* w = W(msg->hwnd);
  if (!w) return 0;
  if (msg->message == WM_PAINT) {
    // A WM_PAINT posted by the program: the repaint runs as it would.
    PaintTopLevel(TopOf(w));
    return 0;
  }
  return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return Ui().messageTime; }
DWORD GetMessagePos() { return Ui().messagePos; }
DWORD GetTickCount() { return static_cast<DWORD>(Now()); }
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
BOOL InSendMessage() { return Ui().sendDepth > 0 ? TRUE : FALSE; }

// elapse is clamped to 10..0x7FFFFFFF, so 0 becomes 10. A thread timer (null hwnd) whose id is
// unknown gets a fresh id from the counter, and a known id reuses its entry. A window timer
// returns its id, or 1 when the id is 0. Setting an existing timer again restarts it from now.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  UiState& ui = Ui();
  if (hwnd && !W(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  NoteUiThread();
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  if (!hwnd) {
    bool known = false;
    for (const Timer& t : ui.timers) known = known || (!t.hwnd && t.id == id);
    if (!known) id = ++ui.nextThreadTimerId;
  }
  uint64_t due = Now() + elapse;
  for (Timer& t : ui.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  ui.timers.push_back(Timer{hwnd, id, elapse, proc, due});
  return hwnd ? (id ? id : 1) : id;
}

// SetTimer keeps each hwnd and id pair to one entry, so removing the first match removes the
// timer; FALSE when there is none.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = Ui().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

// Kernel services: last-error value, named mutexes, handles, sleeping.
#pragma once

#include <string>

#include "platform/kernel/types.h"

// Creates or opens the named mutex of this user's session. The first creator
// owns it for as long as its handle is open; a later creator gets a handle
// that owns nothing and GetLastError() == ERROR_ALREADY_EXISTS. On Linux the
// mutex is an exclusive flock() on a lock file in $XDG_RUNTIME_DIR when that
// is a folder of the user's own, else in a folder of the user's own in the
// temp folder ("$TMPDIR/lanscout-<uid>", made 0700). So it is released by
// the system when the owner exits, also when it crashes. The lock file is
// opened without following links and must be a regular file of the user's
// own; a folder or file in the way (a link, another user's) is refused.
// `initialOwner` must be TRUE: the program only uses the mutex as a
// single-instance marker. Returns nullptr when the lock file can not be
// opened safely; platform::MutexProblem() then says why.
HANDLE CreateMutexW(void* securityAttributes, BOOL initialOwner, LPCWSTR name);

namespace platform {
// Why the last CreateMutexW of this thread returned nullptr, as one line
// that names the path ("" after a success).
std::string MutexProblem();
}  // namespace platform

// Closes a handle returned by CreateMutexW; an owned mutex becomes free.
BOOL CloseHandle(HANDLE handle);

void Sleep(DWORD milliseconds);

// Sets the last error from a C library errno value.
void SetLastErrorFromErrno(int err);

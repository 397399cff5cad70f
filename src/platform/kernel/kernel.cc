#include "platform/kernel/kernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/kernel/textconv.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
thread_local std::string t_mutexProblem;

// A lock file that could not be opened safely: why, as one line.
struct LockProblem {
  std::string text;
  int err = 0;  // errno behind it, 0 when a check refused it
};

std::string Reason(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// An open folder for lock files: the per-user runtime folder when it is a
// folder of this user's own; else a folder of the user's own in the temp
// folder, made 0700 on first use. A link in its place, a folder of another
// user, or anything but a folder is refused, never followed or taken over.
bool OpenLockFolder(std::string& dir, int& fd, LockProblem& problem) {
  const uid_t me = geteuid();
  struct stat st;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    fd = open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == me) {
      dir = runtime;
      return true;
    }
    if (fd >= 0) close(fd);
  }
  const char* tmp = std::getenv("TMPDIR");
  dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/lanscout-" + std::to_string(me);
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = {Reason(dir, errno), errno};
    return false;
  }
  fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    bool notFolder = err == ELOOP || err == ENOTDIR;
    problem = {notFolder ? dir + " is not a folder (a symbolic link or a file is in its place)" : Reason(dir, err),
               err};
    return false;
  }
  if (fstat(fd, &st) != 0 || st.st_uid != me) {
    problem = {dir + " belongs to another user", EACCES};
    close(fd);
    return false;
  }
  // Ours, but open to others: close it before anything is made in it.
  if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
    problem = {Reason(dir, errno), errno};
    close(fd);
    return false;
  }
  return true;
}

// Opens (creating it when missing) the lock file `name` in the lock folder.
// Never follows a link; only a regular file of this user's own is taken.
int OpenLockFile(const std::string& name, LockProblem& problem) {
  std::string dir;
  int dirFd = -1;
  if (!OpenLockFolder(dir, dirFd, problem)) return -1;
  std::string safe;
  for (unsigned char c : name) safe += (c == '/' || c < 0x20) ? '_' : static_cast<char>(c);
  const std::string file = "lanscout-" + safe + ".lock";
  const std::string path = dir + "/" + file;
  int fd = openat(dirFd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  int err = errno;
  close(dirFd);
  if (fd < 0) {
    problem = {err == ELOOP ? path + " is a symbolic link" : Reason(path, err), err};
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    problem = {path + " is not a regular file of this user's own", EACCES};
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

struct KernelObject {
  int fd;
};

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

void SetLastErrorFromErrno(int err) {
  switch (err) {
    case 0: SetLastError(ERROR_SUCCESS); break;
    case EEXIST: SetLastError(ERROR_ALREADY_EXISTS); break;
    case ENOENT:
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EROFS: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENOMEM: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    case ENOSPC:
    case EIO: SetLastError(ERROR_WRITE_FAULT); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); break;
  }
}

HANDLE CreateMutexW(void*, BOOL, LPCWSTR name) {
  t_mutexProblem.clear();
  LockProblem problem;
  int fd = OpenLockFile(name ? WideToAnsi(name) : std::string("anonymous"), problem);
  if (fd < 0) {
    t_mutexProblem = "cannot take the single-instance lock: " + problem.text;
    SetLastErrorFromErrno(problem.err);
    return nullptr;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno != EWOULDBLOCK) {
      t_mutexProblem = "cannot take the single-instance lock: " + std::string(std::strerror(errno));
      SetLastErrorFromErrno(errno);
      close(fd);
      return nullptr;
    }
    // Someone holds it: hand out a handle that owns nothing.
    close(fd);
    SetLastError(ERROR_ALREADY_EXISTS);
    return new KernelObject{-1};
  }
  SetLastError(ERROR_SUCCESS);
  return new KernelObject{fd};
}

std::string platform::MutexProblem() { return t_mutexProblem; }

BOOL CloseHandle(HANDLE handle) {
  if (!handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (handle->fd >= 0) close(handle->fd);  // closing drops the flock
  delete handle;
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

/*
 * Starts other programs without waiting for them. ShellExecuteW hands a file, folder, UNC path or
 * URL to xdg-open, and WinExec runs an argument list, quiet when asked and in a session of its
 * own. Both go through SpawnReaped, which gives the child /dev/null as input, closes every
 * descriptor above 2, resets signals, and leaves a detached thread to reap it.
 */
#include "platform/kernel/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/kernel/kernel.h"
#include "platform/kernel/textconv.h"

extern char** environ;

namespace {

struct SpawnOptions {
  bool quiet = false;    // output to /dev/null
  bool session = false;  // a session of its own: no controlling terminal
  std::string directory; // working folder, or ours
};

// Starts argv with posix_spawnp and reaps it from a detached thread.
// Returns the child's pid, or -1 with errno set.
pid_t SpawnReaped(const std::vector<std::string>& argv, const SpawnOptions& options) {
  if (argv.empty() || argv[0].empty()) {
    errno = EINVAL;
    return -1;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null, so the child never reads from this program's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard error is duplicated from the already redirected standard output, so both go to
    // /dev/null.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // Sockets and files of ours must not live on in a browser or file
  // manager (a bound discovery port would keep the next start from binding).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The child starts with no blocked signals and every handler at its default, whatever mask or
  // ignored signals this process has.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.session) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  // The exit status is discarded; without this wait the finished child would remain a zombie until
  // the program ends.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Percent-encodes the UTF-8 bytes of `text`, keeping unreserved characters
// and those of `keep`.
std::string PercentEncode(const std::string& text, const char* keep) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // The nonzero test matters because strchr finds the terminator when searching for 0, which
    // would let a NUL byte through unencoded.
    if (IsUnreserved(c) || (c && std::strchr(keep, c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // For example, a space (0x20) becomes %20, and é (UTF-8 C3 A9) becomes %C3%A9.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// "scheme:" at the start: letters first, then letters, digits, "+", "-", ".".
bool HasScheme(const std::wstring& text) {
  size_t colon = text.find(L':');
  // For example, C:\x has its colon at index 1 and is treated as a path.
  if (colon == std::wstring::npos || colon < 2) return false;  // "C:" is a drive, not a scheme
  for (size_t i = 0; i < colon; ++i) {
    wchar_t c = text[i];
    bool alpha = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    bool other = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
    // The first character must be a letter, while digits, "+", "-" and "." are allowed only after
    // it.
    if (!alpha && !(i > 0 && other)) return false;
  }
  // Only a scheme followed by :// counts, so mailto:x is passed on as a path.
  return text.compare(colon, 3, L"://") == 0;
}

}  // namespace

std::string ShellOpenArgument(const std::wstring& file) {
  if (file.size() >= 2 && file[0] == L'\\' && file[1] == L'\\') {
    std::wstring rest = file.substr(2);
    size_t slash = rest.find(L'\\');
    std::wstring host = rest.substr(0, slash);
    std::wstring path = slash == std::wstring::npos ? L"" : rest.substr(slash + 1);
    for (wchar_t& c : path)
      if (c == L'\\') c = L'/';
    return "smb://" + PercentEncode(WideToUtf8(host), "!$&'()*+,;=:[]") + "/" +
           PercentEncode(WideToUtf8(path), "!$&'()*+,;=:@/");
  }
  if (HasScheme(file)) return WideToUtf8(file);
  std::string path = WideToAnsi(file);
  // A leading dash gets ./ in front, so xdg-open does not read the name as an option.
  if (!path.empty() && path[0] == '-') path = "./" + path;
  return path;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR directory, INT) {
  // Only the open verb (or none) with a nonempty file is handled; anything else gives
  // SE_ERR_NOASSOC.
  if ((verb && std::wstring(verb) != L"open") || !file || !*file)
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_NOASSOC));
  SpawnOptions options;
  if (directory && *directory) options.directory = WideToAnsi(directory);
  // Only a failure to start xdg-open is reported here, because its own later failure is never seen
  // when the child is not waited for.
  if (SpawnReaped({"xdg-open", ShellOpenArgument(file)}, options) < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_FNF));
  }
  // Any value above 32 means success to ShellExecute callers.
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
}

UINT WinExec(const std::vector<std::string>& argv, UINT show) {
  if (argv.empty() || argv[0].empty()) return ERROR_FILE_NOT_FOUND;
  SpawnOptions options;
  // A show value of 0 sends the child's output to /dev/null.
  options.quiet = show == 0;
  options.session = true;
  if (SpawnReaped(argv, options) < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return ERROR_FILE_NOT_FOUND;
  }
  // Values above 31 mean success to WinExec callers.
  return 33;
}

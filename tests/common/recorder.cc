/*
 * Stands in recorded scripts for named programs: a temporary folder gets a bin folder of links to
 * record-command, put first in PATH, and a records folder named by LANSCOUT_RECORD_DIR. Starts
 * reads each record, named program.pid, with its zero-separated arguments and a companion .how
 * file, and WaitForStarts polls it. Both variables are set in the constructor and undone in the
 * destructor.
 */
#include "common/recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

namespace testsupport {

CommandRecorder::CommandRecorder(const std::vector<std::string>& programs) {
  bin_ = dir_.path() + "/bin";
  records_ = dir_.path() + "/records";
  mkdir(bin_.c_str(), 0755);
  mkdir(records_.c_str(), 0755);
  const std::string script = std::string(LANSCOUT_TESTS_DIR) + "/common/record-command";
  for (const std::string& p : programs) {
    // Without its link a program would run for real instead of being recorded.
    if (symlink(script.c_str(), (bin_ + "/" + p).c_str()) != 0) {
      std::fprintf(stderr, "CommandRecorder: cannot link %s/%s: %s\n", bin_.c_str(), p.c_str(), std::strerror(errno));
      std::abort();
    }
  }
  const char* old = std::getenv("PATH");
  // With PATH unset, /usr/bin:/bin follows the links, so programs not recorded are still found.
  std::string path = bin_ + ":" + (old ? old : "/usr/bin:/bin");
  path_ = new ScopedEnv("PATH", path.c_str());
  recordVar_ = new ScopedEnv("LANSCOUT_RECORD_DIR", records_.c_str());
}

CommandRecorder::~CommandRecorder() {
  // Undone in the reverse order of setting, so PATH is restored last.
  delete recordVar_;
  delete path_;
}

std::vector<RecordedStart> CommandRecorder::Starts() const {
  std::vector<RecordedStart> out;
  std::error_code ec;
  // A missing records folder gives no starts instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(records_, ec)) {
    std::string name = entry.path().filename().string();
    size_t dot = name.rfind('.');
    // Keeps "ip.1234" but skips "ip.1234.how", whose text after the last dot is not all digits.
    if (dot == std::string::npos || name.find_first_not_of("0123456789", dot + 1) != std::string::npos) continue;
    RecordedStart s;
    s.program = name.substr(0, dot);
    s.pid = std::stoi(name.substr(dot + 1));
    std::string args = ReadFile(entry.path().string());
    // Text after the last zero byte is not taken as an argument.
    for (size_t start = 0, end; (end = args.find('\0', start)) != std::string::npos; start = end + 1)
      s.args.push_back(args.substr(start, end - start));
    std::istringstream how(ReadFile(entry.path().string() + ".how"));
    std::getline(how, s.stdinTarget);
    std::getline(how, s.stdoutTarget);
    // After the two target lines, each remaining number is an open descriptor.
    for (int fd; how >> fd;) s.fds.push_back(fd);
    out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](const RecordedStart& a, const RecordedStart& b) { return a.pid < b.pid; });
  return out;
}

std::vector<RecordedStart> CommandRecorder::WaitForStarts(size_t n, std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<RecordedStart> starts = Starts();
  // At the deadline, whatever starts exist are returned, possibly fewer than n.
  while (starts.size() < n && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    starts = Starts();
  }
  return starts;
}

void CommandRecorder::Clear() const {
  std::error_code ec;
  // Removes the .how files too; errors are ignored.
  for (const auto& entry : std::filesystem::directory_iterator(records_, ec))
    std::filesystem::remove(entry.path(), ec);
}

}  // namespace testsupport

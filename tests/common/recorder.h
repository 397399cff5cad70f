// Programs replaced by a recorder (record-command) for the life of the
// object: their names are linked to it in a folder put first in PATH, and
// each start they get is read back with its arguments.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "common/env.h"
#include "common/process.h"

namespace testsupport {

struct RecordedStart {
  std::string program;
  int pid = 0;
  std::vector<std::string> args;  // without the program name
  std::string stdinTarget, stdoutTarget;
  std::vector<int> fds;  // the descriptors it had open
};

class CommandRecorder {
 public:
  explicit CommandRecorder(const std::vector<std::string>& programs);
  ~CommandRecorder();

  // Every complete start so far, in the order they were started (by pid).
  std::vector<RecordedStart> Starts() const;
  // Waits until at least `n` starts are complete; returns them.
  std::vector<RecordedStart> WaitForStarts(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Removes the records so far.
  void Clear() const;
  const std::string& binDir() const { return bin_; }
  const std::string& recordDir() const { return records_; }

 private:
  TempDir dir_;
  std::string bin_, records_;
  ScopedEnv* path_ = nullptr;
  ScopedEnv* recordVar_ = nullptr;
};

}  // namespace testsupport

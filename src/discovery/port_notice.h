// The notice given when the broadcast worker may not bind its privileged
// port: one line on stderr, once per process, with the command that grants
// the running executable the right to bind it. Nothing is raised here; the
// search simply goes on without the broadcast worker.
#pragma once

#include <string>

// Called where the broadcast worker's bind fails with "permission denied".
// Prints the line the first time only, whatever the number of calls and
// threads.
void ReportPrivilegedPortDenied(int port);

// The line itself, without the newline: `program` is the name it starts
// with, `executable` the absolute path the command names.
std::string PrivilegedPortNotice(const std::string& program, int port, const std::string& executable);

// `text` as one word of a POSIX shell command line: unchanged when it holds
// only characters no shell treats specially, else in single quotes (a single
// quote inside becomes '\'').
std::string ShellWord(const std::string& text);

// The absolute path of the running executable, or "" when it cannot be read.
std::string RunningExecutablePath();

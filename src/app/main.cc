#include <cstdio>

#include "app/command_line.h"
#include "platform/kernel/app.h"

int main(int argc, char** argv) {
  int status = HandleCommandLine(argc, argv, stdout, stderr);
  if (status >= 0) return status;
  return AfxWinMain(argc, argv);
}

// What the Windows test programs share: one line per check, a count of
// the checks that passed and failed, and the folder the program runs from.
#ifndef VORN_TESTS_WINDOWS_CHECK_H
#define VORN_TESTS_WINDOWS_CHECK_H

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int passed = 0, failed = 0;

void check(bool ok, const char* what) {
  std::printf("%s - %s\n", ok ? "ok" : "FAILED", what);
  ++(ok ? passed : failed);
}

// The folder of this program, with its trailing backslash.
std::string program_folder() {
  char buffer[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  std::string path(buffer, n);
  return path.substr(0, path.find_last_of("\\/") + 1);
}

}  // namespace

#endif

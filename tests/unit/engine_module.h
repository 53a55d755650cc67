// The reference engine under test: the library in $VORN_HOME, opened once
// per test program.
#ifndef VORN_TESTS_ENGINE_MODULE_H
#define VORN_TESTS_ENGINE_MODULE_H

#include <dlfcn.h>

#include <cstdlib>
#include <string>

inline void* engine() {
  static void* module = [] {
    const char* home = std::getenv("VORN_HOME");
    const std::string path = std::string(home != nullptr ? home : "") + "vornxd_p32.dll";
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }();
  return module;
}

#endif

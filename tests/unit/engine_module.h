// The reference engine under test: the library in $VORN_HOME, opened once
// per test program.
#ifndef VORN_TESTS_ENGINE_MODULE_H
#define VORN_TESTS_ENGINE_MODULE_H

#include <dlfcn.h>

#include <cstdlib>
#include <string>

// The engine's library file.
inline std::string engine_path() {
  const char* home = std::getenv("VORN_HOME");
  return std::string(home != nullptr ? home : "") + "vornxd_p32.dll";
}

inline void* engine() {
  static void* module = dlopen(engine_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  return module;
}

#endif

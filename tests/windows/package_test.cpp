// The cross-built package library, RInvokeVorn.dll, run under Windows (or
// Wine) without R: beside this program are the library, a stand-in R.dll
// whose functions abort when called, and in home\ the small backend of
// backend.c as vornxd_p32.dll.  The library's own LoadLib, InitializeFP and
// FreeLib are called through its export table.  Prints one line per check
// and a closing count; exits non-zero when a check failed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"

namespace {

bool in_process(const std::string& path) {
  return GetModuleHandleA(path.c_str()) != nullptr;
}

HMODULE library = nullptr;

template <class T>
T exported(const char* name) {
  return reinterpret_cast<T>(
      reinterpret_cast<void*>(GetProcAddress(library, name)));
}

using IntFn = int (*)(void);
using VoidFn = void (*)(void);

// The entry table, as the library exports it: one pointer per backend
// function.
const char* const kTable[] = {
#define VORN_FN(ret, name, params) #name,
#include "backend/functions.def"
#undef VORN_FN
};

// How many entries of the table are not null.
int resolved() {
  int n = 0;
  for (const char* name : kTable) {
    void** entry = exported<void**>(name);
    n += entry != nullptr && *entry != nullptr;
  }
  return n;
}

}  // namespace

int main() {
  const std::string folder = program_folder();
  const std::string home = folder + "home\\";
  const std::string dll = home + "vornxd_p32.dll";

  library = LoadLibraryA((folder + "RInvokeVorn.dll").c_str());
  check(library != nullptr, "RInvokeVorn.dll loads");
  if (library == nullptr) {
    std::printf("windows-package: %d passed, %d failed\n", passed, failed + 1);
    return 1;
  }
  check(GetModuleHandleA("R.dll") != nullptr,
        "its imports come from R.dll, none of which ran");
  check(exported<void*>("R_init_RInvokeVorn") != nullptr &&
            exported<void*>("R_unload_RInvokeVorn") != nullptr,
        "R's load and unload hooks are exported");

  const auto LoadLib = exported<IntFn>("LoadLib");
  const auto InitializeFP = exported<VoidFn>("InitializeFP");
  const auto FreeLib = exported<IntFn>("FreeLib");
  void** const pLib = exported<void**>("pLib");
  int table = 0;
  for (const char* name : kTable) table += exported<void*>(name) != nullptr;
  check(LoadLib && InitializeFP && FreeLib && pLib,
        "LoadLib, InitializeFP, FreeLib and pLib are exported");
  check(table == static_cast<int>(sizeof kTable / sizeof kTable[0]),
        "every entry of the table is exported");
  if (!(LoadLib && InitializeFP && FreeLib && pLib)) {
    std::printf("windows-package: %d passed, %d failed\n", passed, failed);
    return 1;
  }
  check(*pLib == nullptr && resolved() == 0, "nothing is loaded at the start");
  check(GetFileAttributesA(dll.c_str()) != INVALID_FILE_ATTRIBUTES &&
            !in_process(dll),
        "the test backend is in place, not loaded");

  // VORN_HOME with its trailing backslash: loaded, resolved, callable.
  _putenv_s("VORN_HOME", home.c_str());
  check(LoadLib() == 0, "LoadLib with the trailing backslash succeeds");
  check(*pLib != nullptr && *pLib == GetModuleHandleA(dll.c_str()),
        "pLib is the backend's module");
  check(resolved() == 3, "the backend's three functions are resolved, no more");
  auto** width = exported<int (**)(int*)>("GetVornOutputWidth");
  int err = -1;
  check(*width != nullptr && (*width)(&err) == 4242 && err == 0,
        "a call goes through the exported table to the backend");

  // InitializeFP resolves the table again from the loaded module.
  void* const resolved_width = reinterpret_cast<void*>(*width);
  *width = nullptr;
  InitializeFP();
  check(reinterpret_cast<void*>(*width) == resolved_width &&
            resolved_width ==
                reinterpret_cast<void*>(GetProcAddress(
                    static_cast<HMODULE>(*pLib), "GetVornOutputWidth")),
        "InitializeFP fills the table from the backend again");

  // A real release: the library loaded the backend, and unloads it.
  check(FreeLib() == 1, "FreeLib reports the release");
  check(!in_process(dll), "the backend is really released");
  check(*pLib == nullptr && resolved() == 0, "pLib and every entry are cleared");
  check(FreeLib() == 0, "a second FreeLib releases nothing");
  InitializeFP();
  check(resolved() == 0, "InitializeFP with nothing loaded resolves nothing");

  // Without the trailing backslash the file name glued onto the folder's
  // name names no file; the folder with a backslash is tried next.
  _putenv_s("VORN_HOME", home.substr(0, home.size() - 1).c_str());
  check(LoadLib() == 0 && in_process(dll) && resolved() == 3,
        "LoadLib without the trailing backslash loads the backend");
  check(FreeLib() == 1 && !in_process(dll) && *pLib == nullptr && resolved() == 0,
        "and FreeLib releases it");

  // A backend someone else loaded is borrowed: used, and kept on FreeLib.
  _putenv_s("VORN_HOME", home.c_str());
  HMODULE owner = LoadLibraryA(dll.c_str());
  check(owner != nullptr, "the owner loads the backend itself");
  check(LoadLib() == 0 && *pLib == owner && resolved() == 3,
        "LoadLib borrows the loaded backend");
  check(FreeLib() == 1 && *pLib == nullptr && resolved() == 0,
        "FreeLib of the borrowed backend clears the table");
  check(in_process(dll), "the borrowed backend is kept for its owner");
  check(FreeLibrary(owner) != 0 && !in_process(dll),
        "the owner's release is the last one");

  // After that, a load of its own is released for real again.
  check(LoadLib() == 0 && in_process(dll) && resolved() == 3, "loads anew");
  check(FreeLib() == 1 && !in_process(dll), "and releases anew");

  // R's unload hook releases what the library loaded.
  using UnloadFn = void (*)(void*);
  const auto unload = exported<UnloadFn>("R_unload_RInvokeVorn");
  check(LoadLib() == 0 && in_process(dll), "loaded once more");
  unload(nullptr);
  check(!in_process(dll) && *pLib == nullptr && resolved() == 0,
        "R_unload_RInvokeVorn releases the backend");

  check(FreeLibrary(library) != 0, "RInvokeVorn.dll unloads");
  std::printf("windows-package: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

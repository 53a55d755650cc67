// The loader with its Windows platform layer, run under Windows (or Wine)
// against the small backend of backend.c, copied by the build into
// <folder of this program>\home\vornxd_p32.dll.  Prints one line per check
// and a closing count; exits non-zero when a check failed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"

#include "backend/backend.h"

namespace {

void set_home(const std::string& home) { _putenv_s("VORN_HOME", home.c_str()); }
void unset_home() { _putenv_s("VORN_HOME", ""); }

// How many entries of the table are not null.
int resolved() {
  int n = 0;
#define VORN_FN(ret, name, params) n += name != nullptr;
#include "backend/functions.def"
#undef VORN_FN
  return n;
}

bool in_process(const std::string& path) {
  return GetModuleHandleA(path.c_str()) != nullptr;
}

}  // namespace

int main() {
  const std::string home = program_folder() + "home\\";
  const std::string dll = home + "vornxd_p32.dll";
  check(GetFileAttributesA(dll.c_str()) != INVALID_FILE_ATTRIBUTES,
        "the test backend is in place");
  check(!in_process(dll), "the backend is not in the process at the start");

  // The folder with its trailing backslash: loaded, resolved, callable.
  set_home(home);
  check(LoadLib() == 0, "LoadLib with the trailing backslash succeeds");
  check(pLib != nullptr && in_process(dll), "the backend is loaded");
  check(pLib == GetModuleHandleA(dll.c_str()), "pLib is the backend's module");
  check(resolved() == 3, "the three exported functions are resolved, no more");
  int err = -1;
  check(GetVornOutputWidth != nullptr && GetVornOutputWidth(&err) == 4242 &&
            err == 0,
        "a call goes through the table to the backend");

  // A second load takes no second reference: one release unloads it.
  void* first = pLib;
  check(LoadLib() == 0 && pLib == first, "a second LoadLib keeps the module");
  check(resolved() == 3, "a second LoadLib keeps the table");
  GetVornOutputWidth = nullptr;
  check(LoadLib() == 0 && GetVornOutputWidth == nullptr,
        "a LoadLib with the module held resolves nothing again");
  InitializeFP();
  check(resolved() == 3 && GetVornOutputWidth != nullptr,
        "InitializeFP resolves the table again");
  check(FreeLib() == 1, "FreeLib reports the release");
  check(!in_process(dll), "the module is really released");
  check(pLib == nullptr && resolved() == 0, "pLib and every entry are cleared");
  check(FreeLib() == 0, "a second FreeLib releases nothing");
  check(pLib == nullptr && resolved() == 0, "and leaves the table cleared");

  // Without the trailing backslash the file name glued onto the folder's
  // name names no file; the folder with a backslash is tried next.
  set_home(home.substr(0, home.size() - 1));
  check(LoadLib() == 0 && in_process(dll), "LoadLib without the trailing backslash succeeds");
  check(resolved() == 3, "and resolves the table");
  check(FreeLib() == 1 && !in_process(dll), "and the module it loaded is released");

  // A folder that does not hold the backend: 8011 either way.
  set_home(home + "missing");
  check(LoadLib() == 8011, "LoadLib of a folder without the backend fails with 8011");
  check(pLib == nullptr && resolved() == 0, "and leaves the table empty");
  check(!in_process(dll), "and loads nothing");

  // VORN_HOME unset: the bare name, found by the system's search order
  // (the program's folder, the system folders, PATH).
  unset_home();
  check(std::getenv("VORN_HOME") == nullptr, "VORN_HOME is unset");
  check(LoadLib() == 8011, "with VORN_HOME unset and the backend off the search path: 8011");
  check(pLib == nullptr && resolved() == 0, "and the table stays empty");
  const char* old_path = std::getenv("PATH");
  const std::string saved_path = old_path != nullptr ? old_path : "";
  _putenv_s("PATH", (home + ";" + saved_path).c_str());
  check(LoadLib() == 0 && in_process(dll),
        "with VORN_HOME unset the backend is found on PATH");
  check(resolved() == 3, "and its functions are resolved");
  check(FreeLib() == 1 && !in_process(dll), "and released again");
  _putenv_s("PATH", saved_path.c_str());

  // A module someone else loaded is borrowed: used, and kept on FreeLib.
  set_home(home);
  HMODULE owner = LoadLibraryA(dll.c_str());
  check(owner != nullptr, "the owner loads the backend itself");
  check(LoadLib() == 0 && pLib == owner, "LoadLib borrows the loaded module");
  check(resolved() == 3, "and resolves the table from it");
  check(FreeLib() == 1, "FreeLib of a borrowed module succeeds");
  check(pLib == nullptr && resolved() == 0, "and clears the table");
  check(in_process(dll), "the borrowed module is kept for its owner");
  check(LoadLib() == 0 && pLib == owner, "borrowed again");
  check(FreeLib() == 1 && FreeLib() == 0, "two releases of the borrowed module");
  check(in_process(dll), "the owner's reference still holds it");
  check(FreeLibrary(owner) != 0 && !in_process(dll),
        "the owner's release is the last one");

  // After all that, a fresh load works as the first one did.
  check(LoadLib() == 0 && in_process(dll) && resolved() == 3, "loads anew");
  check(FreeLib() == 1 && !in_process(dll), "and releases anew");

  std::printf("windows-test: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

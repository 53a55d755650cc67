#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "platform.h"

extern "C" {
#define VORN_FN(ret, name, params) name##_fn name = nullptr;
#include "functions.def"
#undef VORN_FN

void* pLib = nullptr;
}

namespace vorn::backend {

const char* const kFunctionNames[kFunctionCount] = {
#define VORN_FN(ret, name, params) #name,
#include "functions.def"
#undef VORN_FN
};

namespace {

// Whether pLib holds a reference that LoadLib took.  A module that was
// already in the process is borrowed: releasing a reference never taken
// could unload it under whoever loaded it.
bool owns_module = false;

// How many times a module was taken (loaded or borrowed).
int loads = 0;

// The separator that ends a folder's name on this platform, and those a
// name may already end with.
#ifdef _WIN32
constexpr char kSeparator = '\\';
bool ends_with_separator(const char* s, std::size_t n) {
  return n > 0 && (s[n - 1] == '\\' || s[n - 1] == '/');
}
#else
constexpr char kSeparator = '/';
bool ends_with_separator(const char* s, std::size_t n) {
  return n > 0 && s[n - 1] == '/';
}
#endif

// VORN_HOME followed by the file name, in a buffer of its own; null when
// memory is short.  Without `separated` the name follows the value
// directly, as VORN_HOME's documented form (the folder with its trailing
// separator) wants; with it, the platform's separator goes in between.
char* library_path(const char* home, bool separated) {
  const std::size_t home_length = home != nullptr ? std::strlen(home) : 0;
  const std::size_t length = home_length + (separated ? 1 : 0);
  char* path = static_cast<char*>(std::calloc(length + sizeof kLibraryFile, 1));
  if (path == nullptr) return nullptr;
  if (home_length > 0) std::memcpy(path, home, home_length);
  if (separated) path[home_length] = kSeparator;
  std::memcpy(path + length, kLibraryFile, sizeof kLibraryFile);
  return path;
}

// Whether a second path, with the separator, is worth trying: only for a
// non-empty VORN_HOME that lacks its trailing separator (an empty one means
// the bare file name, never the root folder).
bool lacks_separator(const char* home) {
  return home != nullptr && home[0] != '\0' && !ends_with_separator(home, std::strlen(home));
}

// The module at `path`: borrowed when already in the process, else loaded
// (and then owned); null when neither.
void* open_module(const char* path) {
  void* module = platform::find_loaded(path);
  owns_module = false;
  if (module == nullptr) {
    module = platform::load(path);
    owns_module = module != nullptr;
  }
  return module;
}

// The module of a folder named without its trailing separator, whose
// documented path (tried first, so that every value that worked so far
// finds the same file) names no file in it: the path with the separator.
void* open_with_separator(const char* home) {
  if (!lacks_separator(home)) return nullptr;
  char* path = library_path(home, true);
  if (path == nullptr) return nullptr;
  void* module = open_module(path);
  std::free(path);
  return module;
}

}  // namespace

int load_count() { return pLib != nullptr ? loads : 0; }

}  // namespace vorn::backend

extern "C" {

// While the module is held its functions cannot change, so the table is
// resolved once, when the module is loaded (or borrowed), and a call with
// the module held costs one test.  Without a module the loader looks for
// it again on every call.
int LoadLib(void) {
  using namespace vorn;
  if (pLib != nullptr) return 0;
  const char* home = std::getenv("VORN_HOME");
  char* path = backend::library_path(home, false);
  if (path == nullptr) return backend::kNotLoaded;
  pLib = backend::open_module(path);
  std::free(path);
  if (pLib == nullptr) pLib = backend::open_with_separator(home);
  if (pLib == nullptr) return backend::kNotLoaded;
  ++backend::loads;
  InitializeFP();
  return 0;
}

void InitializeFP(void) {
  using vorn::platform::resolve;
#define VORN_FN(ret, name, params) \
  name = reinterpret_cast<name##_fn>(resolve(pLib, #name));
#include "functions.def"
#undef VORN_FN
}

int FreeLib(void) {
  using namespace vorn;
  int released = 0;
  if (pLib != nullptr) {
    released = backend::owns_module ? platform::release(pLib) : 1;
  }
  pLib = nullptr;
  backend::owns_module = false;
#define VORN_FN(ret, name, params) name = nullptr;
#include "functions.def"
#undef VORN_FN
  return released;
}

}  // extern "C"

// The four operations of the platform's module loader that the backend
// loader needs.  platform_posix.cpp and platform_windows.cpp implement them;
// the build picks one by the target platform.
#ifndef VORN_PLATFORM_H
#define VORN_PLATFORM_H

namespace vorn::platform {

// The module already loaded into the process under `path`, or null.  Takes
// no reference of its own.
void* find_loaded(const char* path);

// Loads the module at `path` (its own dependencies are looked for beside
// it first); null on failure.
void* load(const char* path);

// The address of the exported symbol `name`, or null.
void* resolve(void* module, const char* name);

// Releases one reference to `module`: non-zero on success, 0 on failure
// (also for a null module).
int release(void* module);

}  // namespace vorn::platform

#endif

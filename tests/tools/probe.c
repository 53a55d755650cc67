/* Calls the loader's exported functions of a loaded RInvokeVorn from R's .C,
 * and tells whether a module is in the process. */
#include <dlfcn.h>
#include <string.h>

static void* find(const char* path) {
  void* module = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (module != NULL) dlclose(module);
  return module;
}

/* op: "LoadLib" or "FreeLib"; result: its result; loaded: pLib != NULL;
 * resolved: how many of the named entries are not null. */
void probe_loader(char** library, char** op, int* result, int* loaded,
                  char** entries, int* n_entries, int* resolved) {
  void* lib = find(*library);
  *result = -1;
  if (lib == NULL) return;
  if (strcmp(*op, "LoadLib") == 0 || strcmp(*op, "FreeLib") == 0) {
    int (*fn)(void) = (int (*)(void))dlsym(lib, *op);
    if (fn != NULL) *result = fn();
  }
  void** pLib = (void**)dlsym(lib, "pLib");
  *loaded = pLib != NULL && *pLib != NULL;
  *resolved = 0;
  for (int i = 0; i < *n_entries; ++i) {
    void** entry = (void**)dlsym(lib, entries[i]);
    if (entry != NULL && *entry != NULL) ++*resolved;
  }
}

void probe_in_process(char** path, int* loaded) { *loaded = find(*path) != NULL; }

// The loader against a fake platform layer: which paths it asks for, in
// which order it resolves the table, and when it releases the module.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/platform.h"

namespace {

struct FakePlatform {
  std::vector<std::string> found, loaded, resolved;
  int released = 0;
  void* already_loaded = nullptr;  // what find_loaded answers
  void* loadable = nullptr;        // what load answers
  std::string only_path;           // when set, the one path both answer for
  int release_result = 1;
};
FakePlatform fake;

int module_a, module_b;  // addresses that stand for modules

}  // namespace

namespace vorn::platform {
void* find_loaded(const char* path) {
  fake.found.push_back(path);
  if (!fake.only_path.empty() && fake.only_path != path) return nullptr;
  return fake.already_loaded;
}
void* load(const char* path) {
  fake.loaded.push_back(path);
  if (!fake.only_path.empty() && fake.only_path != path) return nullptr;
  return fake.loadable;
}
void* resolve(void* module, const char* name) {
  fake.resolved.push_back(name);
  return module;  // every name resolves to a non-null address
}
int release(void*) {
  ++fake.released;
  return fake.release_result;
}
}  // namespace vorn::platform

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeLib();
    fake = FakePlatform{};
    setenv("VORN_HOME", "/opt/vorn/", 1);
  }
  void TearDown() override { FreeLib(); }
};

TEST_F(Loader, GluesTheFileNameToVornHome) {
  fake.loadable = &module_a;
  setenv("VORN_HOME", "/opt/vorn", 1);
  EXPECT_EQ(LoadLib(), 0);
  ASSERT_EQ(fake.loaded.size(), 1u);
  EXPECT_EQ(fake.found[0], "/opt/vornvornxd_p32.dll");
  EXPECT_EQ(fake.loaded[0], "/opt/vornvornxd_p32.dll");
}

// A folder named without its trailing separator: the documented path
// first, then the folder with the separator; a value that ends with one,
// or an empty one (the bare name), is tried once.
TEST_F(Loader, AddsTheSeparatorOnlyWhenTheDocumentedPathFails) {
  fake.loadable = &module_a;
  fake.only_path = "/opt/vorn/vornxd_p32.dll";
  setenv("VORN_HOME", "/opt/vorn", 1);
  EXPECT_EQ(LoadLib(), 0);
  EXPECT_EQ(pLib, &module_a);
  EXPECT_EQ(fake.loaded, (std::vector<std::string>{"/opt/vornvornxd_p32.dll",
                                                   "/opt/vorn/vornxd_p32.dll"}));
  EXPECT_EQ(fake.resolved.size(), 128u);
  EXPECT_EQ(FreeLib(), 1);  // loaded, so owned and released
  EXPECT_EQ(fake.released, 1);

  fake.loaded.clear();
  fake.loadable = nullptr;
  EXPECT_EQ(LoadLib(), 8011);
  EXPECT_EQ(fake.loaded.size(), 2u);
  EXPECT_EQ(pLib, nullptr);
  EXPECT_EQ(GetVariableName, nullptr);

  for (const char* home : {"/opt/vorn/", ""}) {
    fake.loaded.clear();
    setenv("VORN_HOME", home, 1);
    EXPECT_EQ(LoadLib(), 8011) << home;
    EXPECT_EQ(fake.loaded, std::vector<std::string>{std::string(home) + "vornxd_p32.dll"});
  }
}

TEST_F(Loader, BorrowsAModuleLoadedUnderThePathWithTheSeparator) {
  fake.already_loaded = &module_b;
  fake.only_path = "/opt/vorn/vornxd_p32.dll";
  setenv("VORN_HOME", "/opt/vorn", 1);
  EXPECT_EQ(LoadLib(), 0);
  EXPECT_EQ(pLib, &module_b);
  EXPECT_EQ(fake.found, (std::vector<std::string>{"/opt/vornvornxd_p32.dll",
                                                  "/opt/vorn/vornxd_p32.dll"}));
  EXPECT_EQ(fake.loaded, std::vector<std::string>{"/opt/vornvornxd_p32.dll"});
  EXPECT_EQ(FreeLib(), 1);
  EXPECT_EQ(fake.released, 0);
}

TEST_F(Loader, AsksForTheBareNameWithoutVornHome) {
  fake.loadable = &module_a;
  unsetenv("VORN_HOME");
  EXPECT_EQ(LoadLib(), 0);
  EXPECT_EQ(fake.loaded, std::vector<std::string>{"vornxd_p32.dll"});
}

TEST_F(Loader, ResolvesEveryNameInTableOrderOnceALoad) {
  fake.loadable = &module_a;
  EXPECT_EQ(LoadLib(), 0);
  ASSERT_EQ(fake.resolved.size(), 128u);
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(fake.resolved[i], vorn::backend::kFunctionNames[i]);
  }
  EXPECT_EQ(fake.resolved.front(), "PostVornOutput");
  EXPECT_EQ(fake.resolved.back(), "TransCode");
  EXPECT_NE(GetVariableName, nullptr);
  EXPECT_EQ(LoadLib(), 0);  // the module is held: looks for nothing, resolves nothing
  EXPECT_EQ(fake.found.size(), 1u);
  EXPECT_EQ(fake.loaded.size(), 1u);
  EXPECT_EQ(fake.resolved.size(), 128u);
  EXPECT_EQ(pLib, &module_a);
  unsetenv("VORN_HOME");  // not even read while the module is held
  EXPECT_EQ(LoadLib(), 0);
  EXPECT_EQ(fake.found.size(), 1u);

  EXPECT_EQ(FreeLib(), 1);  // released: the next load resolves anew
  setenv("VORN_HOME", "/opt/vorn/", 1);
  EXPECT_EQ(LoadLib(), 0);
  EXPECT_EQ(fake.loaded.size(), 2u);
  EXPECT_EQ(fake.resolved.size(), 256u);
}

// InitializeFP, called by hand, resolves the table again from the held
// module.
TEST_F(Loader, InitializeFPResolvesTheTableAgain) {
  fake.loadable = &module_a;
  ASSERT_EQ(LoadLib(), 0);
  GetVariableName = nullptr;
  InitializeFP();
  EXPECT_EQ(fake.resolved.size(), 256u);
  EXPECT_NE(GetVariableName, nullptr);
}

// Without a module every call looks for it again, and a module that
// appears later is found.
TEST_F(Loader, LooksAgainOnEveryCallWhileNotLoaded) {
  EXPECT_EQ(LoadLib(), 8011);
  EXPECT_EQ(LoadLib(), 8011);
  EXPECT_EQ(fake.loaded.size(), 2u);
  fake.loadable = &module_a;
  EXPECT_EQ(LoadLib(), 0);
  EXPECT_EQ(fake.loaded.size(), 3u);
  EXPECT_EQ(fake.resolved.size(), 128u);
}

TEST_F(Loader, FailsWith8011AndLeavesTheTableAlone) {
  EXPECT_EQ(LoadLib(), 8011);
  EXPECT_EQ(pLib, nullptr);
  EXPECT_TRUE(fake.resolved.empty());
  EXPECT_EQ(GetVariableName, nullptr);
}

TEST_F(Loader, ReleasesOnlyTheModuleItLoaded) {
  fake.loadable = &module_a;
  ASSERT_EQ(LoadLib(), 0);
  EXPECT_EQ(FreeLib(), 1);
  EXPECT_EQ(fake.released, 1);
  EXPECT_EQ(pLib, nullptr);
  EXPECT_EQ(GetVariableName, nullptr);
  EXPECT_EQ(TransCode, nullptr);
  EXPECT_EQ(FreeLib(), 0);  // nothing loaded: nothing released
  EXPECT_EQ(fake.released, 1);

  fake.already_loaded = &module_b;  // someone else's module
  ASSERT_EQ(LoadLib(), 0);
  EXPECT_EQ(pLib, &module_b);
  EXPECT_EQ(fake.loaded.size(), 1u);  // not loaded again
  EXPECT_EQ(FreeLib(), 1);
  EXPECT_EQ(fake.released, 1);  // and not released
  EXPECT_EQ(pLib, nullptr);
}

TEST_F(Loader, ReportsAFailedRelease) {
  fake.loadable = &module_a;
  fake.release_result = 0;
  ASSERT_EQ(LoadLib(), 0);
  EXPECT_EQ(FreeLib(), 0);
  EXPECT_EQ(pLib, nullptr);
}

// The load count: the same while the module is held, a new one for each
// load or borrow, 0 while none is held.
TEST_F(Loader, CountsTheLoadsOfAModule) {
  EXPECT_EQ(vorn::backend::load_count(), 0);
  fake.loadable = &module_a;
  ASSERT_EQ(LoadLib(), 0);
  const int first = vorn::backend::load_count();
  EXPECT_GT(first, 0);
  ASSERT_EQ(LoadLib(), 0);
  EXPECT_EQ(vorn::backend::load_count(), first);
  FreeLib();
  EXPECT_EQ(vorn::backend::load_count(), 0);
  fake.already_loaded = &module_b;
  ASSERT_EQ(LoadLib(), 0);
  EXPECT_GT(vorn::backend::load_count(), first);
}

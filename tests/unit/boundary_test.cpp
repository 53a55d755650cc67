// The boundary every plain .C forwarder passes, against a fake platform
// layer whose backend functions are the test's own: what R cannot pass (a
// null error slot), null texts, the order in which a text and its code are
// read, flags, and exceptions from the backend.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <new>
#include <string>

#include "backend/backend.h"
#include "backend/platform.h"
#include "backend/calls.h"
#include "host/boundary.h"

namespace {

std::map<std::string, void*> functions;  // the fake backend, by name
int loads = 0;
int module;         // stands for the loaded module
int no_function;    // what an unfaked name resolves to (never called)

struct Calls {
  int count = 0;
  std::string text;
  int flags[2] = {-1, -1};
} calls;

int start_procedure(const char* name) {
  ++calls.count;
  calls.text = name;
  return 0;
}
int create_dataset(const char* name, int replace, int activate) {
  ++calls.count;
  calls.text = name;
  calls.flags[0] = replace;
  calls.flags[1] = activate;
  return 0;
}
// Answers with a text and a code at once, as some backends do.
const char* var_name_with_code(const char*, int, int* err) {
  ++calls.count;
  *err = 12;
  return "name";
}
int throws_bad_alloc(const char*) { throw std::bad_alloc(); }
int throws_other(const char*) { throw 42; }

}  // namespace

namespace vorn::platform {
void* find_loaded(const char*) { return nullptr; }
void* load(const char*) {
  ++loads;
  return &module;
}
void* resolve(void*, const char* name) {
  auto found = functions.find(name);
  return found != functions.end() ? found->second : &no_function;
}
int release(void*) { return 1; }
}  // namespace vorn::platform

using namespace vorn;
using namespace vorn::host::pass;

class Boundary : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeLib();
    loads = 0;
    calls = Calls{};
    functions.clear();
    functions["StartProcedure"] = reinterpret_cast<void*>(&start_procedure);
    functions["CreateDataset"] = reinterpret_cast<void*>(&create_dataset);
    functions["GetVarNameInDS"] = reinterpret_cast<void*>(&var_name_with_code);
  }
  void TearDown() override { FreeLib(); }
};

TEST_F(Boundary, WithoutAnErrorSlotTheCallEndsAtOnce) {
  char text[] = "p";
  char* texts[] = {text};
  backend::forward_code(nullptr, StartProcedure, host::arguments(text_of(texts)));
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(calls.count, 0);
}

TEST_F(Boundary, ANullArgumentIsRefusedBeforeTheBackendIsLoaded) {
  int err = 0;
  backend::forward_code(&err, StartProcedure, host::arguments(text_of(nullptr)));
  EXPECT_EQ(err, codes::kInvalidArgument);
  int count = 0;
  err = 0;
  backend::forward_value(&err, static_cast<int*>(nullptr), GetVariableCount,
                      host::arguments(out(&count)));
  EXPECT_EQ(err, codes::kInvalidArgument);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(calls.count, 0);
}

TEST_F(Boundary, ForwardsTextsAndFlagsAsTheBackendTakesThem) {
  char name[] = "d";
  char* names[] = {name};
  for (const auto& [given, passed] : {std::pair{0, 0}, {5, 1}, {-1, 1}, {INT_MIN, 1}}) {
    int err = -1;
    int replace = given;
    int activate = 0;
    backend::forward_code(&err, CreateDataset,
                       host::arguments(text_of(names), flag_of(&replace), flag_of(&activate)));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(calls.text, "d");
    EXPECT_EQ(calls.flags[0], passed) << given;
    EXPECT_EQ(calls.flags[1], 0);
  }
}

TEST_F(Boundary, ATextThatComesWithACodeGivesWayToTheEmptyText) {
  char dataset[] = "d";
  char* datasets[] = {dataset};
  char kept[] = "kept";
  char* name = kept;
  int index = 0;
  int err = 0;
  backend::forward_text(&err, &name, GetVarNameInDS,
                     host::arguments(text_of(datasets), value_of(&index), out(&err)));
  EXPECT_EQ(err, 12);
  EXPECT_STREQ(name, "");
}

TEST_F(Boundary, AnExceptionFromTheBackendBecomesACode) {
  char text[] = "p";
  char* texts[] = {text};
  functions["StartProcedure"] = reinterpret_cast<void*>(&throws_bad_alloc);
  int err = 0;
  backend::forward_code(&err, StartProcedure, host::arguments(text_of(texts)));
  EXPECT_EQ(err, codes::kOutOfMemory);
  FreeLib();
  functions["StartProcedure"] = reinterpret_cast<void*>(&throws_other);
  backend::forward_code(&err, StartProcedure, host::arguments(text_of(texts)));
  EXPECT_EQ(err, codes::kInternalError);
}

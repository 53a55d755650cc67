// The reference engine's exports called with null texts and null output
// pointers: every export, each pointer argument null in turn while the
// others point at valid memory, and every argument null or zero at once.
// A refused argument is answered with the invalid-argument code 2 before
// anything else; a null error slot makes the function return its failure
// result; pointers that may be null (handles, what is given back to the
// release functions, the type table of FetchManyCases) are only required
// not to crash the process.
//
// The engine is the one in $VORN_HOME (build/engine/ under make).

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine_module.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr int kInvalidArgument = 2;
constexpr int kUnset = -12345;  // what an error slot holds before a call

void control(const char* command) {
  using Control = void (*)(char**, char**, int*);
  auto fn = reinterpret_cast<Control>(dlsym(engine(), "vornref_control"));
  ASSERT_NE(fn, nullptr);
  char* text = const_cast<char*>(command);
  char* reply = nullptr;
  int code = kUnset;
  fn(&text, &reply, &code);
  ASSERT_EQ(code, 0) << command;
}

// Functions that report their code through their last argument, an int*.
const std::set<std::string> kCodeInLastArgument = {
    "TransCode", "GetOutputLanguage", "GetVORNLocale", "GetVornOutputWidth",
    "GetFileHandles", "GetVariableCount", "GetVariableName", "GetVariableType",
    "GetVariableLabel", "GetVariableFormat", "GetVariableMeasurementLevel",
    "GetWeightVar", "GetRowCount", "FetchManyCases", "GetVarCountInDS",
    "GetVarNameInDS", "GetVarTypeInDS", "GetSplitVariableNames",
    "GetMultiResponseSetNames", "GetMultiResponseSet", "SetMultiResponseSetInDS",
    "EvaluateXPath", "GetHandleList", "SetOutputLanguage"};

// Functions whose int result is not a code.
const std::set<std::string> kResultNotACode = {"IsUTF8mode", "GetStringListLength"};

// Functions whose pointers may all be null: null is nothing to release.
const std::set<std::string> kReleases = {
    "FreeNValueLabels", "FreeCValueLabels", "FreeAttributeNames", "FreeAttributes",
    "FreeStringArray", "FreeString", "RemoveStringList"};

// Memory that one argument points at; fresh for every call.
struct Scratch {
  char buffers[4][64] = {};
  char* texts[5] = {buffers[0], buffers[1], buffers[2], buffers[3], nullptr};
  char** text_array = texts;
  int ints[4] = {kUnset, kUnset, kUnset, kUnset};
  double numbers[4] = {};
  double* number_array = numbers;
  void* handle = nullptr;
  int not_a_handle = 0;
  Scratch() {
    for (auto& b : buffers) std::strcpy(b, "x");
  }
};

// A valid value of each parameter type the exports have.
template <class T>
T valid(Scratch& s) {
  if constexpr (std::is_same_v<T, int>) return 1;
  else if constexpr (std::is_same_v<T, double>) return 0.0;
  else if constexpr (std::is_same_v<T, const char*>) return "x";
  else if constexpr (std::is_same_v<T, char*>) return s.buffers[0];
  else if constexpr (std::is_same_v<T, char**>) return s.texts;
  else if constexpr (std::is_same_v<T, char***>) return &s.text_array;
  else if constexpr (std::is_same_v<T, int*>) return s.ints;
  else if constexpr (std::is_same_v<T, double*>) return s.numbers;
  else if constexpr (std::is_same_v<T, double**>) return &s.number_array;
  else if constexpr (std::is_same_v<T, void*>) return &s.not_a_handle;
  else if constexpr (std::is_same_v<T, void**>) return &s.handle;
  else static_assert(!sizeof(T), "a parameter type the test does not know");
}

// What one call gave back: its code where it reports one, and whether its
// result is the failure result (an empty text, 0 or a null pointer).
struct Outcome {
  bool has_code = false;
  int code = kUnset;
  bool failure_result = true;
  int result = kUnset;  // an int result
};

template <class R>
bool is_failure(const R& result) {
  if constexpr (std::is_same_v<R, const char*>) {
    return result != nullptr && *result == '\0';
  } else {
    return result == R{};
  }
}

template <class F>
struct Export;

template <class R, class... A>
struct Export<R(A...)> {
  static constexpr std::size_t kArity = sizeof...(A);

  // Calls the function with argument `null_at` null (none when it is
  // kArity) and the others valid, or with every argument null or zero.
  static Outcome call(void* symbol, const std::string& name, std::size_t null_at,
                      bool all_null) {
    return call(symbol, name, null_at, all_null, std::index_sequence_for<A...>{});
  }

  template <std::size_t... I>
  static Outcome call(void* symbol, const std::string& name, std::size_t null_at,
                      bool all_null, std::index_sequence<I...>) {
    auto fn = reinterpret_cast<R (*)(A...)>(symbol);
    Scratch scratch[kArity + 1];
    std::tuple<A...> args{(all_null || I == null_at ? A{} : valid<A>(scratch[I]))...};
    Outcome outcome;
    if constexpr (std::is_void_v<R>) {
      std::apply(fn, args);
    } else {
      const R result = std::apply(fn, args);
      outcome.failure_result = is_failure(result);
      if constexpr (std::is_same_v<R, int>) {
        outcome.result = result;
        if (kResultNotACode.count(name) == 0 && kCodeInLastArgument.count(name) == 0) {
          outcome.has_code = true;
          outcome.code = result;
        }
      }
    }
    if constexpr (kArity > 0) {
      if (kCodeInLastArgument.count(name) != 0 && !all_null && null_at != kArity - 1) {
        outcome.has_code = true;
        outcome.code = scratch[kArity - 1].ints[0];
      }
    }
    return outcome;
  }

  static constexpr bool kIsPointer[kArity + 1] = {std::is_pointer_v<A>..., false};
  static constexpr bool kIsHandle[kArity + 1] = {std::is_same_v<A, void*>..., false};
};

struct Entry {
  const char* name;
  std::size_t arity;
  const bool* is_pointer;
  const bool* is_handle;
  Outcome (*call)(void*, const std::string&, std::size_t, bool);
};

const std::vector<Entry>& exports() {
  static const std::vector<Entry> all = {
#define VORN_FN(ret, name, params)                                             \
  {#name, Export<ret params>::kArity, Export<ret params>::kIsPointer,          \
   Export<ret params>::kIsHandle, &Export<ret params>::call},
#include "backend/functions.def"
#undef VORN_FN
  };
  return all;
}

class EngineNullArguments : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_NE(engine(), nullptr) << "no engine in VORN_HOME: " << dlerror();
    control("reset");
    control(GetParam() ? "journal on" : "journal off");
  }
};

TEST_P(EngineNullArguments, EachPointerNullInTurnIsRefusedWithTheInvalidArgumentCode) {
  int checked = 0;
  for (const Entry& e : exports()) {
    void* symbol = dlsym(engine(), e.name);
    ASSERT_NE(symbol, nullptr) << e.name;
    const bool code_in_last = kCodeInLastArgument.count(e.name) != 0;
    for (std::size_t i = 0; i < e.arity; ++i) {
      if (!e.is_pointer[i]) continue;
      control("reset");
      const Outcome o = e.call(symbol, e.name, i, false);
      const bool may_be_null = e.is_handle[i] || kReleases.count(e.name) != 0 ||
                               (std::string(e.name) == "FetchManyCases" && i == 1);
      if (may_be_null) continue;  // reaching here is the test: no crash
      if (code_in_last && i == e.arity - 1) {
        // The error slot itself: nothing to write the code through, but
        // SetOutputLanguage returns its code as well.
        if (std::string(e.name) == "SetOutputLanguage") {
          EXPECT_EQ(o.result, kInvalidArgument);
        } else {
          EXPECT_TRUE(o.failure_result) << e.name << ": null error slot";
        }
        continue;
      }
      ASSERT_TRUE(o.has_code) << e.name << " argument " << i;
      EXPECT_EQ(o.code, kInvalidArgument) << e.name << " argument " << i << " null";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST_P(EngineNullArguments, EveryArgumentNullAtOnceDoesNotCrash) {
  for (const Entry& e : exports()) {
    void* symbol = dlsym(engine(), e.name);
    ASSERT_NE(symbol, nullptr) << e.name;
    control("reset");
    const Outcome o = e.call(symbol, e.name, e.arity, true);
    bool refusable = false;
    for (std::size_t i = 0; i < e.arity; ++i) {
      refusable = refusable || (e.is_pointer[i] && !e.is_handle[i]);
    }
    // Null arrays with a count of 0 are an empty definition, and a null
    // type table is FetchManyCases' own refusal.
    const std::string name = e.name;
    if (refusable && o.has_code && kReleases.count(name) == 0 &&
        name != "FetchManyCases" && name != "SetVarNameAndType") {
      EXPECT_EQ(o.code, kInvalidArgument) << e.name;
    }
  }
}

TEST_P(EngineNullArguments, ValidArgumentsAreNotRefused) {
  // The same calls with no null argument: whatever they answer, it is not
  // a refusal (the test's valid values are valid).
  for (const Entry& e : exports()) {
    void* symbol = dlsym(engine(), e.name);
    control("reset");
    const Outcome o = e.call(symbol, e.name, e.arity, false);
    if (o.has_code) {
      EXPECT_NE(o.code, kInvalidArgument) << e.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(JournalOffAndOn, EngineNullArguments, ::testing::Bool());

TEST(EngineControl, NullCommandReplyOrCodeSlotIsRefused) {
  ASSERT_NE(engine(), nullptr);
  using Control = void (*)(char**, char**, int*);
  auto fn = reinterpret_cast<Control>(dlsym(engine(), "vornref_control"));
  char* reply = nullptr;
  int code = kUnset;
  fn(nullptr, &reply, &code);
  EXPECT_EQ(code, kInvalidArgument);
  char* none = nullptr;
  code = kUnset;
  fn(&none, &reply, &code);
  EXPECT_EQ(code, kInvalidArgument);
  char* reset = const_cast<char*>("reset");
  fn(&reset, nullptr, &code);
  fn(&reset, &reply, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // Pages the output functions write go to a folder of the test's own.
  char folder[] = "/tmp/vorn-engine-null-XXXXXX";
  if (mkdtemp(folder) != nullptr) setenv("TMPDIR", folder, 1);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const std::string page = std::string(folder) + "/vorn-output.html";
  std::remove(page.c_str());
  rmdir(folder);
  return result;
}

// The reference engine's two dialects side by side.  The engine reads
// VORNREF_DIALECT once, when it is loaded, so the library of $VORN_HOME is
// loaded as copies of its file, each with the variable set as that load is
// to see it; every copy keeps its own state.  Each case runs on a standard
// and an alternate engine: a code must come back as its standard number
// from the one and as the code table's alternate number from the other,
// and where the dialects' rules differ, each engine follows its own.
//
// The engine is the one in $VORN_HOME (build/rlib/vorn/engine/ under make);
// VORN_ENGINE_SOURCES is the folder of its sources, whose code constants
// (codes.def) the code table must cover.

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_module.h"

#ifndef VORN_ENGINE_SOURCES
#error "define VORN_ENGINE_SOURCES as the folder of the engine's sources"
#endif

namespace {

// A copy of the engine's library loaded with VORNREF_DIALECT set to
// `value` and VORNREF_CONVENTIONS to `conventions` (each unset when null),
// or null.  The file goes once it is loaded.
void* load_copy(const char* value, const char* conventions = nullptr) {
  // The loader hands back the library it already has when asked for a file it knows, so each load
  // needs a new file to get state of its own. mkdtemp writes the folder's real name over the X's,
  // which is why this is a writable array and not a pointer to a literal.
  char folder[] = "/tmp/vorn-dialect-XXXXXX";
  if (mkdtemp(folder) == nullptr) return nullptr;
  const std::string path = std::string(folder) + "/vornxd_p32.dll";
  // The inner block ends before dlopen so that both streams are closed and the copy's last
  // buffered bytes are in the file when it is mapped.
  bool copied;
  {
    std::ifstream from(engine_path(), std::ios::binary);
    std::ofstream to(path, std::ios::binary);
    copied = from.good() && (to << from.rdbuf()).good();
  }
  void* module = nullptr;
  if (copied) {
    // A null value removes the variable instead of leaving it alone, so a setting in the
    // environment of the test run can't reach an engine that is meant to load without one.
    if (value != nullptr) setenv("VORNREF_DIALECT", value, 1);
    else unsetenv("VORNREF_DIALECT");
    if (conventions != nullptr) setenv("VORNREF_CONVENTIONS", conventions, 1);
    else unsetenv("VORNREF_CONVENTIONS");
    // RTLD_LOCAL keeps each copy's exports out of the global scope. The copies export the same
    // names, and each is reached through its own handle with dlsym.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    unsetenv("VORNREF_DIALECT");
    unsetenv("VORNREF_CONVENTIONS");
  }
  // The mapping outlives the file's name, so both can go now. The file must go first, since rmdir
  // takes only an empty folder, and this runs whether or not the copy or the load succeeded.
  std::remove(path.c_str());
  rmdir(folder);
  return module;
}

// Empty lines are dropped, so a reply that is empty or ends in a blank line adds no entry.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// One loaded engine: every backend function, its control command, and its
// code table (standard code -> alternate code).
struct Engine {
  // With a null module the constructor returns early: every function pointer stays null and the
  // table empty. Callers check module before they use the rest.
  void* module = nullptr;
  bool alternate = false;
  std::map<int, int> table;

// functions.def is read twice with different meanings of VORN_FN: here each row becomes a member
// pointer that starts as null, and in the constructor the same row looks up the export of that
// name. A function added to the list therefore gets its member and its lookup together.
#define VORN_FN(ret, name, params) ret(*name) params = nullptr;
#include "backend/functions.def"
#undef VORN_FN

  explicit Engine(void* m) : module(m) {
    if (module == nullptr) return;
// dlsym gives null for a name the library doesn't export, so such a member stays null and a call
// through it would crash; the lookup itself reports nothing.
#define VORN_FN(ret, name, params) name = reinterpret_cast<ret(*) params>(dlsym(module, #name));
#include "backend/functions.def"
#undef VORN_FN
    // The dialect is taken from the engine's own answer, not from the variable it was loaded with.
    // reply finds its function through module, which is set by now. Each line of "codes" holds two
    // numbers: "33 23" makes table[33] = 23, and a line without two numbers is passed over.
    alternate = reply("dialect") == "alternate";
    for (const std::string& line : lines_of(reply("codes"))) {
      int standard = 0, other = 0;
      if (std::sscanf(line.c_str(), "%d %d", &standard, &other) == 2) table[standard] = other;
    }
  }

  // The code starts at -1, so a call that doesn't write it can't look like success. The reply is
  // copied into a string at once, and a null reply becomes the empty text, so no caller holds a
  // pointer of the engine's.
  int control(const std::string& command, std::string* reply_text = nullptr) const {
    using Control = void (*)(char**, char**, int*);
    auto fn = reinterpret_cast<Control>(dlsym(module, "vornref_control"));
    char* text = const_cast<char*>(command.c_str());
    char* reply_slot = nullptr;
    int code = -1;
    fn(&text, &reply_slot, &code);
    if (reply_text != nullptr) *reply_text = reply_slot != nullptr ? reply_slot : "";
    return code;
  }
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. After
  // a failed command the caller goes on with whatever text came back.
  std::string reply(const std::string& command) const {
    std::string text;
    EXPECT_EQ(control(command, &text), 0) << command;
    return text;
  }
  // A clean engine with the journal off (a reset leaves it as it is), set
  // up by `commands`, each of which must succeed.
  void start(const std::vector<std::string>& commands) const {
    // A failed ASSERT leaves start, not the test that called it, so the test's next lines still
    // run after a broken set-up. The order matters as well: the journal goes off before the
    // commands run, so a "journal on" among them holds.
    ASSERT_EQ(control("reset"), 0);
    ASSERT_EQ(control("journal off"), 0);
    for (const std::string& c : commands) ASSERT_EQ(control(c), 0) << c;
  }
  // The number this engine reports for the code of standard number `code`.
  int code(int standard) const {
    // For standard code 33 this gives 33 on the standard engine and 23 on the alternate one. A
    // code missing from the table gives -1, so that the comparison fails instead of passing by
    // accident.
    if (!alternate) return standard;
    auto it = table.find(standard);
    return it != table.end() ? it->second : -1;
  }
};

// Loaded at the first call and kept until the process ends. All tests that call it share this one
// engine and whatever state the last one left, which is why they begin with start and its reset.
const Engine& standard_engine() {
  static const Engine e(load_copy(nullptr));
  return e;
}
const Engine& alternate_engine() {
  static const Engine e(load_copy("alternate"));
  return e;
}

// The test runs everything on both engines.
class Dialects : public ::testing::Test {
 protected:
  // The two dialect checks guard the comparisons: if both copies spoke the same dialect, the tests
  // would compare an engine with itself. A failed ASSERT in SetUp keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_NE(standard_engine().module, nullptr) << dlerror();
    ASSERT_NE(alternate_engine().module, nullptr) << dlerror();
    ASSERT_FALSE(standard_engine().alternate);
    ASSERT_TRUE(alternate_engine().alternate);
  }
  static std::vector<const Engine*> engines() {
    return {&standard_engine(), &alternate_engine()};
  }
  static const char* name(const Engine& e) { return e.alternate ? "alternate" : "standard"; }
};

// Every code constant of the engine's sources, by file and name: the rows
// of codes.def (CODE(kName, standard, ...) and CONTRACT_CODE(kName,
// number)), and any `constexpr int kName = N;` line of a source inside a
// namespace whose name ends in "code".
std::map<std::string, int> code_constants() {
  std::map<std::string, int> found;
  // On a row such as CODE(kName, 33, ...) group 2 is kName and group 3 is 33. The number may be
  // followed by a comma or a closing parenthesis, which covers both kinds of row.
  const std::regex row("^(CODE|CONTRACT_CODE)\\((k\\w+), (\\d+)[,)]");
  const std::regex opens("^\\s*namespace \\w*code \\{");
  // The scan ends a namespace at a closing brace that carries a "// namespace" comment. A bare
  // brace doesn't end it, and constants after it would still be counted.
  const std::regex closes("^\\s*\\}\\s*// namespace");
  const std::regex constant("constexpr int (k\\w+) = (\\d+);");
  DIR* dir = opendir(VORN_ENGINE_SOURCES);
  // A folder that can't be opened gives an empty map, which the caller catches with its check on
  // the number of constants.
  if (dir == nullptr) return found;
  while (dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    if (!std::regex_search(file, std::regex("\\.(h|cpp|def)$"))) continue;
    std::ifstream in(std::string(VORN_ENGINE_SOURCES) + "/" + file);
    // Starts anew for each file, so a namespace left open in one doesn't run on into the next.
    bool inside = false;
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (file == "codes.def" && std::regex_search(line, m, row)) {
        // The file name is part of the key, so constants of the same name in two files stay two
        // entries and a failure names the file.
        found[file + ": " + m[2].str()] = std::stoi(m[3].str());
      } else if (std::regex_search(line, opens)) {
        inside = true;
      } else if (inside && std::regex_search(line, closes)) {
        inside = false;
      } else if (inside && std::regex_search(line, m, constant)) {
        found[file + ": " + m[1].str()] = std::stoi(m[2].str());
      }
    }
  }
  closedir(dir);
  return found;
}

// ---------------------------------------------------------------------------

TEST(DialectChoice, ReadOnceWhenTheEngineIsLoaded) {
  // Just the exact lower-case word picks the alternate dialect. An empty value, other letter case
  // and an unknown word all give the standard one, without an error.
  const struct {
    const char* value;  // null: unset
    const char* dialect;
  } cases[] = {{nullptr, "standard"}, {"", "standard"},         {"standard", "standard"},
               {"alternate", "alternate"}, {"ALTERNATE", "standard"}, {"alt", "standard"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    void* module = load_copy(c.value);
    ASSERT_NE(module, nullptr) << dlerror();
    {
      // The Engine holds pointers into the module, so its scope ends before dlclose unmaps the
      // code behind them.
      const Engine e(module);
      EXPECT_EQ(e.reply("dialect"), c.dialect);
      // Neither a reset nor the variable set later changes it.
      setenv("VORNREF_DIALECT", std::strcmp(c.dialect, "alternate") == 0 ? "standard" : "alternate", 1);
      EXPECT_EQ(e.control("reset"), 0);
      unsetenv("VORNREF_DIALECT");
      EXPECT_EQ(e.reply("dialect"), c.dialect);
    }
    dlclose(module);
  }
}

TEST_F(Dialects, CodeTableCoversEveryCodeAndRenumbersAllButThree) {
  const std::map<int, int>& table = alternate_engine().table;
  EXPECT_EQ(standard_engine().table, table) << "both dialects list the same table";

  const std::map<std::string, int> constants = code_constants();
  // Guards the loop below: if the scan found nothing, say because the sources are laid out
  // differently, the loop would have nothing to check and would pass.
  ASSERT_GT(constants.size(), 60u) << "the code constants of " << VORN_ENGINE_SOURCES;
  std::set<int> codes;
  for (const auto& [where, code] : constants) {
    codes.insert(code);
    EXPECT_EQ(table.count(code), 1u) << where << " = " << code << " is not in the table";
  }
  // insert reports false for a number already there, so this shows that no two codes share an
  // alternate number and each can be turned back into one standard code.
  std::set<int> alternates;
  int colliding = 0;
  for (const auto& [standard, alternate] : table) {
    EXPECT_EQ(codes.count(standard), 1u) << standard << " is no code of the engine's";
    EXPECT_TRUE(alternates.insert(alternate).second) << "alternate " << alternate << " twice";
    if (standard == 0 || standard == 67 || standard == 1900) {
      EXPECT_EQ(alternate, standard);
      continue;
    }
    EXPECT_NE(alternate, standard);
    // Never the library's own codes, nor the codes that are no failure.
    for (int reserved : {0, 67, 1900, 56, 57, 8011, 8012, 8013, 8014, 8015}) {
      EXPECT_NE(alternate, reserved) << "for " << standard;
    }
    // Counts alternate numbers that are also some code's standard number. Such a number, passed on
    // without translation, reads as a different but valid code.
    if (codes.count(alternate) > 0) ++colliding;
  }
  // More than three quarters, multiplied out to stay in whole numbers: a table of 80 codes needs
  // at least 61 collisions, since 61 * 4 = 244 is above 240 and 60 * 4 is not.
  EXPECT_GT(colliding * 4, static_cast<int>(table.size()) * 3)
      << "most alternate numbers are other codes' standard numbers";
  EXPECT_EQ(table.at(33), 23);
  // The batch tests below read 35 as the end of a group and 33 as the end of the data, so an
  // alternate 35 that came out as 33 would make a boundary look like the end.
  EXPECT_NE(table.at(35), 33);
  EXPECT_NE(table.at(35), 35);
  EXPECT_NE(table.at(9000), 9000);
}

// Codes on their way out: as results, through `err`, on the per-cell paths
// with the journal off and on.
TEST_F(Dialects, CodesLeaveInTheDialectsNumbers) {
  using Call = std::function<int(const Engine&)>;
  const std::vector<std::string> strings = {"fixture dataset d", "fixture variable d s 8",
                                            "fixture cases d 1", "dict datastep 1"};
  std::vector<std::string> journalled = strings;
  // Runs after start has turned the journal off, so the same refused write is tried once on each
  // path.
  journalled.push_back("journal on");
  // Its address serves as a batch handle the engine didn't hand out. It is static so that the
  // lambdas, which capture nothing, can name it.
  static int not_a_batch = 0;
  const struct {
    const char* what;
    std::vector<std::string> setup;
    Call call;
    int code;  // standard number
  } cases[] = {
      {"a result: InsertVariable outside a data step", {},
       [](const Engine& e) { return e.InsertVariable("d", 0, "x", 0); }, 10},
      {"a result: a refused null text", {},
       [](const Engine& e) { return e.MakeCaseCursor(nullptr); }, 2},
      {"through err: GetVariableName without an active dataset", {},
       [](const Engine& e) {
         // Starting at -1 shows that the call wrote the slot; a value of 0 could be mistaken for a
         // success that was reported.
         int err = -1;
         e.GetVariableName(0, &err);
         return err;
       }, 14},
      {"through err: GetVarCountInDS of an unknown dataset", {},
       [](const Engine& e) {
         int err = -1;
         e.GetVarCountInDS("nothing", &err);
         return err;
       }, 11},
      {"through err: FetchManyCases without a cursor", {},
       [](const Engine& e) {
         int err = -1;
         int types[] = {0};
         e.FetchManyCases(1, types, 1, &err);
         return err;
       }, 32},
      {"a cell write, quiet: a number for a string", strings,
       [](const Engine& e) { return e.SetNCellValue("d", 0, 0, 1.0); }, 20},
      {"a cell write, journalled: a number for a string", journalled,
       [](const Engine& e) { return e.SetNCellValue("d", 0, 0, 1.0); }, 20},
      {"a cell read, quiet: not the batch", {},
       [](const Engine& e) {
         double value = 0;
         int flag = 0;
         return e.GetNumericValueBatch(0, &value, &flag, &not_a_batch);
       }, 39},
      {"a text cell read, quiet: not the batch", {},
       [](const Engine& e) {
         char buffer[9] = {};
         char* text = buffer;
         int flag = 0;
         return e.GetStringValueBatch(0, &text, 8, &flag, &not_a_batch);
       }, 39},
      {"a cell read, quiet: a null output", {},
       [](const Engine& e) {
         // Two things are wrong here, the null flag and the unknown batch. The expected 2 instead
         // of 39 shows that the null output is checked first.
         char buffer[9] = {};
         char* text = buffer;
         return e.GetStringValueBatch(0, &text, 8, nullptr, &not_a_batch);
       }, 2},
      {"a case, quiet: NextCaseBatch of no batch", {},
       [](const Engine& e) { return e.NextCaseBatch(nullptr); }, 39},
      {"output: EndProcedure with none open", {},
       [](const Engine& e) { return e.EndProcedure(); }, 81},
      {"XPath: an unknown handle", {},
       [](const Engine& e) { return e.RemoveXPathHandle("h"); }, 99},
      {"new variables: CommitHeader without a buffer", {},
       [](const Engine& e) { return e.CommitHeader(); }, 54},
  };
  for (const auto& c : cases) {
    for (const Engine* e : engines()) {
      SCOPED_TRACE(std::string(c.what) + ", " + name(*e));
      e->start(c.setup);
      EXPECT_EQ(c.call(*e), e->code(c.code));
    }
  }
}

// The code is compared as it stands, without Engine::code, because an injected number isn't
// translated on the alternate engine either.
TEST_F(Dialects, InjectedCodesAreReportedAsGiven) {
  const struct {
    const char* fault;
    std::function<int(const Engine&)> call;
    int code;
  } cases[] = {
      {"fail GetVariableCount 33",
       [](const Engine& e) {
         int err = -1;
         e.GetVariableCount(&err);
         return err;
       },
       33},
      {"fail NextCaseBatch 35", [](const Engine& e) { return e.NextCaseBatch(nullptr); }, 35},
      // In "keep" mode the work runs (and fails with 10), the code is the
      // injected one.
      {"fail InsertVariable 12 every keep",
       [](const Engine& e) { return e.InsertVariable("d", 0, "x", 0); }, 12},
  };
  // The fault is the only set-up command, so it is in place after the reset.
  // NextCaseBatch(nullptr) would answer 39 by itself, so the 35 can come only from the injection.
  for (const auto& c : cases) {
    for (const Engine* e : engines()) {
      SCOPED_TRACE(std::string(c.fault) + ", " + name(*e));
      e->start({c.fault});
      EXPECT_EQ(c.call(*e), c.code);
    }
  }
}

// A read of every case through batches, split group by split group, as
// the trace of its codes: "F" and the code of each FetchManyCases, then
// the code of each NextCaseBatch.
std::string read_by_batches(const Engine& e, int ask, std::vector<double>* values) {
  std::string trace;
  EXPECT_EQ(e.MakeCaseCursor("rs"), 0);
  int types[] = {0, 0};
  // The limit keeps a read that never reaches its end from hanging the test; the longest read
  // expected here takes three fetches.
  for (int fetches = 0; fetches < 20; ++fetches) {
    int err = -1;
    void* batch = e.FetchManyCases(ask, types, 2, &err);
    trace += (trace.empty() ? "F" : " F") + std::to_string(err);
    // The fetch's code is already in the trace, so a refused fetch still shows there.
    if (batch == nullptr) break;
    int code;
    // The first code other than 0 says why the batch stopped and is kept for the choice below.
    // Column 1 is x, the running number of the case.
    while ((code = e.NextCaseBatch(batch)) == 0) {
      double value = 0;
      int flag = -1;
      EXPECT_EQ(e.GetNumericValueBatch(1, &value, &flag, batch), 0);
      values->push_back(value);
      trace += " 0";
    }
    trace += " " + std::to_string(code);
    EXPECT_EQ(e.ClearBatchVornData(batch), 0);
    // Runs after the batch is cleared. At a group boundary SplitChange moves on to the next group
    // before the next fetch; a batch used up with 1900 just needs another fetch in the same group;
    // any other code ends the read.
    if (code == e.code(35)) EXPECT_EQ(e.SplitChange(""), 0);
    else if (code != e.code(1900)) break;
  }
  EXPECT_EQ(e.RemoveCaseCursor(), 0);
  return trace;
}

TEST_F(Dialects, BatchesEndGroupsAndDataInTheDialectsCodes) {
  // Group g = 1 of five cases, g = 2 of two; x counts the cases.
  std::vector<std::string> setup = {"fixture dataset d", "fixture variable d g 0",
                                    "fixture variable d x 0"};
  // The two numbers are g and x: i = 5 gives "fixture case d 1 5" and i = 6 gives "fixture case d
  // 2 6", where the group changes.
  for (int i = 1; i <= 7; ++i) {
    setup.push_back("fixture case d " + std::to_string(i <= 5 ? 1 : 2) + " " + std::to_string(i));
  }
  setup.push_back("fixture split d g");
  const std::vector<double> all = {1, 2, 3, 4, 5, 6, 7};
  for (const Engine* e : engines()) {
    SCOPED_TRACE(name(*e));
    e->start(setup);
    std::vector<double> values;
    const std::string trace = read_by_batches(*e, 10, &values);
    const std::string boundary = std::to_string(e->code(35)), end = std::to_string(e->code(33));
    // Standard: a batch per group.  Alternate: batches of three, so a group
    // of five takes two, the first used up with 1900.
    EXPECT_EQ(trace, e->alternate
                         ? "F67 0 0 0 1900 F67 0 0 " + boundary + " F67 0 0 " + end
                         : "F67 0 0 0 0 0 " + boundary + " F67 0 0 " + end);
    // The trace shows where the batches were cut; this shows that no case was lost or read twice
    // at a cut.
    EXPECT_EQ(values, all);
  }
}

TEST_F(Dialects, BatchesHoldAtMostThreeCasesInTheAlternateDialect) {
  const struct {
    int ask;
    const char* cap;  // casedata batch-cap
    // A batch holds the least of what was asked, the cap, the seven cases there are and, in the
    // alternate dialect, three. The code is 67 in exactly the rows where that is less than was
    // asked: asking for 5 gives 5 with code 0, or 3 with 67.
    int standard_cases, standard_code;
    int alternate_cases, alternate_code;
  } cases[] = {
      {10, "none", 7, 67, 3, 67}, {5, "none", 5, 0, 3, 67}, {3, "none", 3, 0, 3, 0},
      {2, "none", 2, 0, 2, 0},    {3, "2", 2, 67, 2, 67},
  };
  for (const auto& c : cases) {
    for (const Engine* e : engines()) {
      SCOPED_TRACE(std::string(name(*e)) + ", ask " + std::to_string(c.ask) + ", cap " + c.cap);
      e->start({"fixture dataset d", "fixture variable d x 0", "fixture cases d 7",
                std::string("casedata batch-cap ") + c.cap});
      ASSERT_EQ(e->MakeCaseCursor("r"), 0);
      int types[] = {0};
      int err = -1;
      void* batch = e->FetchManyCases(c.ask, types, 1, &err);
      ASSERT_NE(batch, nullptr);
      int cases_read = 0;
      while (e->NextCaseBatch(batch) == 0) ++cases_read;
      // The codes are compared without translation, which works because 0 and 67 keep their
      // numbers in both dialects.
      EXPECT_EQ(err, e->alternate ? c.alternate_code : c.standard_code);
      EXPECT_EQ(cases_read, e->alternate ? c.alternate_cases : c.standard_cases);
      e->ClearBatchVornData(batch);
      e->RemoveCaseCursor();
    }
  }
}

// The format types, as `formats` lists them: letters -> (standard, alternate).
std::map<std::string, std::pair<int, int>> format_table(const Engine& e) {
  std::map<std::string, std::pair<int, int>> table;
  for (const std::string& line : lines_of(e.reply("formats"))) {
    // "%15s" leaves room for the terminating null in these 16 bytes. A line that doesn't hold
    // letters and two numbers is skipped.
    char letters[16] = {};
    int standard = 0, alternate = 0;
    if (std::sscanf(line.c_str(), "%15s %d %d", letters, &standard, &alternate) == 3) {
      table[letters] = {standard, alternate};
    }
  }
  return table;
}

TEST_F(Dialects, FormatTypesRoundTripInTheDialectsNumbers) {
  const auto table = format_table(alternate_engine());
  EXPECT_EQ(format_table(standard_engine()), table);
  ASSERT_EQ(table.size(), 10u);
  std::set<int> standard_numbers;
  for (const auto& [letters, numbers] : table) standard_numbers.insert(numbers.first);
  for (const auto& [letters, numbers] : table) {
    // No type keeps its number, and each alternate number belongs to another type in the standard
    // dialect. DATE goes from 20 to 23, for example, and 23 is the standard DATETIME, so a mix-up
    // gives a valid but wrong format.
    EXPECT_NE(numbers.second, numbers.first) << letters;
    EXPECT_EQ(standard_numbers.count(numbers.second), 1u)
        << letters << ": its alternate number is another type's standard one";
  }
  EXPECT_EQ(table.at("F").first, 5);
  EXPECT_EQ(table.at("DATE").first, 20);

  for (const Engine* e : engines()) {
    // Picks the column of the table for the engine at hand, so the checks below are written once,
    // by letters.
    auto number = [&](const std::string& letters) {
      return e->alternate ? table.at(letters).second : table.at(letters).first;
    };
    e->start({"fixture dataset d", "fixture variable d n 0", "fixture variable d s 8"});
    // New variables: F8.2 and A8 in the dialect's numbers.
    int type = -1, width = -1, decimals = -1;
    EXPECT_EQ(e->GetVariableFormatType(0, &type, &width, &decimals), 0);
    EXPECT_EQ(type, number("F"));
    EXPECT_EQ(e->GetVariableFormatType(1, &type, &width, &decimals), 0);
    EXPECT_EQ(type, number("A"));
    for (const auto& [letters, numbers] : table) {
      SCOPED_TRACE(std::string(name(*e)) + ", " + letters);
      // A and AHEX go to the string variable s at index 1, the other types to the number n at
      // index 0. AHEX gets width 16, twice the string's 8 bytes.
      const bool text = letters == "A" || letters == "AHEX";
      const int index = text ? 1 : 0;
      const int wide = letters == "AHEX" ? 16 : text ? 8 : 11;
      ASSERT_EQ(e->StartDataStep(), 0);
      EXPECT_EQ(e->SetVarFormatInDS("d", index, number(letters), wide, 0), 0);
      ASSERT_EQ(e->EndDataStep(), 0);
      EXPECT_EQ(e->GetVariableFormatType(index, &type, &width, &decimals), 0);
      EXPECT_EQ(type, number(letters));
      EXPECT_EQ(width, wide);
      int err = -1;
      // The text form is the same in both dialects: DATE at width 11 reads "DATE11" whether its
      // number is 20 or 23. With the numeric getter above and the "ds variable" reply below, the
      // change is seen from three sides.
      EXPECT_STREQ(e->GetVariableFormat(index, &err), (letters + std::to_string(wide)).c_str());
      EXPECT_NE(e->reply("ds variable d " + std::to_string(index))
                    .find("format=" + std::to_string(number(letters)) + " " +
                          std::to_string(wide) + " 0"),
                std::string::npos);
      // The control command takes the dialect's numbers too.
      EXPECT_EQ(e->control("dict format d " + std::string(text ? "s " : "n ") +
                           std::to_string(number(letters)) + " " + std::to_string(wide) + " 0"),
                0);
      EXPECT_STREQ(e->GetVariableFormat(index, &err), (letters + std::to_string(wide)).c_str());
    }
  }
}

// A value shown in the output: the label of a category made from the value
// of the active dataset's variable t, in the format the test sets.
// `place` is the dimension's place in the engine's numbers.
std::string shown(const Engine& e, int format_type, double value, int place = 0) {
  // Each call resets the engine, so whatever a test set up before is gone afterwards. The
  // procedure and table opened here are not closed; the next start clears them away.
  e.start({"fixture dataset d", "fixture variable d tt 0",
           "dict format d tt " + std::to_string(format_type) + " 20 0"});
  EXPECT_EQ(e.StartProcedure("p"), 0);
  EXPECT_EQ(e.StartPivotTable("", "T", "s", 0), 0);
  EXPECT_EQ(e.AddDimension("", "T", "s", 0, "v", place, 0, 0, 0), 0);
  EXPECT_EQ(e.AddVarValueDoubleCategory("", "T", "s", 0, "v", place, 0, 0, 0, 0, value), 0);
  const std::string xml = e.reply("output xml");
  // The label is the text from the end of this tag to the next "<". Without such a category the
  // result is "(none)", which matches no expected text and so shows up plainly in the failure.
  const std::string open = "<category kind=\"varValue\">";
  const auto at = xml.find(open);
  if (at == std::string::npos) return "(none)";
  const auto from = at + open.size();
  return xml.substr(from, xml.find('<', from) - from);
}

TEST_F(Dialects, DatesCountFromTheDialectsOrigin) {
  const auto table = format_table(alternate_engine());
  // The values are seconds. 12219379200 is 141428 days, the span from 1582-10-14 to 1970-01-01, so
  // the alternate engine shows the standard origin. 90061 is one day and 3661 seconds: 01:01:01 on
  // the day after the origin, but 25:01:01 as a duration. The value -1 must fall on the day before
  // the origin, not be cut to the origin's own day.
  const struct {
    const char* format;
    double value;
    const char* standard;
    const char* alternate;
  } cases[] = {
      {"DATE", 0, "1970-01-01", "1582-10-14"},
      {"DATE", 12219379200.0, "2357-03-21", "1970-01-01"},
      {"DATE", 13928544000.0, "2411-05-19", "2024-02-29"},
      {"DATETIME", 90061, "1970-01-02 01:01:01", "1582-10-15 01:01:01"},
      {"DATETIME", -1, "1969-12-31 23:59:59", "1582-10-13 23:59:59"},
      {"TIME", 90061, "25:01:01", "25:01:01"},  // a duration has no origin
  };
  for (const auto& c : cases) {
    for (const Engine* e : engines()) {
      SCOPED_TRACE(std::string(name(*e)) + ", " + c.format + " " + std::to_string(c.value));
      const auto& numbers = table.at(c.format);
      EXPECT_EQ(shown(*e, e->alternate ? numbers.second : numbers.first, c.value),
                e->alternate ? c.alternate : c.standard);
    }
  }
}

// Names and string widths: each dialect by its own rules.
TEST_F(Dialects, NamesAndWidthsFollowTheDialectsRules) {
  using Call = std::function<int(const Engine&)>;
  const std::vector<std::string> in_step = {"fixture dataset d", "fixture variable d a 0",
                                            "dict datastep 1"};
  const std::vector<std::string> active = {"fixture dataset d", "fixture variable d a 0"};
  // Captured by value, because the lambda is stored in the table and called after the name passed
  // here is gone.
  auto insert = [](std::string name, int type) {
    return [=](const Engine& e) { return e.InsertVariable("d", 1, name.c_str(), type); };
  };
  auto define = [](std::vector<std::string> names, std::vector<int> types) {
    return [=](const Engine& e) {
      // The calls take writable pointers. The texts point into the captured names, which outlive
      // the call, while the types are copied because a lambda's captures are const. The buffer is
      // allocated for the same count before it is filled.
      std::vector<char*> texts;
      for (const std::string& n : names) texts.push_back(const_cast<char*>(n.c_str()));
      std::vector<int> t = types;
      EXPECT_EQ(e.AllocNewVarsBuffer(static_cast<int>(names.size())), 0);
      return e.SetVarNameAndType(texts.data(), t.data(), static_cast<int>(names.size()));
    };
  };
  // The rows sit on both sides of each limit: 128 and 129 bytes, 4096 and 4097, 32767 and 32768.
  // The two ways of adding variables report the same trouble by different codes: a name already
  // taken is 18 from InsertVariable and 59 from SetVarNameAndType, and too wide a string is 17 and
  // 61.
  const struct {
    const char* what;
    std::vector<std::string> setup;
    Call call;
    int standard, alternate;  // both in standard numbers
  } cases[] = {
      {"a name that differs only in case", in_step, insert("A", 0), 18, 0},
      {"the same name", in_step, insert("a", 0), 18, 18},
      {"a name of 64 bytes", in_step, insert(std::string(64, 'n'), 0), 0, 0},
      {"a name of 128 bytes", in_step, insert(std::string(128, 'n'), 0), 19, 0},
      {"a name of 129 bytes", in_step, insert(std::string(129, 'n'), 0), 19, 19},
      {"a string of 4096 bytes", in_step, insert("w", 4096), 0, 0},
      {"a string of 4097 bytes", in_step, insert("w", 4097), 0, 17},
      {"a string of 32767 bytes", in_step, insert("w", 32767), 0, 17},
      {"a string of 32768 bytes", in_step, insert("w", 32768), 17, 17},
      {"new variables that differ only in case", active, define({"x", "X"}, {0, 0}), 59, 0},
      {"a new variable named as one of the dataset's but for case", active,
       define({"A"}, {0}), 59, 0},
      {"a new string of 4097 bytes", active, define({"w"}, {4097}), 0, 61},
      {"a set naming a variable in another case: lookups are exact", in_step,
       [](const Engine& e) {
         char name[] = "A";
         char* names[] = {name};
         int err = -1;
         e.SetMultiResponseSetInDS("d", "$s", "set", 1, "1", names, 1, &err);
         return err;
       },
       66, 66},
  };
  for (const auto& c : cases) {
    for (const Engine* e : engines()) {
      SCOPED_TRACE(std::string(c.what) + ", " + name(*e));
      e->start(c.setup);
      // The table first says which refusal the dialect's rule leads to, and code then turns it
      // into that dialect's number, so 17 in the alternate column is not compared as a plain 17.
      EXPECT_EQ(c.call(*e), e->code(e->alternate ? c.alternate : c.standard));
    }
  }
  // Both "a" and "A" in the alternate dialect, each found by its own name.
  const Engine& e = alternate_engine();
  e.start(in_step);
  ASSERT_EQ(e.InsertVariable("d", 1, "A", 0), 0);
  char upper[] = "A";
  char* names[] = {upper};
  int err = -1;
  e.SetMultiResponseSetInDS("d", "$s", "set", 1, "1", names, 1, &err);
  EXPECT_EQ(err, 0);
  // Seven characters are just the two variables and the tab between them, so the rest of the dump
  // doesn't matter here.
  EXPECT_EQ(e.reply("ds dump d").substr(0, 7), "a:0\tA:0");
}

TEST_F(Dialects, SystemMissingValueIsTheDialectsOwn) {
  // Each dialect's missing value is an ordinary number in the other: -1e300 comes back with flag 0
  // from the standard engine and flag 2 from the alternate one, and -DBL_MAX the other way round.
  const double values[] = {std::nan(""), -DBL_MAX, -1e300, 1.5};
  for (const Engine* e : engines()) {
    SCOPED_TRACE(name(*e));
    const double missing = e->alternate ? -1e300 : -DBL_MAX;
    double value = 0;
    EXPECT_EQ(e->GetSystemMissingValue(&value), 0);
    EXPECT_EQ(value, missing);
    e->start({"fixture dataset d", "fixture variable d n 0", "fixture cases d 4",
              "dict datastep 1"});
    for (int i = 0; i < 4; ++i) ASSERT_EQ(e->SetNCellValue("d", i, 0, values[i]), 0);
    ASSERT_EQ(e->MakeCaseCursor("r"), 0);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(values[i]);
      ASSERT_EQ(e->NextCase(), 0);
      int flag = -1;
      ASSERT_EQ(e->GetNumericValue(0, &value, &flag), 0);
      const bool is_missing = std::isnan(values[i]) || values[i] == missing;
      // A NaN is read back as the dialect's missing value; the other values come back exactly as
      // written, so they can be compared with ==.
      EXPECT_EQ(value, std::isnan(values[i]) ? missing : values[i]);
      EXPECT_EQ(flag, is_missing ? 2 : 0);
    }
    e->RemoveCaseCursor();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Conventions a test sets through VORNREF_CONVENTIONS, over either dialect.

const char kPicked[] =
    "origin=1900-01-01;unit=86400;dates=dmy-mon;clock=hm;"
    "formats=A:44,AHEX:45,COMMA:46,DOLLAR:47,F:40,N:48,E:49,DATE:41,TIME:43,DATETIME:42;"
    "names=2-20;case=keep;widest=300;"
    "missing=none:9,one:8,two:7,three:6,range:5,range_one:4;places=row:7,column:5,layer:3";

// The standard dialect under kPicked, loaded once and shared. Its result codes are the standard
// ones, so the tests below compare them without translation.
const Engine& picked_engine() {
  static const Engine e(load_copy(nullptr, kPicked));
  return e;
}

std::map<std::string, std::string> conventions_of(const Engine& e) {
  std::map<std::string, std::string> found;
  for (const std::string& line : lines_of(e.reply("conventions"))) {
    const auto blank = line.find(' ');
    // Repeated keys, such as "error", are joined with "|" in the order of the reply. This relies
    // on C++17 evaluating the right side of += first: if found[...] made its entry before count
    // looked, each value would begin with "|". A line without a blank becomes both key and value,
    // since npos + 1 is 0.
    found[line.substr(0, blank)] += (found.count(line.substr(0, blank)) ? "|" : "") +
                                    line.substr(blank + 1);
  }
  return found;
}

TEST(Conventions, TheDialectsOwnWithoutSettings) {
  const auto standard = conventions_of(standard_engine());
  EXPECT_EQ(standard.at("origin"), "1970-01-01T00:00:00");
  EXPECT_EQ(standard.at("unit"), "1");
  EXPECT_EQ(standard.at("dates"), "iso");
  EXPECT_EQ(standard.at("clock"), "hms");
  EXPECT_EQ(standard.at("names"), "1-64");
  EXPECT_EQ(standard.at("case"), "ignore");
  EXPECT_EQ(standard.at("widest"), "32767");
  EXPECT_EQ(standard.at("missing"), "none:0,one:1,two:2,three:3,range:-2,range_one:-3");
  EXPECT_EQ(standard.at("places"), "row:0,column:1,layer:2");
  EXPECT_EQ(standard.at("formats"),
            "A:1,AHEX:2,COMMA:3,DOLLAR:4,F:5,N:6,E:17,DATE:20,TIME:22,DATETIME:23");
  // The reply lists a setting it couldn't take under "error", so a missing key means that nothing
  // was refused.
  EXPECT_EQ(standard.count("error"), 0u);
  const auto alternate = conventions_of(alternate_engine());
  EXPECT_EQ(alternate.at("origin"), "1582-10-14T00:00:00");
  EXPECT_EQ(alternate.at("names"), "1-128");
  EXPECT_EQ(alternate.at("case"), "keep");
  EXPECT_EQ(alternate.at("widest"), "4096");
  EXPECT_EQ(alternate.at("formats"),
            "A:5,AHEX:6,COMMA:17,DOLLAR:3,F:1,N:2,E:4,DATE:23,TIME:20,DATETIME:22");
}

TEST(Conventions, SettingsThatCannotBeTakenAreNamedAndChangeNothing) {
  void* module = load_copy("alternate", "unit=0;dates=julian;bogus=1;case=ignore;case=keep;"
                                        "names=9-3;formats=F:1,A:1;places=row:1;origin=1600-13-01");
  ASSERT_NE(module, nullptr) << dlerror();
  const Engine e(module);
  const auto found = conventions_of(e);
  // The refused settings come back word for word and in the order given. case=ignore among them is
  // taken, and it differs from the alternate dialect's own "keep", so the check below can tell the
  // first setting from both the default and the later one.
  EXPECT_EQ(found.at("error"), "unit=0|dates=julian|bogus=1|case=keep|names=9-3|formats=F:1,A:1|"
                               "places=row:1|origin=1600-13-01");
  EXPECT_EQ(found.at("case"), "ignore");  // the first setting of a key is taken
  EXPECT_EQ(found.at("unit"), "1");
  EXPECT_EQ(found.at("names"), "1-128");
  EXPECT_EQ(found.at("origin"), "1582-10-14T00:00:00");
  EXPECT_EQ(found.at("places"), "row:0,column:1,layer:2");
}

TEST(Conventions, PickedConventionsTakeEffect) {
  const Engine& e = picked_engine();
  ASSERT_NE(e.module, nullptr) << dlerror();
  EXPECT_EQ(conventions_of(e).count("error"), 0u);
  // Dates: days from 1900-01-01, written as 01-MAR-2024, the clock in minutes.
  EXPECT_EQ(shown(e, 41, 45350, 7), "01-MAR-2024");
  // Place 7 is passed because kPicked numbers a row 7; the default 0 names no place here and
  // AddDimension would refuse it. Day 0 is the origin itself, and 45350 days later is 1 March
  // 2024, so 45349.5 is noon on 29 February.
  EXPECT_EQ(shown(e, 41, 0, 7), "01-JAN-1900");
  EXPECT_EQ(shown(e, 42, 45349.5, 7), "29-FEB-2024 12:00");
  // Half of a unit of 86400 seconds is 43200 seconds. The seconds are shown although clock=hm
  // drops them from a date-time, so that setting doesn't reach durations.
  EXPECT_EQ(shown(e, 43, 0.5, 7), "12:00:00");  // a duration of half a unit
  EXPECT_EQ(shown(e, 40, 45350, 7), "45350");  // no date: a number

  // Format numbers: the picked ones, not the standard ones.
  e.start({"fixture dataset d", "fixture variable d n 0", "fixture variable d s 8",
           "dict datastep 1"});
  int type = -1, width = -1, decimals = -1;
  EXPECT_EQ(e.SetVarFormatInDS("d", 0, 41, 11, 0), 0);
  EXPECT_EQ(e.SetVarFormatInDS("d", 0, 20, 11, 0), 22);  // standard DATE: no type here
  EXPECT_EQ(e.SetVarFormatInDS("d", 1, 44, 8, 0), 0);
  EXPECT_EQ(e.SetVarFormatInDS("d", 1, 1, 8, 0), 22);
  // Names of 2 to 20 bytes, case kept; strings up to 300 bytes.
  EXPECT_EQ(e.InsertVariable("d", 2, "a", 0), 19);
  // The shortest name allowed. "AB" is accepted next to it because case=keep makes them two names;
  // the standard dialect by itself would answer 18.
  EXPECT_EQ(e.InsertVariable("d", 2, "ab", 0), 0);
  EXPECT_EQ(e.InsertVariable("d", 2, "AB", 0), 0);
  EXPECT_EQ(e.InsertVariable("d", 2, std::string(20, 'n').c_str(), 0), 0);
  EXPECT_EQ(e.InsertVariable("d", 2, std::string(21, 'm').c_str(), 0), 19);
  EXPECT_EQ(e.InsertVariable("d", 2, "ww", 300), 0);
  EXPECT_EQ(e.InsertVariable("d", 2, "xx", 301), 17);
  // Missing-value formats in the picked numbers, in and out.
  EXPECT_EQ(e.SetVarNMissingValuesInDS("d", 0, 5, 1, 2, 0), 0);
  EXPECT_EQ(e.SetVarNMissingValuesInDS("d", 0, -2, 1, 2, 0), 24);
  EXPECT_EQ(e.SetVarCMissingValuesInDS("d", 1, 8, "zz", "", ""), 0);
  EXPECT_EQ(e.SetVarCMissingValuesInDS("d", 1, 1, "zz", "", ""), 24);
  ASSERT_EQ(e.EndDataStep(), 0);
  EXPECT_EQ(e.GetVariableFormatType(0, &type, &width, &decimals), 0);
  EXPECT_EQ(type, 41);
  int err = -1;
  EXPECT_STREQ(e.GetVariableFormat(0, &err), "DATE11");
  EXPECT_EQ(e.GetVariableFormatType(1, &type, &width, &decimals), 0);
  EXPECT_EQ(type, 44);
  int format = 0;
  double v1 = 0, v2 = 0, v3 = 0;
  EXPECT_EQ(e.GetVarNMissingValues(0, &format, &v1, &v2, &v3), 0);
  EXPECT_EQ(format, 5);
  // Eight bytes for the string variable's width and one for the terminating null.
  char f1[9] = {0}, f2[9] = {0}, f3[9] = {0};
  EXPECT_EQ(e.GetVarCMissingValues(1, &format, f1, f2, f3), 0);
  EXPECT_EQ(format, 8);
  // Dimension places: 7 a row, 5 a column; the engine's 0 is none here.
  ASSERT_EQ(e.StartProcedure("p"), 0);
  ASSERT_EQ(e.StartPivotTable("", "T", "s", 0), 0);
  EXPECT_EQ(e.AddDimension("", "T", "s", 0, "r", 7, 1, 0, 0), 0);
  EXPECT_EQ(e.AddDimension("", "T", "s", 0, "c", 5, 1, 0, 0), 0);
  EXPECT_EQ(e.AddDimension("", "T", "s", 0, "z", 0, 1, 0, 0), 86);
  // A category names its dimension by both name and place, so the right name with place 0 is
  // refused below, with 88 where AddDimension gave 86.
  EXPECT_EQ(e.AddNumberCategory("", "T", "s", 0, "r", 7, 1, 0, 0, 1), 0);
  EXPECT_EQ(e.AddNumberCategory("", "T", "s", 0, "r", 0, 1, 0, 0, 1), 88);
  const std::string xml = e.reply("output xml");
  // The output names places by word, so it shows that 7 and 5 were understood as row and column
  // and not just stored.
  EXPECT_NE(xml.find("name=\"r\" place=\"row\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("name=\"c\" place=\"column\""), std::string::npos) << xml;
}

TEST(Conventions, EveryDateStyleAndClock) {
  // 1709164800 seconds are 19782 days from 1970-01-01, and the date-time adds 49510 seconds, which
  // is 13:45:10. In the last row 12707640 minutes are 8824.75 days; counted from six in the
  // morning they end at midnight on 29 February 2024, and 825.17 minutes more give the same clock
  // time. Day 060 is 31 + 29.
  const struct {
    const char* settings;
    double date, datetime;  // both 2024-02-29, the date-time at 13:45:10
    const char* date_text;
    const char* datetime_text;
  } cases[] = {
      {"dates=iso", 1709164800, 1709214310, "2024-02-29", "2024-02-29 13:45:10"},
      {"dates=dmy-mon;clock=hms", 1709164800, 1709214310, "29-FEB-2024", "29-FEB-2024 13:45:10"},
      {"dates=mdy;clock=hm", 1709164800, 1709214310, "02/29/2024", "02/29/2024 13:45"},
      {"dates=dmy-dot;clock=none", 1709164800, 1709214310, "29.02.2024", "29.02.2024"},
      {"dates=day-of-year", 1709164800, 1709214310, "2024:060", "2024:060 13:45:10"},
      // An origin with a time of day, in minutes.
      {"origin=2000-01-01T06:00:00;unit=60", 12707640, 12708465.1666666667, "2024-02-29",
       "2024-02-29 13:45:10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    // The settings are read at load, so each row needs a copy of its own.
    void* module = load_copy(nullptr, c.settings);
    ASSERT_NE(module, nullptr) << dlerror();
    const Engine e(module);
    EXPECT_EQ(conventions_of(e).count("error"), 0u);
    // 20 and 23 are the standard numbers of DATE and DATETIME, which hold here because no row sets
    // formats.
    EXPECT_EQ(shown(e, 20, c.date), c.date_text);
    EXPECT_EQ(shown(e, 23, c.datetime), c.datetime_text);
  }
}

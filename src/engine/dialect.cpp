// The engine's dialects: which one is spoken, the code table, the format
// type table, and the control commands that show them (README.md,
// "Dialects").
//
//   dialect       "standard" or "alternate"
//   codes         the code table, one line "STANDARD ALTERNATE" per code,
//                 in either dialect
//   formats       the format types, one line "LETTERS STANDARD ALTERNATE"
//                 per type, in either dialect

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine.h"

namespace vornref {

namespace {

// Every code the engine reports, with the number the alternate dialect
// reports instead (codes.def).  Codes of the control commands
// (vornref_control's own code) are not translated; codes injected by
// "fail" are reported as they were given.
struct CodeRow {
  int standard;
  int alternate;
};

constexpr CodeRow kCodes[] = {
#define CODE(name, standard, alternate, meaning) {standard, alternate},
#define CONTRACT_CODE(name, number) {number, number},
#include "codes.def"
#undef CODE
#undef CONTRACT_CODE
};

// The display format types: letters, the engine's (standard) number and
// the alternate dialect's.  The alternate numbers are the same ten numbers
// dealt out anew, each another type's standard number.
struct FormatRow {
  const char* letters;
  int standard;
  int alternate;
};

constexpr FormatRow kFormats[] = {
    {"A", 1, 5},     {"AHEX", 2, 6}, {"COMMA", 3, 17}, {"DOLLAR", 4, 3},
    {"F", 5, 1},     {"N", 6, 2},    {"E", 17, 4},     {"DATE", 20, 23},
    {"TIME", 22, 20}, {"DATETIME", 23, 22},
};

// The alternate numbers of the codes below 128, by standard code, for the
// look-up of a code on its way out; the others are looked up in kCodes.
constexpr int kDirect = 128;
struct DirectTable {
  int alternate[kDirect];
};

constexpr DirectTable direct_table() {
  DirectTable t{};
  for (int c = 0; c < kDirect; ++c) t.alternate[c] = c;
  for (const CodeRow& row : kCodes) {
    if (row.standard >= 0 && row.standard < kDirect) t.alternate[row.standard] = row.alternate;
  }
  return t;
}

constexpr DirectTable kDirectCodes = direct_table();

// The dialects' settings.  Day 0 of the alternate dialect's dates is
// 1582-10-14, 141428 days before 1970-01-01 (proleptic Gregorian).
constexpr Dialect kStandard{};

Dialect alternate_dialect() {
  Dialect d;
  d.alternate = true;
  d.system_missing = -1e300;
  d.max_string_width = 4096;
  d.max_name_bytes = 128;
  d.names_keep_case = true;
  d.batch_limit = 3;
  d.epoch_days = -141428;
  // What the flag signals is the engine's own: this dialect never says
  // "end", so that a caller whose loop over the groups waits for it is
  // found out.
  d.end_split_flag = false;
  return d;
}

// Read once, when the engine is loaded: "alternate" selects the alternate
// dialect; anything else, or nothing, the standard one.
bool select_dialect() {
  const char* chosen = std::getenv("VORNREF_DIALECT");
  if (chosen != nullptr && std::strcmp(chosen, "alternate") == 0) {
    the_dialect = alternate_dialect();
  }
  return true;
}

int dialect_command(const std::vector<std::string>& w, std::string& reply) {
  if (!w.empty()) return code::kUnknownCommand;
  reply = dialect().alternate ? "alternate" : "standard";
  return 0;
}

int codes_command(const std::vector<std::string>& w, std::string& reply) {
  if (!w.empty()) return code::kUnknownCommand;
  for (const CodeRow& row : kCodes) {
    reply += std::to_string(row.standard) + " " + std::to_string(row.alternate) + "\n";
  }
  return 0;
}

int formats_command(const std::vector<std::string>& w, std::string& reply) {
  if (!w.empty()) return code::kUnknownCommand;
  for (const FormatRow& row : kFormats) {
    reply += std::string(row.letters) + " " + std::to_string(row.standard) + " " +
             std::to_string(row.alternate) + "\n";
  }
  return 0;
}

}  // namespace

// Constant-initialised to the standard dialect, so that it holds a dialect
// before any initialiser runs; the engine's load then selects one.
Dialect the_dialect = kStandard;

namespace {
const bool kSelected = select_dialect();
const bool kCommands = add_command("dialect", dialect_command) &&
                       add_command("codes", codes_command) &&
                       add_command("formats", formats_command);
}  // namespace

int reported_code(int actual) {
  if (!the_dialect.alternate) return actual;
  if (actual >= 0 && actual < kDirect) return kDirectCodes.alternate[actual];
  for (const CodeRow& row : kCodes) {
    if (row.standard == actual) return row.alternate;
  }
  return actual;
}

int interface_format(int type) {
  if (!the_dialect.alternate) return type;
  for (const FormatRow& row : kFormats) {
    if (row.standard == type) return row.alternate;
  }
  return type;
}

int engine_format(int type) {
  if (!the_dialect.alternate) return type;
  for (const FormatRow& row : kFormats) {
    if (row.alternate == type) return row.standard;
  }
  return type;
}

const char* format_letters(int type) {
  for (const FormatRow& row : kFormats) {
    if (row.standard == type) return row.letters;
  }
  return nullptr;
}

}  // namespace vornref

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
// reports instead.  The alternate numbers are mostly other codes' standard
// numbers, so that a caller that reads one dialect's codes as the other's
// takes them for something else.  0, 67 and 1900 are the same in both.
// Codes of the control commands (vornref_control's own code) are not
// translated; codes injected by "fail" are reported as they were given.
struct CodeRow {
  int standard;
  int alternate;
};

constexpr CodeRow kCodes[] = {
    {0, 0},        // success
    {2, 37},       // invalid argument: a null text or pointer, a negative count
    {3, 88},       // unknown output language
    {4, 99},       // the folder does not exist
    {5, 84},       // the graphic file does not exist
    {6, 91},       // the text cannot be converted
    {7, 81},       // unknown control command or bad arguments
    {8, 40},       // out of memory; nothing handed out
    {10, 62},      // the call needs an open data step
    {11, 32},      // no dataset of that name
    {12, 39},      // variable index outside the dataset
    {13, 34},      // case index outside the dataset
    {14, 54},      // no active dataset
    {15, 85},      // a dataset of that name exists already
    {16, 80},      // a data step is already open
    {17, 61},      // variable type neither 0 nor a string width
    {18, 59},      // the dataset has a variable of that name already
    {19, 60},      // the variable name is not allowed
    {20, 41},      // the value's type does not match the variable's
    {21, 97},      // the text is longer than the variable's width
    {22, 92},      // the format does not suit the variable
    {23, 86},      // unknown measurement level, or scale for a string
    {24, 95},      // unknown missing-value format, or a reversed range
    {25, 82},      // the dataset name is empty
    {30, 16},      // a case cursor exists already
    {31, 3},       // the cursor's access mode is neither "r" nor "rs"
    {32, 11},      // no case cursor (or its dataset is gone)
    {33, 23},      // end of the data
    {34, 13},      // no current case
    {35, 36},      // split boundary: the next case is in the next group
    {36, 35},      // the current split group has further cases
    {37, 20},      // the variable types do not match the active dataset
    {38, 30},      // a batch of cases is still outstanding
    {39, 12},      // not the outstanding batch
    {40, 14},      // the batch has no current case
    {41, 2},       // a number read of a string variable, or the other way
    {42, 58},      // the batch size is below 1
    {50, 64},      // no attribute of that name
    {51, 65},      // no multiple-response set of that name
    {52, 53},      // the variable is a string variable
    {53, 52},      // the variable is numeric
    {54, 10},      // no buffer for new variables
    {55, 42},      // the number of new variables differs from the buffer's
    {58, 24},      // the number of new variables is negative
    {59, 18},      // a new variable's name is repeated or taken
    {60, 19},      // a new variable's name is empty
    {61, 17},      // a new variable's type is out of range
    {62, 63},      // the new variables' names and types are not yet given
    {63, 38},      // a data step is open
    {64, 50},      // the attribute name is empty
    {65, 51},      // the set name is empty, or the set's kind unknown
    {66, 33},      // a listed variable is not in the dataset
    {67, 67},      // a batch with fewer cases than asked (not a failure)
    {80, 15},      // a procedure is already open
    {81, 7},       // no procedure is open
    {82, 25},      // the procedure name is empty
    {83, 94},      // the table title is empty
    {84, 5},       // no such table in the open procedure
    {85, 87},      // a table with this key exists already
    {86, 22},      // the dimension's place is not row, column or layer
    {87, 66},      // the table has a dimension of this name already
    {88, 31},      // no such dimension
    {89, 93},      // a dimension has no current category
    {90, 21},      // the value's kind does not match the variable's type
    {91, 6},       // not a valid date
    {92, 96},      // the format's parameter is outside 0 to 10
    {93, 89},      // no cell at the current categories
    {94, 83},      // the footnote text is empty
    {95, 100},     // a negative column width, or a minimum above the maximum
    {96, 102},     // a negative number of blank lines
    {97, 98},      // the text length is negative or beyond the text
    {98, 4},       // the XPath handle is empty
    {99, 101},     // no XPath snapshot of that handle
    {100, 103},    // the XPath context expression is invalid
    {101, 104},    // the XPath expression is invalid, or its evaluation failed
    {102, 105},    // the XPath context expression does not give nodes
    {103, 55},     // the table already has cells
    {104, 90},     // the output page could not be written
    {105, 49},     // the dimension name is empty
    {1900, 1900},  // the batch is used up; the group goes on (not a failure)
    {9000, 8},     // not supported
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

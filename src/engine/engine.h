// The reference engine's inner interface: the exported backend functions,
// the codes, the journal and fault injection every function goes through,
// the account of what was handed out, the control commands and the model of
// datasets shared by its parts.
#ifndef VORNREF_ENGINE_H
#define VORNREF_ENGINE_H

#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../backend/export.h"

extern "C" {
#define VORN_FN(ret, name, params) VORN_EXPORT ret name params;
#include "../backend/functions.def"
#undef VORN_FN

// Test and set-up commands, one per call; see README.md.  The reply stays
// valid until the next call.
VORN_EXPORT void vornref_control(char** command, char** reply, int* code);
}

namespace vornref {

// ---------------------------------------------------------------------------
// Codes, in the engine's own (standard) numbering: codes.def has them all
// with their meanings and their numbers in the alternate dialect.
namespace code {
#define CODE(name, standard, alternate, meaning) inline constexpr int name = standard;
#define CONTRACT_CODE(name, number) inline constexpr int name = number;
#include "codes.def"
#undef CODE
#undef CONTRACT_CODE
}  // namespace code

// ---------------------------------------------------------------------------
// Dialects (README.md, "Dialects").  The engine speaks one of two dialects,
// chosen once when it is loaded from VORNREF_DIALECT ("alternate", or the
// standard one): the same functions and the same rules, but its own numbers
// wherever the rules leave them to the engine.  Inside, the engine works in
// the standard numbering throughout; the alternate one is applied where
// codes and format types leave it and where format types enter it.
// How the engine writes the date part of a date value it shows, and the
// time of day of a date-time value (docs/dialects.md, "Conventions").
enum class DateStyle { kIso, kDayMonthName, kMonthDayYear, kDayMonthYearDots, kDayOfYear };
enum class ClockStyle { kSeconds, kMinutes, kNone };

struct Dialect {
  bool alternate = false;
  double system_missing = -1.7976931348623157e308;  // -DBL_MAX
  int max_string_width = 32767;     // widest string variable, in bytes
  std::size_t min_name_bytes = 1;   // shortest variable name
  std::size_t max_name_bytes = 64;  // longest variable name
  bool names_keep_case = false;     // false: names compare ignoring ASCII case
  int batch_limit = 0;              // most cases in a batch; 0: no limit
  long long epoch_seconds = 0;      // instant of date value 0, in seconds from 1970-01-01
  double seconds_per_unit = 1;      // seconds in one unit of a date or time value
  DateStyle date_style = DateStyle::kIso;
  ClockStyle clock = ClockStyle::kSeconds;
  // The numbers at the interface of the missing-value formats none, one,
  // two and three values, a range, a range and a value (the engine keeps
  // 0, 1, 2, 3, -2, -3), and of the dimension places row, column, layer
  // (kept as 0, 1, 2).
  int missing_formats[6] = {0, 1, 2, 3, -2, -3};
  int places[3] = {0, 1, 2};
  bool end_split_flag = true;       // false: IsEndSplit's flag is always 0
};
// A plain global: the standard dialect until the engine's load selects one.
extern Dialect the_dialect;
inline const Dialect& dialect() { return the_dialect; }

// The code the caller sees for the engine's code `actual`: itself in the
// standard dialect, the alternate number of the code table in the other
// (0 stays 0 in both, inline, so that a successful cell call costs a test).
int reported_code(int actual);
inline int reported(int actual) {
  return __builtin_expect(actual == 0, 1) ? 0 : reported_code(actual);
}

// Display format types between the engine's numbering (the standard one,
// which Variable::format_type holds) and the dialect's numbering at the
// interface.  Numbers that are no format type pass unchanged.
int interface_format(int type);  // the engine's number as the caller sees it
int engine_format(int type);     // the caller's number as the engine keeps it
// The letters of format type `type` (the engine's numbering), or null.
const char* format_letters(int type);
// Missing-value formats and dimension places between the engine's numbers
// and those at the interface; a number at the interface that names none
// becomes -1, which the engine refuses.
int engine_missing_format(int format);
int interface_missing_format(int format);
int engine_place(int place);
// A day's date from its number of days from 1970-01-01 (proleptic
// Gregorian).
struct Civil {
  long long year, month, day;
};
Civil civil_from_days(long long days);
long long days_from_civil(long long year, long long month, long long day);

// ---------------------------------------------------------------------------
// Function identities, in table order.
enum class Fn : int {
#define VORN_FN(ret, name, params) name,
#include "../backend/functions.def"
#undef VORN_FN
  kCount
};
const char* name_of(Fn fn);
bool fn_by_name(const std::string& name, Fn* fn);

// ---------------------------------------------------------------------------
// The work of the exports.  exports.cpp defines every export of
// ../backend/functions.def: its prologue (the call counted and journalled,
// an injected code, refused arguments) and the code it hands back, in the
// dialect's numbering, as the line's form says.  Between them it calls
// vornref::work::NAME with the export's own parameters, which the engine's
// parts define: it does the work and gives the engine's own (standard)
// code, as its result or, for the form `err`, through *err, which is then
// never null and 0 until the work sets it.  A function without its work
// leaves the engine unlinked.
// The work of the per-cell functions is inline (cells.h), so that their
// exports take it without a call.
#define VORNREF_WORK_code
#define VORNREF_WORK_err
#define VORNREF_WORK_both
#define VORNREF_WORK_value
#define VORNREF_WORK_always
#define VORNREF_WORK_cell inline
#define VORNREF_WORK_cell_flag inline
namespace work {
#define VORN_FUNCTION(ret, name, params, form, args) VORNREF_WORK_##form ret name params;
#include "../backend/functions.def"
#undef VORN_FUNCTION
}  // namespace work

// Whether the call in progress reports success when its work gives `code`:
// a code injected in "keep" mode takes the place of the engine's.  For the
// work whose effects stand only when the call succeeds.
bool reports_success(int code);

// ---------------------------------------------------------------------------
// Journal, injected codes and refused arguments.  The arguments of a line of
// functions.def, in the kinds below, are what the journal shows and what is
// checked.  The call is counted and journalled with its arguments (while
// the journal is on; formatted by format_arg()).  A code injected for this call either replaces the work
// (call.fails()) or, in "keep" mode, lets the work run and replaces only the
// code it reports (call.code()).  A null text or a null Out pointer among
// the arguments makes call.refused() true: the export then answers
// code::kInvalidArgument without touching anything.

template <class T>
struct Ptr {  // a pointer journalled as & or NULL, which may be null
  T* p;
};
template <class T>
struct Out {  // a pointer the call writes through: journalled as & or NULL,
  T* p;       // refused when null
};
template <class T>
struct Cleared {  // an Out emptied (set to T{}) before anything but a
  T* p;           // refusal: before an injected code replaces the work too
};
template <class T>
Ptr(T*) -> Ptr<T>;
template <class T>
Out(T*) -> Out<T>;
template <class T>
Cleared(T*) -> Cleared<T>;
struct Texts {  // `count` texts: journalled as ["a", "b"]; refused when an
  char** items; // element is null, or the array with count > 0
  int count;
};
struct Ints {   // `count` integers: journalled as [1, 2]; refused when null
  int* items;   // with count > 0
  int count;
};
struct TypeTable {  // FetchManyCases' type table, journalled as [0,8]; one
  int* types;       // that does not match (a null one too) is the call's
  int count;        // own refusal
};

std::string format_arg(const char* text);
std::string format_arg(int value);
std::string format_arg(double value);
std::string format_pointer(const void* p);
template <class T>
std::string format_arg(const Ptr<T>& ptr) { return format_pointer(ptr.p); }
template <class T>
std::string format_arg(const Out<T>& out) { return format_pointer(out.p); }
template <class T>
std::string format_arg(const Cleared<T>& out) { return format_pointer(out.p); }
std::string format_arg(const Texts& texts);
std::string format_arg(const Ints& ints);
std::string format_arg(const TypeTable& table);

// Whether an argument is one the engine refuses.
inline bool refused_arg(const char* text) { return text == nullptr; }
template <class T>
bool refused_arg(const Out<T>& out) { return out.p == nullptr; }
template <class T>
bool refused_arg(const Cleared<T>& out) { return out.p == nullptr; }
bool refused_arg(const Texts& texts);
inline bool refused_arg(const Ints& ints) {
  return ints.items == nullptr && ints.count > 0;
}
template <class A>
bool refused_arg(const A&) {  // numbers, Ptr, the type table
  return false;
}

// The parameter an argument stands for.
template <class A>
A parameter(const A& value) { return value; }
template <class T>
T* parameter(const Ptr<T>& ptr) { return ptr.p; }
template <class T>
T* parameter(const Out<T>& out) { return out.p; }
template <class T>
T* parameter(const Cleared<T>& out) { return out.p; }
inline char** parameter(const Texts& texts) { return texts.items; }
inline int* parameter(const Ints& ints) { return ints.items; }
inline int* parameter(const TypeTable& table) { return table.types; }

// Empties a Cleared output; nothing for the other kinds.
template <class A>
void clear_output(const A&) {}
template <class T>
void clear_output(const Cleared<T>& out) { *out.p = T{}; }

void journal_add(Fn fn, const std::vector<std::string>& args);

struct Injection {
  bool active = false;
  bool keep = false;
  int code = 0;
};
Injection injection_for(Fn fn);  // the code injected for this call, if any

// What every call looks at first; a plain global so that a call with the
// journal off and no fault set costs a counter and two tests (the batch
// functions run once per cell).
struct Hooks {
  bool journal = false;
  bool any_fault = false;
  // The injection of the call in progress, while any_fault is set.
  Injection injected;
  // 64 bits: a long read makes billions of calls.
  std::int64_t calls[static_cast<int>(Fn::kCount)] = {};
};
extern Hooks hooks;

// The journal's line of one call, kept out of line: while the journal is
// off, a call neither formats its arguments nor sets up the frame to.
template <class... A>
[[gnu::noinline, gnu::cold]] void journal_call(Fn fn, A... args) {
  journal_add(fn, {format_arg(args)...});
}

class Call {
 public:
  template <class... A>
  explicit Call(Fn fn, const A&... args) {
    ++hooks.calls[static_cast<int>(fn)];
    if (__builtin_expect(hooks.any_fault, 0)) hooks.injected = injection_ = injection_for(fn);
    if (__builtin_expect(hooks.journal, 0)) journal_call(fn, args...);
    refused_ = (refused_arg(args) || ...);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  bool fails() const { return injection_.active && !injection_.keep; }
  bool refused() const { return refused_; }
  // The code the call reports: an injected code as it was given, the
  // engine's own in the dialect's numbering.
  int code(int actual) const {
    return injection_.active ? injection_.code : reported(actual);
  }
  // The same for a result that is not a code (IsUTF8mode's flag).
  int value(int actual) const {
    return injection_.active ? injection_.code : actual;
  }
  // Whether the call stops before its work: a fault replaces it or an
  // argument is refused; stop_code() is then the code it reports.
  bool stops() const { return fails() || refused_; }
  int stop_code() const { return code(code::kInvalidArgument); }

 private:
  Injection injection_;
  bool refused_ = false;
};

// Functions that run once per cell or case take a short path while the
// journal is off and no fault is set (quiet()): the call is counted and its
// arguments checked, nothing more, so that the work is all a cell costs.
// Otherwise they take the whole prologue, out of line.
inline bool quiet() { return !(hooks.journal || hooks.any_fault); }
inline void count_call(Fn fn) { ++hooks.calls[static_cast<int>(fn)]; }

// Marks the definition of a function that runs once per cell: it keeps no
// array and takes no address on its usual path, so it needs no stack guard,
// and without one it needs no stack frame either.
#if defined(__has_attribute)
#if __has_attribute(no_stack_protector)
#define VORNREF_PER_CELL __attribute__((no_stack_protector))
#endif
#endif
#ifndef VORNREF_PER_CELL
#define VORNREF_PER_CELL
#endif

// ---------------------------------------------------------------------------
// The account of everything handed out: memory, lists, batches, cursors.
// take_back() of something not handed out, of another kind or with another
// count is recorded as a bad release.
void hand_out(const void* item, const std::string& kind, int count = 0);
bool take_back(const void* item, const std::string& kind, int count = 0);
bool handed_out(const void* item, const std::string& kind);

// Backend-allocated texts and text arrays, counted in the account; null
// (and nothing handed out) when memory runs out.
char* new_text(const std::string& text, const std::string& kind = "string");
char** new_text_array(const std::vector<std::string>& texts,
                      const std::string& kind);
void delete_text_array(char** array, int count, const std::string& kind);

// String lists, as GetStringListLength and friends read them.
struct StringList {
  std::vector<std::string> items;
};
void* new_string_list(std::vector<std::string> items);
StringList* string_list(void* handle);  // null for a handle not handed out

// ---------------------------------------------------------------------------
// Control commands.  A handler receives the words after the command's name
// and writes its reply; it returns a code.
using Command = std::function<int(const std::vector<std::string>& words,
                                  std::string& reply)>;
bool add_command(const std::string& name, Command command);
// Runs at "reset", for state a part keeps of its own.
bool add_reset(std::function<void()> reset);
// Parses a whole number; false if `text` is none.
bool parse_int(const std::string& text, int* value);
bool parse_double(const std::string& text, double* value);

// `text` converted from the encoding `from` to `to` (iconv names); false if
// it cannot be.
bool convert_text(const std::string& text, const char* from, const char* to, std::string* out);

// A text the engine makes itself (UTF-8) as it holds its texts: in Unicode
// mode as it is, otherwise in its code page, where a character the code
// page lacks becomes "?".
std::string held_text(const std::string& utf8);

// The other way: a text the engine holds, as UTF-8 (as it is in Unicode
// mode, or when it is not text of the code page).
std::string utf8_text(const std::string& held);

// ---------------------------------------------------------------------------
// Settings.
struct Settings {
  bool utf8 = true;
  std::string language = "English";
  std::string locale = "en_US";
  std::string clocale;        // runtime locale name; empty: derived
  bool clocale_none = false;  // GetCLocale delivers no text
  std::string codepage = "WINDOWS-1252";
  int width = 80;
  std::string temp_folder;
  std::vector<std::string> file_handles;
  std::vector<std::string> graphics;
  std::string record_browser_text;
  int record_browser_flag = 0;
};
// The session's settings: a plain global, read by IsUTF8mode, which the
// readers ask once per string.
extern Settings the_settings;
inline Settings& settings() { return the_settings; }

// ---------------------------------------------------------------------------
// Datasets.  A variable's type is 0 for a number and its width in bytes for
// a string.  Cases are held by column: 8 bytes per number, `width` bytes per
// string (zero-padded, no terminator when the value fills the width).

// Missing-value definition.  Format codes: 0 none; 1, 2, 3 that many
// discrete values; -2 the range v1..v2; -3 the range v1..v2 and the value
// v3.  Strings take 0 to 3 discrete values only.
struct MissingValues {
  int format = 0;
  double n[3] = {0, 0, 0};
  std::string c[3];
};

struct Attribute {
  std::string name;
  std::vector<std::string> values;
};

struct Variable {
  std::string name;
  int type = 0;
  std::string label;
  int format_type = 5;  // see format_text()
  int format_width = 8;
  int format_decimals = 2;
  int measure = 4;  // 1 unknown, 2 nominal, 3 ordinal, 4 scale
  MissingValues missing;
  std::vector<std::pair<double, std::string>> n_labels;
  std::vector<std::pair<std::string, std::string>> c_labels;
  std::vector<Attribute> attributes;
};

struct MultiResponseSet {
  std::string name;
  std::string label;
  int kind = 0;  // 1 dichotomies, 2 categories
  std::string counted_value;
  int extra = 0;  // kept and handed back; 0 for a set the engine is given
  std::vector<std::string> variables;
};

struct Column {
  std::vector<double> numbers;  // one per case, numeric variables
  std::vector<char> bytes;      // width per case, string variables
};

struct Dataset {
  std::string name;
  std::vector<Variable> variables;
  std::vector<Column> columns;  // parallel to variables
  int cases = 0;
  std::vector<Attribute> attributes;  // the data file's
  std::vector<MultiResponseSet> mr_sets;
  std::vector<int> split;  // indices of the split variables, in order
  int weight = -1;         // index of the weight variable, or -1
};

struct Data {
  std::vector<std::unique_ptr<Dataset>> datasets;
  Dataset* active = nullptr;
  bool in_data_step = false;
};
// The engine's datasets: a plain global, read by every cell call.
extern Data the_data;
inline Data& data() { return the_data; }

// The dataset named `name`, or null.  The dataset found last is remembered
// with its place, so that a run of calls on one dataset (a cell call per
// cell) finds it without a search: it is still the one if the same dataset
// holds that place and has that name.  No text is copied.
struct FoundDataset {
  std::size_t place = 0;
  const Dataset* ds = nullptr;
};
extern FoundDataset found_dataset;
Dataset* search_dataset(const char* name);
inline Dataset* find_dataset(const char* name) {
  const auto& all = data().datasets;
  const FoundDataset& last = found_dataset;
  if (name != nullptr && last.place < all.size() && all[last.place].get() == last.ds &&
      std::strcmp(last.ds->name.c_str(), name) == 0) {
    return all[last.place].get();
  }
  return search_dataset(name);
}
inline Dataset* find_dataset(const std::string& name) { return find_dataset(name.c_str()); }
// The index of the variable named `name` exactly, or -1.
int variable_index(const Dataset& ds, const std::string& name);
// Whether two words are the same ignoring ASCII case (measurement levels,
// and variable names in the standard dialect).  Bytes beyond ASCII compare
// as they are, whatever the process's locale.
bool same_ignoring_case(const std::string& a, const std::string& b);
// Whether two variable names are the same: ignoring ASCII case in the
// standard dialect, byte for byte in the alternate one.
bool same_variable_name(const std::string& a, const std::string& b);
// The one rule for a new variable's name, however it enters (InsertVariable,
// SetVarNameAndType): 1 to 64 bytes (128 in the alternate dialect, or as
// the conventions set), no blank or control character.
bool valid_variable_name(const std::string& name);
// Whether the dataset has a variable of that name (as same_variable_name
// compares names).
bool name_taken(const Dataset& ds, const std::string& name);
// Adds a variable at position `index` (the end when index is the count),
// with an empty cell for each case.
// A new variable's dictionary: a number in F8.2, scale; a string of width
// `type` in A`type`, nominal.
Variable new_variable(const std::string& name, int type);
void insert_variable(Dataset& ds, int index, Variable variable);
// Adds an empty case at position `index`.
void insert_case(Dataset& ds, int index);
// The engine's missing number: -DBL_MAX, or the alternate dialect's.
inline double system_missing() { return the_dialect.system_missing; }
bool is_user_missing(const Variable& v, double value);
bool is_user_missing(const Variable& v, const char* bytes, int width);
// The display format as text, e.g. "F8.2" (README.md has the table).
std::string format_text(int type, int width, int decimals);
// The active dataset's variable `index`, or null with *err set to the code.
const Variable* active_variable(int index, int* err);

}  // namespace vornref

#endif

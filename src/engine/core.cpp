// Journal, injected codes, the account, control commands and the model's
// shared pieces.

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "engine.h"

namespace vornref {

namespace {

// Keeps the engine's shared bookkeeping and the text commands that inspect and steer it. A command
// string enters at vornref_control, is split into words, and its first word picks a handler from a
// table filled during static initialization. The handlers, the journal, the faults and the account
// share one State object, while call counts and quick switches live in hooks. A fault stored by
// the fail command takes effect when injection_for matches it against those counts. The dataset
// helpers further down keep a dataset's variables, columns and case count in step.
constexpr int kFnCount = static_cast<int>(Fn::kCount);

// Indexed by the numeric value of Fn, so the order of functions.def must be the order of the enum;
// name_of and fn_by_name both rely on it.
const char* const kNames[kFnCount] = {
#define VORN_FN(ret, name, params) #name,
#include "../backend/functions.def"
#undef VORN_FN
};

struct Fault {
  int code = 0;
  int nth = 0;  // 0: every call; n: the n-th call after it was set
  bool keep = false;
  // Needed as a separate flag because code 0 and nth 0 are both legitimate settings of a fault.
  bool set = false;
};

struct AccountItem {
  std::string kind;
  int count = 0;
};

struct State {
  std::vector<std::string> lines;
  Fault faults[kFnCount];
  // Keyed by address; an entry exists from hand_out until a matching take_back, or until "account
  // forget".
  std::map<const void*, AccountItem> account;
  std::vector<std::string> bad_releases;
  // Running totals: neither reset nor the account's clear and forget words set them back.
  long handed = 0;
  long returned = 0;
  // Backs the pointer that vornref_control returns, so a caller's reply text holds only until the
  // next control call.
  std::string reply;
};

// A function-local static is built on first use, so code running in another file's static
// initializers can already reach it.
State& state() {
  static State s;
  return s;
}

// Built on first use because add_command runs during static initialization, when the order between
// source files is not fixed.
std::map<std::string, Command>& commands() {
  static std::map<std::string, Command> c;
  return c;
}

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> r;
  return r;
}

}  // namespace

const char* name_of(Fn fn) { return kNames[static_cast<int>(fn)]; }

// A linear, case-sensitive search; *fn is left untouched when the name is unknown.
bool fn_by_name(const std::string& name, Fn* fn) {
  for (int i = 0; i < kFnCount; ++i) {
    if (name == kNames[i]) {
      *fn = static_cast<Fn>(i);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Journal.

std::string format_arg(const char* text) {
  // A null text prints as NULL without quotes, which keeps it apart from the quoted text "NULL".
  if (text == nullptr) return "NULL";
  std::string out = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    // Quotes and backslashes get a backslash in front, so a"b is journalled as "a\"b" and the end
    // of the argument stays unambiguous.
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  return out + "\"";
}

std::string format_arg(int value) { return std::to_string(value); }

std::string format_arg(double value) {
  if (std::isnan(value)) {
    // R's NA is a NaN whose low word is 1954.
    std::uint64_t bits;
    // The bits are copied out because NaN payloads cannot be told apart by comparing doubles.
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0xffffffffu) == 1954 ? "NA" : "NaN";
  }
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  char buffer[32];
  // Fifteen significant digits print 0.1 as 0.1, where seventeen would give 0.10000000000000001.
  // The longest result, with sign, point and a three-digit exponent, fits well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// The address itself would differ from run to run, so only null or not null is shown.
std::string format_pointer(const void* p) { return p != nullptr ? "&" : "NULL"; }

std::string format_arg(const Texts& texts) {
  if (texts.items == nullptr) return "NULL";
  std::string out = "[";
  for (int i = 0; i < texts.count; ++i) {
    if (i > 0) out += ", ";
    // Each element goes through the text overload, so it is quoted and escaped, and a null element
    // prints as NULL.
    out += format_arg(texts.items[i]);
  }
  return out + "]";
}

std::string format_arg(const Ints& ints) {
  if (ints.items == nullptr) return "NULL";
  std::string out = "[";
  for (int i = 0; i < ints.count; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(ints.items[i]);
  }
  return out + "]";
}

std::string format_arg(const TypeTable& table) {
  std::string out = "[";
  // Unlike the lists above, a null table prints as [] and the separator has no blank.
  for (int i = 0; table.types != nullptr && i < table.count; ++i) {
    if (i > 0) out += ",";
    out += std::to_string(table.types[i]);
  }
  return out + "]";
}

// Tells whether a text list is unusable: a null array that claims elements, or an array with a
// null element. A null array with count 0 is accepted.
bool refused_arg(const Texts& texts) {
  if (texts.items == nullptr) return texts.count > 0;
  for (int i = 0; i < texts.count; ++i) {
    if (texts.items[i] == nullptr) return true;
  }
  return false;
}

// Builds a line such as NAME(1, "x") from arguments already formatted. It does not look at
// hooks.journal, so the decision to record lies with the caller.
void journal_add(Fn fn, const std::vector<std::string>& args) {
  std::string line = name_of(fn);
  line += '(';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ", ";
    line += args[i];
  }
  line += ')';
  state().lines.push_back(std::move(line));
}

Hooks hooks;

// An active injection overrides the real code in both directions: an injected 0 turns a failure
// into success. any_fault is tested first because clearing the faults lowers that flag but leaves
// hooks.injected as it was.
bool reports_success(int code) {
  const Injection& injected = hooks.injected;
  return (hooks.any_fault && injected.active ? injected.code : code) == 0;
}

Injection injection_for(Fn fn) {
  const int i = static_cast<int>(fn);
  Injection injection;
  Fault& f = state().faults[i];
  if (!f.set) return injection;
  // With nth 3 the fault applies only while the function's count reads 3; it stays stored
  // afterwards but no longer matches as the count grows. The count restarts at 0 when the fault is
  // set.
  if (f.nth == 0 || f.nth == hooks.calls[i]) {
    injection.active = true;
    injection.keep = f.keep;
    injection.code = f.code;
  }
  return injection;
}

// ---------------------------------------------------------------------------
// Account.

void hand_out(const void* item, const std::string& kind, int count) {
  if (item == nullptr) return;
  // An address already in the account has its entry replaced, while handed still goes up.
  state().account[item] = AccountItem{kind, count};
  ++state().handed;
}

// Succeeds only if the address is known and both kind and count agree with what hand_out recorded.
// On a mismatch the reason is logged and the entry stays outstanding, so the caller must not free
// the item.
bool take_back(const void* item, const std::string& kind, int count) {
  State& s = state();
  auto it = s.account.find(item);
  if (it == s.account.end() || it->second.kind != kind ||
      it->second.count != count) {
    std::ostringstream why;
    why << "bad release of " << kind << " (count " << count << ")";
    if (it == s.account.end()) {
      why << ": not handed out";
    } else {
      why << ": handed out as " << it->second.kind << " (count "
          << it->second.count << ")";
    }
    s.bad_releases.push_back(why.str());
    return false;
  }
  s.account.erase(it);
  ++s.returned;
  return true;
}

bool handed_out(const void* item, const std::string& kind) {
  auto it = state().account.find(item);
  return it != state().account.end() && it->second.kind == kind;
}

// The zeroed extra byte from calloc terminates the text. If allocation fails, null is returned and
// nothing enters the account.
char* new_text(const std::string& text, const std::string& kind) {
  char* copy = static_cast<char*>(std::calloc(text.size() + 1, 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  hand_out(copy, kind);
  return copy;
}

char** new_text_array(const std::vector<std::string>& texts,
                      const std::string& kind) {
  const int n = static_cast<int>(texts.size());
  // One slot more than needed, zeroed, so the array also ends in a null pointer and an empty list
  // still gets a real allocation.
  char** array = static_cast<char**>(std::calloc(n + 1, sizeof(char*)));
  if (array == nullptr) return nullptr;
  for (int i = 0; i < n; ++i) {
    array[i] = static_cast<char*>(std::calloc(texts[i].size() + 1, 1));
    if (array[i] == nullptr) {
      // Undoes the texts already copied; the array enters the account only once it is complete, so
      // there is nothing to take back here.
      for (int k = 0; k < i; ++k) std::free(array[k]);
      std::free(array);
      return nullptr;
    }
    std::memcpy(array[i], texts[i].data(), texts[i].size());
  }
  // Only the array is entered, with its count; the texts belong to it and have no entries of their
  // own.
  hand_out(array, kind, n);
  return array;
}

void delete_text_array(char** array, int count, const std::string& kind) {
  if (array == nullptr) return;
  // When the account refuses the release, nothing is freed: the count may be wrong, and freeing by
  // it could run past the array.
  if (!take_back(array, kind, count)) return;
  for (int i = 0; i < count; ++i) std::free(array[i]);
  std::free(array);
}

void* new_string_list(std::vector<std::string> items) {
  auto* list = new StringList{std::move(items)};
  hand_out(list, "string list");
  return list;
}

StringList* string_list(void* handle) {
  // The account is asked before the cast, so a pointer of another kind, or one no longer
  // outstanding, gives null instead of being read as a list.
  if (handle == nullptr || !handed_out(handle, "string list")) return nullptr;
  return static_cast<StringList*>(handle);
}

// ---------------------------------------------------------------------------
// Settings and data.

Settings the_settings;

Data the_data;

// ---------------------------------------------------------------------------
// Control commands.

bool add_command(const std::string& name, Command command) {
  commands()[name] = std::move(command);
  return true;
}

// Resets run in the order they were added, at the end of reset_all.
bool add_reset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return true;
}

bool parse_int(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise refuse a
  // good number.
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  // The whole text must be consumed, so "12x" fails. The range is checked separately because long
  // can be wider than int. *value is written only on success.
  if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

// Accepts the word sysmis for the system-missing value, or whatever strtod reads to the very end,
// including its inf and nan forms.
bool parse_double(const std::string& text, double* value) {
  if (text.empty()) return false;
  if (text == "sysmis") {
    *value = system_missing();
    return true;
  }
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (*end != '\0') return false;
  *value = v;
  return true;
}

namespace {

// Words separated by blanks; "double quotes" keep blanks, \" and \\ escape.
std::vector<std::string> split_words(const char* command) {
  std::vector<std::string> words;
  const char* p = command;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    if (*p == '\0') break;
    std::string word;
    if (*p == '"') {
      ++p;
      while (*p != '\0' && *p != '"') {
        // A backslash drops out and the next character is taken literally, even a quote; a lone
        // backslash at the end of the command is kept.
        if (*p == '\\' && p[1] != '\0') ++p;
        word += *p++;
      }
      // The closing quote ends the word, so "a b"c gives the two words a b and c. Empty quotes
      // give an empty word, and an unclosed quote runs to the end.
      if (*p == '"') ++p;
    } else {
      while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') word += *p++;
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Clears journal lines, faults, counts, settings and datasets, then runs the registered resets.
// The account, its totals and the journal switch are left alone, so items still outstanding remain
// visible after a reset.
void reset_all() {
  State& s = state();
  s.lines.clear();
  for (auto& f : s.faults) f = Fault{};
  for (auto& c : hooks.calls) c = 0;
  hooks.any_fault = false;
  settings() = Settings{};
  data().datasets.clear();
  data().active = nullptr;
  data().in_data_step = false;
  for (auto& reset : resets()) reset();
}

int journal_command(const std::vector<std::string>& w, std::string& reply) {
  State& s = state();
  // Without an argument the lines are listed and kept; switching the journal off does not drop
  // them either.
  if (w.empty()) {
    for (const auto& line : s.lines) reply += line + "\n";
    return 0;
  }
  if (w[0] == "on") hooks.journal = true;
  else if (w[0] == "off") hooks.journal = false;
  else if (w[0] == "clear") s.lines.clear();
  else return code::kUnknownCommand;
  return 0;
}

// fail NAME CODE [NTH] [keep] | fail clear
int fail_command(const std::vector<std::string>& w, std::string&) {
  State& s = state();
  if (w.size() == 1 && w[0] == "clear") {
    for (auto& f : s.faults) f = Fault{};
    hooks.any_fault = false;
    return 0;
  }
  Fn fn;
  // Filled locally and stored only after every word has parsed, so a bad command leaves the
  // earlier fault in force. For example, NAME 7 3 keep gives code 7 on the third call with keep
  // set.
  Fault fault;
  if (w.size() < 2 || !fn_by_name(w[0], &fn) || !parse_int(w[1], &fault.code)) {
    return code::kUnknownCommand;
  }
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == "keep") fault.keep = true;
    else if (w[i] == "every") fault.nth = 0;
    else if (!parse_int(w[i], &fault.nth) || fault.nth < 0) return code::kUnknownCommand;
  }
  fault.set = true;
  const int i = static_cast<int>(fn);
  s.faults[i] = fault;
  // Restarting the count makes NTH relative to this command, and also changes what the calls
  // command reports.
  hooks.calls[i] = 0;
  hooks.any_fault = true;
  return 0;
}

// account: "outstanding N", "bad N", then one line per item.
int account_command(const std::vector<std::string>& w, std::string& reply) {
  State& s = state();
  if (!w.empty() && w[0] == "clear") {  // forgets bad releases
    s.bad_releases.clear();
    return 0;
  }
  if (!w.empty() && w[0] == "forget") {  // forgets what is still out
    s.account.clear();
    return 0;
  }
  reply += "outstanding " + std::to_string(s.account.size()) + "\n";
  reply += "bad " + std::to_string(s.bad_releases.size()) + "\n";
  reply += "handed " + std::to_string(s.handed) + "\n";
  reply += "returned " + std::to_string(s.returned) + "\n";
  // The open items come in address order, not in the order they were handed out.
  for (const auto& item : s.account) {
    reply += "open " + item.second.kind + " (count " +
             std::to_string(item.second.count) + ")\n";
  }
  for (const auto& why : s.bad_releases) reply += why + "\n";
  return 0;
}

// calls NAME: how often NAME was called since reset (or since its fault).
int calls_command(const std::vector<std::string>& w, std::string& reply) {
  Fn fn;
  if (w.size() != 1 || !fn_by_name(w[0], &fn)) return code::kUnknownCommand;
  reply = std::to_string(hooks.calls[static_cast<int>(fn)]);
  return 0;
}

// names: the backend's function names, one a line, in table order.
int names_command(const std::vector<std::string>&, std::string& reply) {
  for (const char* name : kNames) reply += std::string(name) + "\n";
  return 0;
}

// Evaluated during static initialization for its side effects. The && chain depends on add_command
// returning true; a false would skip the registrations after it.
const bool kBuiltIns =
    add_command("names", names_command) &&
    add_command("reset", [](const std::vector<std::string>&, std::string&) {
      reset_all();
      return 0;
    }) &&
    add_command("journal", journal_command) &&
    add_command("fail", fail_command) &&
    add_command("account", account_command) &&
    add_command("calls", calls_command);

}  // namespace

// ---------------------------------------------------------------------------
// The model's shared pieces.

FoundDataset found_dataset;

// Compares names exactly, case included, and records the position and pointer of a hit in
// found_dataset. A miss leaves that record unchanged.
Dataset* search_dataset(const char* name) {
  if (name == nullptr) return nullptr;
  auto& all = data().datasets;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (std::strcmp(all[i]->name.c_str(), name) == 0) {
      found_dataset = FoundDataset{i, all[i].get()};
      return all[i].get();
    }
  }
  return nullptr;
}

// Matches by exact bytes whatever the dialect, unlike name_taken; returns -1 when there is no
// match.
int variable_index(const Dataset& ds, const std::string& name) {
  for (std::size_t j = 0; j < ds.variables.size(); ++j) {
    if (ds.variables[j].name == name) return static_cast<int>(j);
  }
  return -1;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = a[i], y = b[i];
    // Only ASCII letters are folded, 'A' (65) to 'a' (97), independent of locale; bytes of
    // multi-byte characters must match exactly.
    const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
    const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
    if (lx != ly) return false;
  }
  return true;
}

bool same_variable_name(const std::string& a, const std::string& b) {
  return dialect().names_keep_case ? a == b : same_ignoring_case(a, b);
}

bool valid_variable_name(const std::string& name) {
  // Lengths are in bytes, so a two-byte character counts twice. The empty name is refused even if
  // the dialect's minimum is 0.
  if (name.empty() || name.size() < dialect().min_name_bytes ||
      name.size() > dialect().max_name_bytes) {
    return false;
  }
  for (const char ch : name) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // would fail the test for blanks and control characters.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

bool name_taken(const Dataset& ds, const std::string& name) {
  for (const Variable& v : ds.variables) {
    if (same_variable_name(v.name, name)) return true;
  }
  return false;
}

Variable new_variable(const std::string& name, int type) {
  Variable v;
  v.name = name;
  v.type = type;
  // Type 0 is numeric and keeps the defaults of Variable; a positive type is the text's width in
  // bytes, which also becomes the format width.
  if (type > 0) {
    v.format_type = 1;
    v.format_width = type;
    v.format_decimals = 0;
    v.measure = 2;
  }
  return v;
}

void insert_variable(Dataset& ds, int index, Variable variable) {
  Column column;
  // The column is sized from the type before the variable is moved away: one number per case, or
  // cases times width bytes of fixed-width cells.
  if (variable.type == 0) {
    column.numbers.assign(ds.cases, system_missing());
  } else {
    column.bytes.assign(static_cast<std::size_t>(ds.cases) * variable.type, '\0');
  }
  ds.variables.insert(ds.variables.begin() + index, std::move(variable));
  ds.columns.insert(ds.columns.begin() + index, std::move(column));
  // Split variables and the weight are held as indexes, so those at or after the new place move up
  // by one. Inserting at 1 turns split {0, 2} into {0, 3}; a negative weight stays as it is.
  for (int& s : ds.split) {
    if (s >= index) ++s;
  }
  if (ds.weight >= index) ++ds.weight;
}

// Expects index from 0 to ds.cases, which InsertCase checks. Every column gains one cell,
// system-missing or zero bytes, so columns and case count agree again on return.
void insert_case(Dataset& ds, int index) {
  const bool at_end = index == ds.cases;  // a case written after the last: appended
  for (std::size_t j = 0; j < ds.variables.size(); ++j) {
    const int width = ds.variables[j].type;
    Column& column = ds.columns[j];
    if (at_end && width == 0) {
      column.numbers.push_back(system_missing());
    } else if (at_end) {
      column.bytes.resize(column.bytes.size() + width, '\0');
    } else if (width == 0) {
      column.numbers.insert(column.numbers.begin() + index, system_missing());
    } else {
      // Text cells lie end to end, so the offset is index times width: with width 8, a case
      // inserted at 2 occupies bytes 16 to 23.
      column.bytes.insert(column.bytes.begin() + static_cast<std::size_t>(index) * width,
                          width, '\0');
    }
  }
  ++ds.cases;
}

// Formats 1 to 3 give the number of single values, -2 is a closed range, and -3 a closed range
// plus one value. With -3 and n = {90, 99, -1}, 95 and -1 match but 50 does not. NaN matches
// nothing.
bool is_user_missing(const Variable& v, double value) {
  const MissingValues& m = v.missing;
  switch (m.format) {
    case 1: case 2: case 3:
      for (int i = 0; i < m.format; ++i) {
        if (value == m.n[i]) return true;
      }
      return false;
    case -2:
      return value >= m.n[0] && value <= m.n[1];
    case -3:
      return (value >= m.n[0] && value <= m.n[1]) || value == m.n[2];
    default:
      return false;
  }
}

bool is_user_missing(const Variable& v, const char* bytes, int width) {
  const MissingValues& m = v.missing;
  // Ranges do not apply to text, so only the formats with one to three single values go on.
  if (m.format < 1 || m.format > 3) return false;
  // A text that fills its cell has no terminator, so the search stops at width. A four-byte cell
  // holding NA and two zero bytes has length 2 and equals "NA", but not "NA " with a blank.
  const std::size_t n = strnlen(bytes, width);
  for (int i = 0; i < m.format; ++i) {
    if (m.c[i].size() == n && m.c[i].compare(0, n, bytes, n) == 0) return true;
  }
  return false;
}

// The era algorithms of H. Hinnant, proleptic Gregorian.
Civil civil_from_days(long long days) {
  const long long z = days + 719468;
  // Days are counted from 1 March of year 0 in eras of 146097 days, or 400 years. The adjustment
  // makes the division round down for negative z, so doe stays within 0 to 146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  // Years start in March here, which puts the leap day last; January and February therefore belong
  // to the following civil year. Day 0 gives doe 135080, yoe 369, doy 306 and mp 10, hence 1
  // January 1970.
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  return Civil{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The inverse of civil_from_days: 1 March 2000 has era 5 and doe 0, so the result is 730485 -
// 719468 = 11017.
long long days_from_civil(long long y, long long m, long long d) {
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// An unknown type falls back to F, so width 8 with 2 decimals gives F8.2. Types 1, 2 and 20 print
// no decimals even when some are given.
std::string format_text(int type, int width, int decimals) {
  const char* known = format_letters(type);
  const std::string letters = known != nullptr ? known : "F";
  std::string text = letters + std::to_string(width);
  if (type != 1 && type != 2 && type != 20 && decimals > 0) {
    text += "." + std::to_string(decimals);
  }
  return text;
}

}  // namespace vornref

// A null reply or code slot leaves nothing to answer through; a null
// command is refused with the invalid-argument code.
extern "C" void vornref_control(char** command, char** reply, int* code) {
  using namespace vornref;
  if (reply == nullptr || code == nullptr) return;
  State& s = state();
  // Emptied first, so a refused or unknown command answers with an empty text and not the previous
  // reply.
  s.reply.clear();
  *reply = const_cast<char*>(s.reply.c_str());
  if (command == nullptr || *command == nullptr) {
    *code = code::kInvalidArgument;
    return;
  }
  std::vector<std::string> words = split_words(*command);
  int result = code::kUnknownCommand;
  // A blank command has no words and keeps the unknown-command code.
  if (!words.empty()) {
    auto it = commands().find(words[0]);
    if (it != commands().end()) {
      words.erase(words.begin());
      // The handler sees only its arguments, since the command name was erased. It may make the
      // reply string reallocate, so the pointer is fetched again afterwards.
      result = it->second(words, s.reply);
    }
  }
  *reply = const_cast<char*>(s.reply.c_str());
  *code = result;
}

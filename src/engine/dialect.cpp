// The engine's dialects: which one is spoken, the code table, the format
// type table, and the control commands that show them (README.md,
// "Dialects").
//
//   dialect       "standard" or "alternate"
//   codes         the code table, one line "STANDARD ALTERNATE" per code,
//                 in either dialect
//   formats       the format types, one line "LETTERS STANDARD ALTERNATE"
//                 per type, in either dialect
//   conventions   the conventions in force, one line "KEY VALUE" each, as
//                 VORNREF_CONVENTIONS names them, and "error TEXT" for a
//                 setting of VORNREF_CONVENTIONS that was not taken

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <algorithm>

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
constexpr int kFormatCount = sizeof kFormats / sizeof kFormats[0];

// The number at the interface of each row of kFormats: the standard or the
// alternate column, or what VORNREF_CONVENTIONS set.
struct FormatNumbers {
  int number[kFormatCount];
};
constexpr FormatNumbers standard_numbers() {
  FormatNumbers n{};
  for (int i = 0; i < kFormatCount; ++i) n.number[i] = kFormats[i].standard;
  return n;
}
FormatNumbers format_numbers = standard_numbers();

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
  d.epoch_seconds = -141428LL * 86400;
  // What the flag signals is the engine's own: this dialect never says
  // "end", so that a caller whose loop over the groups waits for it is
  // found out.
  d.end_split_flag = false;
  return d;
}

// ---------------------------------------------------------------------------
// Conventions a test sets (docs/dialects.md, "Conventions"):
// VORNREF_CONVENTIONS="KEY=VALUE;KEY=VALUE..." changes the chosen dialect's
// conventions, each key once.  A setting that cannot be taken changes
// nothing and is named by the command `conventions`.
std::string convention_errors;

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string::size_type from = 0;
  while (true) {
    const auto at = text.find(by, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// YYYY-MM-DD, or YYYY-MM-DDTHH:MM:SS (a minus sign before the year allowed).
bool parse_origin(const std::string& text, long long* seconds) {
  long long y;
  int mo, d, h = 0, mi = 0, s = 0, used = 0;
  const char* p = text.c_str();
  if (std::sscanf(p, "%lld-%2d-%2d%n", &y, &mo, &d, &used) != 3) return false;
  if (p[used] == 'T') {
    int more = 0;
    if (std::sscanf(p + used + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &more) != 3) return false;
    used += 1 + more;
  }
  if (p[used] != '\0' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) {
    return false;
  }
  *seconds = days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
  return true;
}

// "NAME:NUMBER,NAME:NUMBER..." for the names in `names`: each number put
// in its place of `numbers`; every number distinct from the others.
bool parse_numbering(const std::string& text, const char* const* names, int count,
                     int* numbers) {
  std::vector<int> set(numbers, numbers + count);
  for (const std::string& pair : split(text, ',')) {
    const auto colon = pair.find(':');
    if (colon == std::string::npos) return false;
    int k = 0;
    while (k < count && pair.compare(0, colon, names[k]) != 0) ++k;
    if (k == count || !parse_int(pair.substr(colon + 1), &set[k])) return false;
  }
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (set[i] == set[j]) return false;
    }
  }
  std::copy(set.begin(), set.end(), numbers);
  return true;
}

const char* const kMissingNames[] = {"none", "one", "two", "three", "range", "range_one"};
const char* const kPlaceNames[] = {"row", "column", "layer"};

struct StyleName {
  const char* name;
  DateStyle style;
};
constexpr StyleName kDateStyles[] = {
    {"iso", DateStyle::kIso},
    {"dmy-mon", DateStyle::kDayMonthName},
    {"mdy", DateStyle::kMonthDayYear},
    {"dmy-dot", DateStyle::kDayMonthYearDots},
    {"day-of-year", DateStyle::kDayOfYear},
};
const char* const kClockNames[] = {"hms", "hm", "none"};

bool parse_size_range(const std::string& text, std::size_t* low, std::size_t* high) {
  const auto dash = text.find('-');
  int a, b;
  if (dash == std::string::npos || !parse_int(text.substr(0, dash), &a) ||
      !parse_int(text.substr(dash + 1), &b) || a < 1 || b < a) {
    return false;
  }
  *low = static_cast<std::size_t>(a);
  *high = static_cast<std::size_t>(b);
  return true;
}

// One KEY=VALUE setting put into `d`; false when it cannot be taken.
bool apply_convention(const std::string& key, const std::string& value, Dialect& d) {
  if (key == "origin") return parse_origin(value, &d.epoch_seconds);
  if (key == "unit") {
    double spu;
    if (!parse_double(value, &spu) || !(spu > 0) || !std::isfinite(spu)) return false;
    d.seconds_per_unit = spu;
    return true;
  }
  if (key == "dates") {
    for (const StyleName& s : kDateStyles) {
      if (value == s.name) {
        d.date_style = s.style;
        return true;
      }
    }
    return false;
  }
  if (key == "clock") {
    for (int i = 0; i < 3; ++i) {
      if (value == kClockNames[i]) {
        d.clock = static_cast<ClockStyle>(i);
        return true;
      }
    }
    return false;
  }
  if (key == "names") return parse_size_range(value, &d.min_name_bytes, &d.max_name_bytes);
  if (key == "case") {
    if (value != "ignore" && value != "keep") return false;
    d.names_keep_case = value == "keep";
    return true;
  }
  if (key == "widest") {
    int widest;
    if (!parse_int(value, &widest) || widest < 1) return false;
    d.max_string_width = widest;
    return true;
  }
  if (key == "missing") return parse_numbering(value, kMissingNames, 6, d.missing_formats);
  if (key == "places") return parse_numbering(value, kPlaceNames, 3, d.places);
  if (key == "formats") {
    const char* letters[kFormatCount];
    for (int i = 0; i < kFormatCount; ++i) letters[i] = kFormats[i].letters;
    return parse_numbering(value, letters, kFormatCount, format_numbers.number);
  }
  return false;
}

void apply_conventions(const char* text, Dialect& d) {
  if (text == nullptr || *text == '\0') return;
  std::vector<std::string> seen;
  for (const std::string& setting : split(text, ';')) {
    if (setting.empty()) continue;
    const auto eq = setting.find('=');
    const std::string key = setting.substr(0, eq);
    bool taken = eq != std::string::npos &&
                 std::find(seen.begin(), seen.end(), key) == seen.end();
    if (taken) taken = apply_convention(key, setting.substr(eq + 1), d);
    seen.push_back(key);
    if (!taken) convention_errors += "error " + setting + "\n";
  }
}

// Read once, when the engine is loaded: "alternate" selects the alternate
// dialect; anything else, or nothing, the standard one.  Then the
// conventions of VORNREF_CONVENTIONS change it.
bool select_dialect() {
  const char* chosen = std::getenv("VORNREF_DIALECT");
  if (chosen != nullptr && std::strcmp(chosen, "alternate") == 0) {
    the_dialect = alternate_dialect();
    for (int i = 0; i < kFormatCount; ++i) format_numbers.number[i] = kFormats[i].alternate;
  }
  apply_conventions(std::getenv("VORNREF_CONVENTIONS"), the_dialect);
  return true;
}

std::string numbering_text(const char* const* names, const int* numbers, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::string(i > 0 ? "," : "") + names[i] + ":" + std::to_string(numbers[i]);
  }
  return text;
}

std::string origin_text(long long seconds) {
  long long days = seconds / 86400, rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const Civil c = civil_from_days(days);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", c.year,
                c.month, c.day, rest / 3600, rest / 60 % 60, rest % 60);
  return buffer;
}

int conventions_command(const std::vector<std::string>& w, std::string& reply) {
  if (!w.empty()) return code::kUnknownCommand;
  const Dialect& d = dialect();
  const char* letters[kFormatCount];
  for (int i = 0; i < kFormatCount; ++i) letters[i] = kFormats[i].letters;
  char unit[32];
  std::snprintf(unit, sizeof unit, "%.17g", d.seconds_per_unit);
  const char* style = "";
  for (const StyleName& s : kDateStyles) {
    if (s.style == d.date_style) style = s.name;
  }
  reply = "origin " + origin_text(d.epoch_seconds) + "\nunit " + unit + "\ndates " + style +
          "\nclock " + kClockNames[static_cast<int>(d.clock)] + "\nnames " +
          std::to_string(d.min_name_bytes) + "-" + std::to_string(d.max_name_bytes) +
          "\ncase " + (d.names_keep_case ? "keep" : "ignore") + "\nwidest " +
          std::to_string(d.max_string_width) + "\nmissing " +
          numbering_text(kMissingNames, d.missing_formats, 6) + "\nplaces " +
          numbering_text(kPlaceNames, d.places, 3) + "\nformats " +
          numbering_text(letters, format_numbers.number, kFormatCount) + "\n" +
          convention_errors;
  return 0;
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
                       add_command("formats", formats_command) &&
                       add_command("conventions", conventions_command);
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
  for (int i = 0; i < kFormatCount; ++i) {
    if (kFormats[i].standard == type) return format_numbers.number[i];
  }
  return type;
}

// A number that is no type at the interface but some type's number inside
// (a numbering a test set) is no format either.
int engine_format(int type) {
  for (int i = 0; i < kFormatCount; ++i) {
    if (format_numbers.number[i] == type) return kFormats[i].standard;
  }
  for (const FormatRow& row : kFormats) {
    if (row.standard == type) return -1;
  }
  return type;
}

int engine_missing_format(int format) {
  static const int kKept[6] = {0, 1, 2, 3, -2, -3};
  for (int i = 0; i < 6; ++i) {
    if (the_dialect.missing_formats[i] == format) return kKept[i];
  }
  return -1;
}

int interface_missing_format(int format) {
  static const int kKept[6] = {0, 1, 2, 3, -2, -3};
  for (int i = 0; i < 6; ++i) {
    if (kKept[i] == format) return the_dialect.missing_formats[i];
  }
  return format;
}

int engine_place(int place) {
  for (int i = 0; i < 3; ++i) {
    if (the_dialect.places[i] == place) return i;
  }
  return -1;
}

const char* format_letters(int type) {
  for (const FormatRow& row : kFormats) {
    if (row.standard == type) return row.letters;
  }
  return nullptr;
}

}  // namespace vornref

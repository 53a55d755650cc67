// Procedures, posted text, text blocks, pivot tables, cell formats and
// footnotes of the output document (docs/output.md has the rules).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine.h"
#include "output_model.h"

namespace vornref::output {

Document& document() {
  static Document d;
  return d;
}

namespace {

// The file's bytes; false when it cannot be read whole.  Files beyond
// 256 MiB are not taken (the page would carry a copy of each).
bool read_file(const std::string& path, std::string* bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  constexpr std::size_t kLargest = std::size_t{256} << 20;
  bytes->clear();
  char buffer[65536];
  std::size_t n = 0;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (bytes->size() + n > kLargest) {
      ok = false;
      break;
    }
    bytes->append(buffer, n);
  }
  ok = ok && std::ferror(f) == 0;
  std::fclose(f);
  if (!ok) bytes->clear();
  return ok;
}

std::uint32_t big_endian(const std::string& b, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(b[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(b[at + 3])};
}

// Latin-1 (the text of a tEXt chunk) as UTF-8.
std::string latin1_to_utf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// The "Title" of a PNG file, PNG's keyword for a picture's title: from an
// uncompressed iTXt chunk (UTF-8) or a tEXt chunk (Latin-1); empty when
// the bytes are no PNG or carry no title.  Chunks are walked up to the
// image data, where the text chunks that describe a picture are written.
std::string png_title(const std::string& b) {
  static const char kKeyword[] = "Title";
  if (b.size() < 8 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return "";
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::uint32_t length = big_endian(b, at);
    if (length > b.size() - at - 12) break;
    const std::string type = b.substr(at + 4, 4);
    const std::string data = b.substr(at + 8, length);
    at += 12 + std::size_t{length};
    if (type == "IDAT" || type == "IEND") break;
    const bool text = type == "tEXt" || type == "iTXt";
    if (!text || data.compare(0, sizeof kKeyword, kKeyword, sizeof kKeyword) != 0) continue;
    const std::string rest = data.substr(sizeof kKeyword);
    if (type == "tEXt") return latin1_to_utf8(rest);
    // iTXt: compression flag and method, language tag, translated keyword.
    if (rest.size() < 2 || rest[0] != '\0') continue;
    const std::size_t language_end = rest.find('\0', 2);
    if (language_end == std::string::npos) continue;
    const std::size_t translated_end = rest.find('\0', language_end + 1);
    if (translated_end == std::string::npos) continue;
    return rest.substr(translated_end + 1);
  }
  return "";
}

}  // namespace

void take_graphics() {
  Document& d = document();
  const std::vector<std::string>& registered = settings().graphics;
  // The session's list only grows between resets, which clear both.
  if (d.graphics_taken > registered.size()) d.graphics_taken = registered.size();
  for (; d.graphics_taken < registered.size(); ++d.graphics_taken) {
    Graphic g;
    g.source = registered[d.graphics_taken];
    g.read = read_file(g.source, &g.bytes);
    g.title = held_text(png_title(g.bytes));
    g.procedure = d.open;
    g.before = d.open >= 0 ? d.nodes[d.open].children.size() : d.nodes.size();
    d.graphics.push_back(std::move(g));
  }
}

std::string marker(int index) {
  std::string m;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) {
    m.insert(m.begin(), static_cast<char>('a' + (n - 1) % 26));
  }
  return m;
}

std::string markers(const Notes& notes) {
  std::string out;
  for (int n : notes) {
    if (!out.empty()) out += ' ';
    out += marker(n);
  }
  return out;
}

const char* place_name(int place) {
  switch (place) {
    case kRow: return "row";
    case kColumn: return "column";
    default: return "layer";
  }
}

namespace {

// ---------------------------------------------------------------------------
// The cell format in force: set by the SetFormatSpec calls, it shapes every
// number cell set after it.  It lasts until the next SetFormatSpec call.
struct Format {
  std::string name = "GeneralStat";
  int decimals = -1;  // -1: up to six significant digits
  bool percent = false;
  bool no_leading_zero = false;
  bool sign = false;
  bool significance = false;
};

Format& format_in_force() {
  static Format f;
  return f;
}

bool missing_number(double v) {
  return std::isnan(v) || v == system_missing();
}

std::string fixed(double v, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string text = buffer;
  // A negative number that rounds to zero is shown as zero.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

std::string general(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

std::string format_number(double v, const Format& f) {
  if (missing_number(v)) return ".";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  if (f.significance && v >= 0 && v < 0.001) return "<.001";
  std::string text = f.decimals < 0 ? general(v) : fixed(v, f.decimals);
  if (f.no_leading_zero) {
    if (text.compare(0, 2, "0.") == 0) text.erase(0, 1);
    else if (text.compare(0, 3, "-0.") == 0) text.erase(1, 1);
  }
  if (f.sign && text[0] != '-' && text.find_first_not_of("0.") != std::string::npos) {
    text.insert(text.begin(), '+');
  }
  if (f.percent) text += '%';
  return text;
}

// A number as a category label or a journal-free value: shortest exact form.
std::string plain_number(double v) {
  if (missing_number(v)) return ".";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

// A value of a date format (docs/dictionary.md): units of the dialect's
// seconds from its epoch (1970-01-01 00:00:00; 1582-10-14 00:00:00 in the
// alternate dialect), written in its date style and clock (dialects.md,
// "Conventions"), by default "YYYY-MM-DD" (DATE), "HH:MM:SS" (TIME, hours
// past 24 kept) or "YYYY-MM-DD HH:MM:SS" (DATETIME); whole seconds, rounded
// down.  The calendar is the proleptic Gregorian one, by days from the
// epoch.
std::string date_text(double value, int type) {
  const Dialect& dia = dialect();
  const double seconds = dia.seconds_per_unit == 1 ? value : value * dia.seconds_per_unit;
  double whole = std::floor(seconds);
  // A product that falls a hair short of a whole second is that second.
  if (dia.seconds_per_unit != 1 && seconds - whole > 1 - 1e-6) whole += 1;
  if (!(std::fabs(whole) < 1e15)) return fixed(value, 0);
  long long total = static_cast<long long>(whole);
  char buffer[96];  // room for any year the day count may give
  if (type == 22) {
    const long long hours = total >= 0 ? total / 3600 : -((-total) / 3600);
    const long long within = total >= 0 ? total % 3600 : (-total) % 3600;
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld", total < 0 ? "-" : "",
                  hours < 0 ? -hours : hours, within / 60, within % 60);
    return buffer;
  }
  total += dia.epoch_seconds;
  long long days = total / 86400;
  long long rest = total % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const Civil c = civil_from_days(days);
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  switch (dia.date_style) {
    case DateStyle::kIso:
      std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", c.year, c.month, c.day);
      break;
    case DateStyle::kDayMonthName:
      std::snprintf(buffer, sizeof buffer, "%02lld-%s-%04lld", c.day, kMonths[c.month - 1],
                    c.year);
      break;
    case DateStyle::kMonthDayYear:
      std::snprintf(buffer, sizeof buffer, "%02lld/%02lld/%04lld", c.month, c.day, c.year);
      break;
    case DateStyle::kDayMonthYearDots:
      std::snprintf(buffer, sizeof buffer, "%02lld.%02lld.%04lld", c.day, c.month, c.year);
      break;
    case DateStyle::kDayOfYear:
      std::snprintf(buffer, sizeof buffer, "%04lld:%03lld", c.year,
                    days - days_from_civil(c.year, 1, 1) + 1);
      break;
  }
  std::string text = buffer;
  if (type == 23 && dia.clock != ClockStyle::kNone) {
    if (dia.clock == ClockStyle::kSeconds) {
      std::snprintf(buffer, sizeof buffer, " %02lld:%02lld:%02lld", rest / 3600, rest / 60 % 60,
                    rest % 60);
    } else {
      std::snprintf(buffer, sizeof buffer, " %02lld:%02lld", rest / 3600, rest / 60 % 60);
    }
    text += buffer;
  }
  return text;
}

bool date_format(int type) { return type == 20 || type == 22 || type == 23; }

// A variable's value as shown: its value label, else the value itself (a
// number in the variable's display format; a date as a date text).
std::string shown_value(const Variable& v, double value) {
  for (const auto& label : v.n_labels) {
    if (label.first == value) return label.second;
  }
  if (missing_number(value)) return ".";
  if (date_format(v.format_type)) return date_text(value, v.format_type);
  return fixed(value, v.format_decimals);
}

std::string trim_right(const std::string& s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string shown_value(const Variable& v, const std::string& value) {
  for (const auto& label : v.c_labels) {
    if (trim_right(label.first) == trim_right(value)) return label.second;
  }
  return value;
}

// ---------------------------------------------------------------------------
// Finding what a call names.

Node* open_procedure() {
  Document& d = document();
  return d.open >= 0 ? &d.nodes[d.open] : nullptr;
}

// The table of the open procedure that the key names; null with *err set.
Table* find_table(TABLE_KEY_PARAMS, int* err) {
  Node* procedure = open_procedure();
  if (procedure == nullptr) {
    *err = code::kNoProcedure;
    return nullptr;
  }
  for (Node& node : procedure->children) {
    Table& t = node.table;
    if (node.kind == Node::kTable && t.outline == outline && t.title == title &&
        t.subtype == subtype && t.hide_from_outline == (hide_from_outline != 0)) {
      *err = 0;
      return &t;
    }
  }
  *err = code::kNoSuchTable;
  return nullptr;
}

// The dimension of `table` that the key names; null with *err set.
Dimension* find_dimension(Table* table, DIMENSION_KEY_PARAMS, int* err) {
  if (table == nullptr) return nullptr;
  const int kept = engine_place(place);  // the caller numbers in its dialect
  for (Dimension& d : table->dimensions) {
    if (d.name == dimension && d.place == kept && d.position == position &&
        d.hide_name == (hide_name != 0) && d.hide_labels == (hide_labels != 0)) {
      *err = 0;
      return &d;
    }
  }
  *err = code::kNoSuchDimension;
  return nullptr;
}

// Makes the category current, adding it at the end when it is new.
int add_category(Dimension* d, const std::string& kind, const std::string& label) {
  for (std::size_t i = 0; i < d->categories.size(); ++i) {
    if (d->categories[i].label == label) {
      d->current = static_cast<int>(i);
      return 0;
    }
  }
  d->categories.push_back(Category{kind, label, {}});
  d->current = static_cast<int>(d->categories.size()) - 1;
  return 0;
}

// The cell address: the current category of every dimension.
bool current_address(const Table& t, std::vector<int>* address, int* err) {
  address->clear();
  for (const Dimension& d : t.dimensions) {
    if (d.current < 0) {
      *err = code::kNoCurrentCategory;
      return false;
    }
    address->push_back(d.current);
  }
  if (address->empty()) {
    *err = code::kNoCurrentCategory;
    return false;
  }
  return true;
}

// Sets the cell at the current categories; the table and the dimension
// named by the call must exist.  A cell set again keeps its footnotes.
int set_cell(Table* table, Dimension* d, int err, Cell cell) {
  if (table == nullptr || d == nullptr) return err;
  std::vector<int> address;
  if (!current_address(*table, &address, &err)) return err;
  auto it = table->cells.find(address);
  if (it != table->cells.end()) cell.notes = it->second.notes;
  table->cells[address] = std::move(cell);
  return 0;
}

// Valid dates: YYYY-MM-DD, optionally followed by a blank or T and
// HH:MM or HH:MM:SS.
bool valid_date(const char* text) {
  if (text == nullptr) return false;
  int y, mo, d, h = 0, mi = 0, s = 0, used = 0;
  const std::size_t n = std::strlen(text);
  if (std::sscanf(text, "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || used != 10) {
    return false;
  }
  if (n > 10) {
    if (text[10] != ' ' && text[10] != 'T') return false;
    const char* rest = text + 11;
    int more = 0;
    if (std::sscanf(rest, "%2d:%2d:%2d%n", &h, &mi, &s, &more) == 3 &&
        more == 8 && rest[8] == '\0') {
    } else if (std::sscanf(rest, "%2d:%2d%n", &h, &mi, &more) == 2 &&
               more == 5 && rest[5] == '\0') {
    } else {
      return false;
    }
  }
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1]) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return false;
  return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

// Adds a footnote to `notes`; the table numbers its texts in the order they
// first appear, and a text used again keeps its marker.
int add_note(Table* table, Notes* notes, const char* note) {
  if (note == nullptr || *note == '\0') return code::kEmptyFootnote;
  int index = -1;
  for (std::size_t i = 0; i < table->footnotes.size(); ++i) {
    if (table->footnotes[i] == note) index = static_cast<int>(i);
  }
  if (index < 0) {
    table->footnotes.push_back(note);
    index = static_cast<int>(table->footnotes.size()) - 1;
  }
  for (int n : *notes) {
    if (n == index) return 0;
  }
  notes->push_back(index);
  return 0;
}

int set_format(Format f) {
  format_in_force() = std::move(f);
  return 0;
}

// How a format shows its numbers beyond their decimals.
enum Shown : unsigned {
  kPlain = 0,
  kNoLeadingZero = 1,  // .5 for 0.5
  kPercent = 2,        // a percent sign after the number
  kSign = 4,           // + before numbers above zero
  kSignificance = 8,   // from 0 up to .001: <.001
};

Format fixed_format(const char* name, int decimals, unsigned shown = kPlain) {
  Format f;
  f.name = name;
  f.decimals = decimals;
  f.no_leading_zero = (shown & kNoLeadingZero) != 0;
  f.percent = (shown & kPercent) != 0;
  f.sign = (shown & kSign) != 0;
  f.significance = (shown & kSignificance) != 0;
  return f;
}

// The parameter of Mean, StdDev, Difference and Sum: extra decimals, 0-10.
bool valid_extra(int extra_decimals) {
  return extra_decimals >= 0 && extra_decimals <= 10;
}

void reset() {
  document() = Document{};
  format_in_force() = Format{};
}

const bool kRegistered = add_reset(reset);

}  // namespace
}  // namespace vornref::output

using namespace vornref;
using namespace vornref::output;

namespace vornref::work {

// ---------------------------------------------------------------------------
// Procedures, posted text and text blocks.

int StartProcedure(const char* name) {
  take_graphics();
  Document& d = document();
  if (d.open >= 0) return output::code::kProcedureOpen;
  if (*name == '\0') return output::code::kEmptyProcedureName;
  Node procedure;
  procedure.kind = Node::kProcedure;
  procedure.name = name;
  procedure.open = true;
  d.nodes.push_back(std::move(procedure));
  d.open = static_cast<int>(d.nodes.size()) - 1;
  return 0;
}

int EndProcedure() {
  take_graphics();
  Document& d = document();
  if (d.open < 0) return output::code::kNoProcedure;
  d.nodes[d.open].open = false;
  d.open = -1;
  write_page();
  return 0;
}

// Posted text goes into the open procedure, or between procedures when
// none is open.  Exactly `length` bytes are taken.
int PostVornOutput(const char* text, int length) {
  take_graphics();
  if (length < 0 || static_cast<std::size_t>(length) > std::strlen(text)) {
    return output::code::kBadLength;
  }
  Node posted;
  posted.kind = Node::kPosted;
  posted.posted.assign(text, static_cast<std::size_t>(length));
  Node* procedure = open_procedure();
  (procedure != nullptr ? procedure->children : document().nodes)
      .push_back(std::move(posted));
  write_page();
  return 0;
}

// The block's entry in the outline is its name when `outline` is empty;
// `skip` blank lines go before it.
int AddTextBlock(const char* outline, const char* name, const char* text,
                 int skip) {
  take_graphics();
  Node* procedure = open_procedure();
  if (procedure == nullptr) return output::code::kNoProcedure;
  if (skip < 0) return output::code::kBadSkip;
  Node block;
  block.kind = Node::kTextBlock;
  block.block = TextBlock{name, text, outline, skip};
  procedure->children.push_back(std::move(block));
  return 0;
}

// ---------------------------------------------------------------------------
// Pivot tables.

int StartPivotTable(TABLE_KEY_PARAMS) {
  take_graphics();
  Node* procedure = open_procedure();
  if (procedure == nullptr) return output::code::kNoProcedure;
  if (*title == '\0') return output::code::kEmptyTableTitle;
  int err = 0;
  if (find_table(TABLE_KEY, &err) != nullptr) return output::code::kTableExists;
  Node node;
  node.kind = Node::kTable;
  node.table.outline = outline;
  node.table.title = title;
  node.table.subtype = subtype;
  node.table.hide_from_outline = hide_from_outline != 0;
  procedure->children.push_back(std::move(node));
  return 0;
}

int HidePivotTableTitle(TABLE_KEY_PARAMS) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  if (t != nullptr) t->title_hidden = true;
  return err;
}

int PivotTableCaption(TABLE_KEY_PARAMS, const char* caption) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  if (t != nullptr) t->caption = caption;
  return err;
}

int MinDataColumnWidth(TABLE_KEY_PARAMS, int width) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  if (t == nullptr) return err;
  if (width < 0 || (t->max_width >= 0 && width > t->max_width)) {
    return output::code::kBadWidth;
  }
  t->min_width = width;
  return 0;
}

int MaxDataColumnWidth(TABLE_KEY_PARAMS, int width) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  if (t == nullptr) return err;
  if (width < 0 || (t->min_width >= 0 && width < t->min_width)) {
    return output::code::kBadWidth;
  }
  t->max_width = width;
  return 0;
}

// The dimension key: the dimension's name; its place (0 row, 1 column, 2
// layer); its position within the place (smaller first, outermost); whether
// its name and its category labels are hidden.
int AddDimension(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  if (t == nullptr) return err;
  if (*dimension == '\0') {
    return output::code::kEmptyDimensionName;
  }
  const int kept = engine_place(place);  // the caller numbers in its dialect
  if (kept < kRow || kept > kLayer) return output::code::kBadPlace;
  for (const Dimension& d : t->dimensions) {
    if (d.name == dimension) return output::code::kDimensionExists;
  }
  // A cell is addressed by a category of every dimension.
  if (!t->cells.empty()) return output::code::kTableHasCells;
  Dimension d;
  d.name = dimension;
  d.place = kept;
  d.position = position;
  d.hide_name = hide_name != 0;
  d.hide_labels = hide_labels != 0;
  t->dimensions.push_back(std::move(d));
  return 0;
}

int AddNumberCategory(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, double value) {
  int err = 0;
  Dimension* d = find_dimension(find_table(TABLE_KEY, &err), DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  return add_category(d, "number", plain_number(value));
}

int AddStringCategory(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, const char* value) {
  int err = 0;
  Dimension* d = find_dimension(find_table(TABLE_KEY, &err), DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  return add_category(d, "string", value);
}

int AddVarNameCategory(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, int variable) {
  int err = 0;
  Dimension* d = find_dimension(find_table(TABLE_KEY, &err), DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  const Variable* v = active_variable(variable, &err);
  if (v == nullptr) return err;
  return add_category(d, "varName", v->name);
}

int AddVarValueStringCategory(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, int variable, const char* value) {
  int err = 0;
  Dimension* d = find_dimension(find_table(TABLE_KEY, &err), DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  const Variable* v = active_variable(variable, &err);
  if (v == nullptr) return err;
  if (v->type == 0) return output::code::kValueTypeMismatch;
  return add_category(d, "varValue", shown_value(*v, std::string(value)));
}

int AddVarValueDoubleCategory(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, int variable, double value) {
  int err = 0;
  Dimension* d = find_dimension(find_table(TABLE_KEY, &err), DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  const Variable* v = active_variable(variable, &err);
  if (v == nullptr) return err;
  if (v->type != 0) return output::code::kValueTypeMismatch;
  return add_category(d, "varValue", shown_value(*v, value));
}

// Cells: the dimension key names a dimension of the table; the cell filled
// is the one at the current category of every dimension.

int SetNumberCell(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, double value) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  const Format& f = format_in_force();
  return set_cell(t, d, err,
                            Cell{"number", format_number(value, f), f.name,
                                 plain_number(value), {}});
}

int SetStringCell(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, const char* value) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  return set_cell(t, d, err, Cell{"string", value, "", "", {}});
}

int SetDateCell(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, const char* date) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  if (d != nullptr && !valid_date(date)) return output::code::kBadDate;
  return set_cell(t, d, err, Cell{"date", date, "", date, {}});
}

int SetVarNameCell(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, int variable) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  const Variable* v = active_variable(variable, &err);
  if (v == nullptr) return err;
  return set_cell(t, d, err, Cell{"varName", v->name, "", "", {}});
}

int SetVarValueStringCell(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, int variable, const char* value) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  const Variable* v = active_variable(variable, &err);
  if (v == nullptr) return err;
  if (v->type == 0) return output::code::kValueTypeMismatch;
  return set_cell(t, d, err, Cell{"varValue", shown_value(*v, std::string(value)),
                                            "", value, {}});
}

int SetVarValueDoubleCell(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, int variable, double value) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  const Variable* v = active_variable(variable, &err);
  if (v == nullptr) return err;
  if (v->type != 0) return output::code::kValueTypeMismatch;
  return set_cell(t, d, err, Cell{"varValue", shown_value(*v, value), "",
                                            plain_number(value), {}});
}

// ---------------------------------------------------------------------------
// Cell formats.

// The cell formats: a row each, with the format's decimals (for those
// that take extra decimals, the decimals before them) and how it shows its
// numbers.
#define FIXED_FORMAT(name, decimals, shown)                           \
  int SetFormatSpec##name() {                                         \
    return set_format(fixed_format(#name, decimals, shown));          \
  }

#define EXTRA_FORMAT(name, base, shown)                                       \
  int SetFormatSpec##name(int extra_decimals) {                               \
    if (!valid_extra(extra_decimals)) return output::code::kBadFormatParameter; \
    return set_format(fixed_format(#name, (base) + extra_decimals, shown));   \
  }

FIXED_FORMAT(Coefficient, 3, kPlain)
FIXED_FORMAT(CoefficientSE, 3, kPlain)
FIXED_FORMAT(CoefficientVar, 3, kPlain)
FIXED_FORMAT(Correlation, 3, kNoLeadingZero)
FIXED_FORMAT(Count, 0, kPlain)
FIXED_FORMAT(Percent, 1, kPercent)
FIXED_FORMAT(PercentNoSign, 1, kPlain)
FIXED_FORMAT(Proportion, 3, kPlain)
FIXED_FORMAT(Significance, 3, kNoLeadingZero | kSignificance)
FIXED_FORMAT(Residual, 2, kSign)
EXTRA_FORMAT(Mean, 2, kPlain)
EXTRA_FORMAT(StdDev, 2, kPlain)
EXTRA_FORMAT(Difference, 2, kSign)
EXTRA_FORMAT(Sum, 0, kPlain)

// Up to six significant digits.
int SetFormatSpecGeneralStat() {
  return set_format(Format{});
}

// Numbers take the decimals of the active dataset's variable `index`.
int SetFormatSpecVariable(int index) {
  int err = 0;
  const Variable* v = active_variable(index, &err);
  if (v == nullptr) return err;
  return set_format(fixed_format("Variable", v->format_decimals));
}

// ---------------------------------------------------------------------------
// Footnotes.

int AddCellFootnotes(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, const char* note) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  std::vector<int> address;
  if (!current_address(*t, &address, &err)) return err;
  auto it = t->cells.find(address);
  if (it == t->cells.end()) return output::code::kNoSuchCell;
  return add_note(t, &it->second.notes, note);
}

int AddDimFootnotes(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, const char* note) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  return add_note(t, &d->notes, note);
}

int AddCategoryFootnotes(TABLE_KEY_PARAMS, DIMENSION_KEY_PARAMS, const char* note) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  Dimension* d = find_dimension(t, DIMENSION_KEY, &err);
  if (d == nullptr) return err;
  if (d->current < 0) return output::code::kNoCurrentCategory;
  return add_note(t, &d->categories[d->current].notes, note);
}

int AddTitleFootnotes(const char* outline, const char* title, const char* subtype,
                      const char* note, int hide_from_outline) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  if (t == nullptr) return err;
  return add_note(t, &t->title_notes, note);
}

int AddOutlineFootnotes(const char* outline, const char* title,
                        const char* subtype, const char* note,
                        int hide_from_outline) {
  int err = 0;
  Table* t = find_table(TABLE_KEY, &err);
  if (t == nullptr) return err;
  return add_note(t, &t->outline_notes, note);
}

}  // namespace vornref::work

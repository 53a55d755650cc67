// The dictionary beyond names and types: missing values, value labels,
// custom attributes, split variables, multiple-response sets, the
// definition of new variables, and the "dict" control command that sets
// dictionary content up for tests (docs/dictionary.md has codes and words).

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine.h"

namespace vornref {
namespace {

constexpr int kMissingField = 8;  // bytes of one string missing value

// The pending definition of new variables, between AllocNewVarsBuffer and
// CommitHeader.
struct NewVars {
  bool allocated = false;
  bool defined = false;
  int size = 0;
  std::vector<Variable> variables;
};

NewVars& new_vars() {
  static NewVars n;
  return n;
}

// "dict negative 1": the array queries deliver count -1 and no arrays, a
// backend fault that callers must survive.
bool& negative_counts() {
  static bool on = false;
  return on;
}

const bool kReset = add_reset([] {
  new_vars() = NewVars{};
  negative_counts() = false;
});

// Delivers the fault of "dict negative 1" when it is on.
bool deliver_negative(int* count) {
  if (!negative_counts()) return false;
  *count = -1;
  return true;
}

Variable* variable_of(Dataset* ds, int index) {
  if (index < 0 || index >= static_cast<int>(ds->variables.size())) return nullptr;
  return &ds->variables[index];
}

const Attribute* find_attribute(const std::vector<Attribute>& list,
                                const std::string& name) {
  for (const Attribute& a : list) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// Replaces an attribute in place, appends a new one, or removes it when it
// has no values.
void put_attribute(std::vector<Attribute>& list, const std::string& name,
                   char** values, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.emplace_back(values[i]);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->name != name) continue;
    if (count == 0) list.erase(it);
    else it->values = std::move(texts);
    return;
  }
  if (count > 0) list.push_back(Attribute{name, std::move(texts)});
}

std::vector<std::string> attribute_names(const std::vector<Attribute>& list) {
  std::vector<std::string> names;
  for (const Attribute& a : list) names.push_back(a.name);
  return names;
}

// Hands out `texts` as a counted array of `kind`; false, with nothing
// handed out and the outputs untouched, when memory runs out.
bool hand_out_texts(const std::vector<std::string>& texts, const std::string& kind,
                    char*** array, int* count) {
  char** made = new_text_array(texts, kind);
  if (made == nullptr) return false;
  *array = made;
  *count = static_cast<int>(texts.size());
  return true;
}

// The writers edit a named dataset inside a data step only.
int writable_dataset(const char* dataset, Dataset** ds) {
  if (!data().in_data_step) return code::kNoDataStep;
  *ds = find_dataset(dataset);
  return *ds != nullptr ? code::kOk : code::kNoSuchDataset;
}

int active_dataset(Dataset** ds) {
  *ds = data().active;
  return *ds != nullptr ? code::kOk : code::kNoActiveDataset;
}

// ---------------------------------------------------------------------------
// dict: dictionary content for tests.
//
//   dict label DS VAR TEXT
//   dict format DS VAR TYPE WIDTH DECIMALS
//   dict level DS VAR CODE                  any integer, 7 included
//   dict nlabel DS VAR VALUE LABEL          appends a value label
//   dict clabel DS VAR VALUE LABEL
//   dict nmissing DS VAR FORMAT [V1 [V2 [V3]]]
//   dict cmissing DS VAR FORMAT [V1 [V2 [V3]]]
//   dict attribute DS VAR NAME [VALUE ...]  no value: removes it
//   dict fileattribute DS NAME [VALUE ...]
//   dict mrset DS NAME LABEL KIND COUNTED EXTRA [VAR ...]
//   dict bulk DS VAR N                      N value labels and an attribute
//                                           "bulk" of N values
//   dict datastep 0|1                       marks a data step as open
//   dict negative 0|1                       array queries deliver count -1
//   dict pending                            reply: the pending new variables
//
// VAR is a variable's name.

using Words = std::vector<std::string>;

// The words from `first` on, as the text array put_attribute takes.
std::vector<char*> values_from(const Words& w, std::size_t first) {
  std::vector<char*> values;
  for (std::size_t k = first; k < w.size(); ++k) {
    values.push_back(const_cast<char*>(w[k].c_str()));
  }
  return values;
}

// The steps of "dict", one per word.  Each returns the command's code.

int dict_datastep(const std::string& open_word) {
  int open;
  if (!parse_int(open_word, &open)) return code::kInvalidArgument;
  data().in_data_step = open != 0;
  return 0;
}

int dict_negative(const std::string& on_word) {
  int on;
  if (!parse_int(on_word, &on)) return code::kInvalidArgument;
  negative_counts() = on != 0;
  return 0;
}

int dict_pending(std::string& reply) {
  const NewVars& n = new_vars();
  reply = n.allocated ? "size " + std::to_string(n.size) : "none";
  for (const Variable& v : n.variables) {
    reply += "\n" + v.name + " " + std::to_string(v.type);
  }
  return 0;
}

// dict fileattribute DS NAME [VALUE ...]
int dict_file_attribute(Dataset& ds, const Words& w) {
  std::vector<char*> values = values_from(w, 3);
  put_attribute(ds.attributes, w[2], values.data(), static_cast<int>(values.size()));
  return 0;
}

// dict mrset DS NAME LABEL KIND COUNTED EXTRA [VAR ...]
int dict_mrset(Dataset& ds, const Words& w) {
  MultiResponseSet set;
  set.name = w[2];
  set.label = w[3];
  set.counted_value = w[5];
  if (!parse_int(w[4], &set.kind) || !parse_int(w[6], &set.extra)) {
    return code::kInvalidArgument;
  }
  for (std::size_t k = 7; k < w.size(); ++k) {
    if (variable_index(ds, w[k]) < 0) return code::kInvalidArgument;
    set.variables.push_back(w[k]);
  }
  ds.mr_sets.push_back(std::move(set));
  return 0;
}

int dict_format(Variable& v, const std::string& type, const std::string& width,
                const std::string& decimals) {
  int given = 0;  // in the dialect's numbering
  if (!parse_int(type, &given) || !parse_int(width, &v.format_width) ||
      !parse_int(decimals, &v.format_decimals)) {
    return code::kInvalidArgument;
  }
  v.format_type = engine_format(given);
  return 0;
}

int dict_level(Variable& v, const std::string& level) {
  return parse_int(level, &v.measure) ? 0 : code::kInvalidArgument;
}

int dict_number_label(Variable& v, const std::string& value, const std::string& label) {
  double number;
  if (v.type != 0 || !parse_double(value, &number)) return code::kInvalidArgument;
  v.n_labels.emplace_back(number, label);
  return 0;
}

int dict_text_label(Variable& v, const std::string& value, const std::string& label) {
  if (v.type == 0) return code::kInvalidArgument;
  v.c_labels.emplace_back(value, label);
  return 0;
}

// dict nmissing|cmissing DS VAR FORMAT [V1 [V2 [V3]]]
int dict_missing(Variable& v, const Words& w) {
  const bool texts = w[0] == "cmissing";
  MissingValues m;
  if (!parse_int(w[3], &m.format)) return code::kInvalidArgument;
  for (std::size_t k = 4; k < w.size(); ++k) {
    if (texts) {
      m.c[k - 4] = w[k];
    } else if (!parse_double(w[k], &m.n[k - 4])) {
      return code::kInvalidArgument;
    }
  }
  if (texts != (v.type != 0)) return code::kInvalidArgument;
  v.missing = m;
  return 0;
}

// dict bulk DS VAR N: N value labels and an attribute "bulk" of N values.
int dict_bulk(Variable& v, const std::string& count) {
  int n;
  if (!parse_int(count, &n) || n < 0) return code::kInvalidArgument;
  Attribute bulk{"bulk", {}};
  for (int i = 0; i < n; ++i) {
    const std::string text = "v" + std::to_string(i);
    if (v.type == 0) v.n_labels.emplace_back(i, text);
    else v.c_labels.emplace_back(text, text);
    bulk.values.push_back(text);
  }
  v.attributes.push_back(std::move(bulk));
  return 0;
}

// dict attribute DS VAR NAME [VALUE ...]
int dict_attribute(Variable& v, const Words& w) {
  std::vector<char*> values = values_from(w, 4);
  put_attribute(v.attributes, w[3], values.data(), static_cast<int>(values.size()));
  return 0;
}

// The words that edit variable VAR (w[2]) of a dataset.
int dict_variable(Variable& v, const Words& w) {
  const std::string& what = w[0];
  const std::size_t n = w.size();
  if (what == "label" && n == 4) {
    v.label = w[3];
    return 0;
  }
  if (what == "format" && n == 6) return dict_format(v, w[3], w[4], w[5]);
  if (what == "level" && n == 4) return dict_level(v, w[3]);
  if (what == "nlabel" && n == 5) return dict_number_label(v, w[3], w[4]);
  if (what == "clabel" && n == 5) return dict_text_label(v, w[3], w[4]);
  if ((what == "nmissing" || what == "cmissing") && n >= 4 && n <= 7) {
    return dict_missing(v, w);
  }
  if (what == "bulk" && n == 4) return dict_bulk(v, w[3]);
  if (what == "attribute" && n >= 4) return dict_attribute(v, w);
  return code::kUnknownCommand;
}

int dict_command(const Words& w, std::string& reply) {
  if (w.empty()) return code::kUnknownCommand;
  const std::string& what = w[0];
  if (what == "datastep" && w.size() == 2) return dict_datastep(w[1]);
  if (what == "negative" && w.size() == 2) return dict_negative(w[1]);
  if (what == "pending" && w.size() == 1) return dict_pending(reply);
  if (w.size() < 3) return code::kUnknownCommand;
  Dataset* ds = find_dataset(w[1]);
  if (ds == nullptr) return code::kInvalidArgument;
  if (what == "fileattribute") return dict_file_attribute(*ds, w);
  if (what == "mrset" && w.size() >= 7) return dict_mrset(*ds, w);
  const int j = variable_index(*ds, w[2]);
  if (j < 0) return code::kInvalidArgument;
  return dict_variable(ds->variables[j], w);
}

const bool kCommands = add_command("dict", dict_command);

}  // namespace
}  // namespace vornref

using namespace vornref;

namespace vornref::work {

// ---------------------------------------------------------------------------
// Missing values.

int GetVarNMissingValues(int index, int* format, double* value1, double* value2,
                         double* value3) {
  int err;
  const Variable* v = active_variable(index, &err);
  if (v == nullptr) return err;
  if (v->type != 0) return code::kNotNumeric;
  *format = interface_missing_format(v->missing.format);
  *value1 = v->missing.n[0];
  *value2 = v->missing.n[1];
  *value3 = v->missing.n[2];
  return code::kOk;
}

// Each value goes into its 8-byte field as stored, cut to 8 bytes; the
// bytes behind a shorter value are left as the caller gave them.
int GetVarCMissingValues(int index, int* format, char* value1, char* value2,
                         char* value3) {
  int err;
  const Variable* v = active_variable(index, &err);
  if (v == nullptr) return err;
  if (v->type == 0) return code::kNotString;
  *format = interface_missing_format(v->missing.format);
  char* fields[3] = {value1, value2, value3};
  for (int i = 0; i < 3; ++i) {
    const std::string& value = v->missing.c[i];
    std::memcpy(fields[i], value.data(), std::min<std::size_t>(value.size(), kMissingField));
  }
  return code::kOk;
}

// ---------------------------------------------------------------------------
// Value labels.  The arrays are handed out also when a variable has none
// (empty, count 0); nothing is handed out on a failure.

int GetNValueLabels(int index, double** values, char*** labels, int* count) {
  int err;
  const Variable* v = active_variable(index, &err);
  if (v == nullptr) return err;
  if (v->type != 0) return code::kNotNumeric;
  if (deliver_negative(count)) return code::kOk;
  const int n = static_cast<int>(v->n_labels.size());
  std::vector<std::string> texts;
  for (const auto& label : v->n_labels) texts.push_back(label.second);
  double* numbers = static_cast<double*>(std::calloc(n + 1, sizeof(double)));
  char** label_array = numbers != nullptr ? new_text_array(texts, "value labels") : nullptr;
  if (label_array == nullptr) {
    std::free(numbers);
    return code::kOutOfMemory;
  }
  for (int i = 0; i < n; ++i) numbers[i] = v->n_labels[i].first;
  hand_out(numbers, "value label values", n);
  *values = numbers;
  *labels = label_array;
  *count = n;
  return code::kOk;
}

int GetCValueLabels(int index, char*** values, char*** labels, int* count) {
  int err;
  const Variable* v = active_variable(index, &err);
  if (v == nullptr) return err;
  if (v->type == 0) return code::kNotString;
  if (deliver_negative(count)) return code::kOk;
  std::vector<std::string> keys, texts;
  for (const auto& label : v->c_labels) {
    keys.push_back(label.first);
    texts.push_back(label.second);
  }
  const int n = static_cast<int>(keys.size());
  char** value_array = new_text_array(keys, "value label values");
  char** label_array = value_array != nullptr ? new_text_array(texts, "value labels") : nullptr;
  if (label_array == nullptr) {
    delete_text_array(value_array, n, "value label values");
    return code::kOutOfMemory;
  }
  *values = value_array;
  *labels = label_array;
  *count = n;
  return code::kOk;
}

// ---------------------------------------------------------------------------
// Custom attributes of the active dataset.

int GetVarAttributeNames(int index, char*** names, int* count) {
  int err;
  const Variable* v = active_variable(index, &err);
  if (v == nullptr) return err;
  if (deliver_negative(count)) return code::kOk;
  const std::vector<std::string> list = attribute_names(v->attributes);
  if (!hand_out_texts(list, "attribute names", names, count)) {
    return code::kOutOfMemory;
  }
  return code::kOk;
}

int GetVarAttributes(int index, const char* name, char*** values, int* count) {
  int err;
  const Variable* v = active_variable(index, &err);
  if (v == nullptr) return err;
  const Attribute* a = find_attribute(v->attributes, name);
  if (a == nullptr) return code::kNoSuchAttribute;
  if (deliver_negative(count)) return code::kOk;
  if (!hand_out_texts(a->values, "attribute values", values, count)) {
    return code::kOutOfMemory;
  }
  return code::kOk;
}

int GetDataFileAttributeNames(char*** names, int* count) {
  Dataset* ds;
  const int err = active_dataset(&ds);
  if (ds == nullptr) return err;
  if (deliver_negative(count)) return code::kOk;
  const std::vector<std::string> list = attribute_names(ds->attributes);
  if (!hand_out_texts(list, "attribute names", names, count)) {
    return code::kOutOfMemory;
  }
  return code::kOk;
}

int GetDataFileAttributes(const char* name, char*** values, int* count) {
  Dataset* ds;
  const int err = active_dataset(&ds);
  if (ds == nullptr) return err;
  const Attribute* a = find_attribute(ds->attributes, name);
  if (a == nullptr) return code::kNoSuchAttribute;
  if (deliver_negative(count)) return code::kOk;
  if (!hand_out_texts(a->values, "attribute values", values, count)) {
    return code::kOutOfMemory;
  }
  return code::kOk;
}

int SetVarAttributesInDS(const char* dataset, int index, const char* name,
                         char** values, int count) {
  Dataset* ds = nullptr;
  int err = writable_dataset(dataset, &ds);
  if (err != 0) return err;
  if (count < 0) return code::kInvalidArgument;
  Variable* v = variable_of(ds, index);
  if (v == nullptr) return code::kNoSuchVariable;
  if (*name == '\0') return code::kInvalidAttributeName;
  put_attribute(v->attributes, name, values, count);
  return code::kOk;
}

int SetDataFileAttributesInDS(const char* dataset, const char* name,
                              char** values, int count) {
  Dataset* ds = nullptr;
  int err = writable_dataset(dataset, &ds);
  if (err != 0) return err;
  if (count < 0) return code::kInvalidArgument;
  if (*name == '\0') return code::kInvalidAttributeName;
  put_attribute(ds->attributes, name, values, count);
  return code::kOk;
}

// ---------------------------------------------------------------------------
// Split variables and multiple-response sets of the active dataset.  On a
// failure no list and no text is handed out, nor the set written: a code
// injected in "keep" mode is a failure too (reports_success).

}  // namespace vornref::work

namespace {

std::vector<std::string> split_variable_names(const Dataset& ds) {
  std::vector<std::string> names;
  for (int j : ds.split) {
    if (j >= 0 && j < static_cast<int>(ds.variables.size())) {
      names.push_back(ds.variables[j].name);
    }
  }
  return names;
}

std::vector<std::string> set_names(const Dataset& ds) {
  std::vector<std::string> names;
  for (const MultiResponseSet& set : ds.mr_sets) names.push_back(set.name);
  return names;
}

// The string list of the names `names_of` gives for the active dataset, or
// none with the code written through `err`.
void* active_name_list(int* err, std::vector<std::string> (*names_of)(const Dataset&)) {
  Dataset* ds;
  *err = active_dataset(&ds);
  if (!reports_success(*err) || ds == nullptr) return nullptr;
  return new_string_list(names_of(*ds));
}

}  // namespace

namespace vornref::work {

void* GetSplitVariableNames(int* err) {
  return active_name_list(err, split_variable_names);
}

void* GetMultiResponseSetNames(int* err) {
  return active_name_list(err, set_names);
}

void GetMultiResponseSet(const char* name, char** label, int* kind,
                         char** counted_value, int* extra, void** variables,
                         int* err) {
  Dataset* ds = nullptr;
  const MultiResponseSet* set = nullptr;
  int code = active_dataset(&ds);
  if (code == 0) {
    for (const MultiResponseSet& s : ds->mr_sets) {
      if (s.name == name) set = &s;
    }
    if (set == nullptr) code = code::kNoSuchSet;
  }
  *err = code;
  if (!reports_success(code) || set == nullptr) return;
  *label = new_text(set->label);
  *kind = set->kind;
  *counted_value = new_text(set->counted_value);
  *extra = set->extra;
  *variables = new_string_list(set->variables);
}

// A set of the same name is replaced; the variables must be the dataset's.
void SetMultiResponseSetInDS(const char* dataset, const char* name,
                             const char* label, int kind, const char* counted_value,
                             char** variables, int count, int* err) {
  Dataset* ds = nullptr;
  int code = writable_dataset(dataset, &ds);
  if (code == 0 && count < 0) code = code::kInvalidArgument;
  if (code == 0 && (*name == '\0' || (kind != 1 && kind != 2))) {
    code = code::kInvalidSet;
  }
  MultiResponseSet set;
  if (code == 0) {
    set.name = name;
    set.label = label;
    set.kind = kind;
    set.counted_value = counted_value;
    for (int i = 0; i < count && code == 0; ++i) {
      if (variable_index(*ds, variables[i]) < 0) {
        code = code::kNoSuchSetVariable;
      } else {
        set.variables.push_back(variables[i]);
      }
    }
  }
  *err = code;
  if (!reports_success(code) || ds == nullptr) return;
  for (MultiResponseSet& s : ds->mr_sets) {
    if (s.name == set.name) {
      s = std::move(set);
      return;
    }
  }
  ds->mr_sets.push_back(std::move(set));
}

// ---------------------------------------------------------------------------
// New variables: AllocNewVarsBuffer(n) opens a definition of n variables,
// SetVarNameAndType gives all n at once, CommitHeader appends them to the
// active dataset in order.  None of the three works inside a data step,
// and none changes anything when the call fails (a code injected in "keep"
// mode too: reports_success).

int AllocNewVarsBuffer(int size) {
  int code = code::kOk;
  if (data().in_data_step) code = code::kInDataStep;
  else if (size < 0) code = code::kInvalidSize;
  if (reports_success(code)) {
    new_vars() = NewVars{};
    new_vars().allocated = true;
    new_vars().size = size;
  }
  return code;
}

int SetVarNameAndType(char** names, int* types, int count) {
  NewVars& pending = new_vars();
  int code = code::kOk;
  std::vector<Variable> defined;
  if (data().in_data_step) {
    code = code::kInDataStep;
  } else if (!pending.allocated) {
    code = code::kNoBuffer;
  } else if (count < 0) {
    code = code::kInvalidArgument;
  } else if (count != pending.size) {
    code = code::kCountMismatch;
  }
  for (int i = 0; code == 0 && i < count; ++i) {
    Variable v = new_variable(names[i], types[i]);
    if (!valid_variable_name(v.name)) {
      code = code::kInvalidName;
    } else if (v.type < 0 || v.type > dialect().max_string_width) {
      code = code::kInvalidType;
    } else {
      for (const Variable& other : defined) {
        if (same_variable_name(other.name, v.name)) code = code::kDuplicateName;
      }
      if (data().active != nullptr && name_taken(*data().active, v.name)) {
        code = code::kDuplicateName;
      }
    }
    defined.push_back(std::move(v));
  }
  if (reports_success(code)) {
    pending.variables = std::move(defined);
    pending.defined = true;
  }
  return code;
}

int CommitHeader() {
  NewVars& pending = new_vars();
  Dataset* ds = data().active;
  int code = code::kOk;
  if (data().in_data_step) code = code::kInDataStep;
  else if (!pending.allocated) code = code::kNoBuffer;
  else if (!pending.defined) code = code::kNothingDefined;
  else if (ds == nullptr) code = code::kNoActiveDataset;
  for (std::size_t i = 0; code == 0 && i < pending.variables.size(); ++i) {
    if (name_taken(*ds, pending.variables[i].name)) code = code::kDuplicateName;
  }
  if (!reports_success(code)) return code;
  for (Variable& v : pending.variables) {
    insert_variable(*ds, static_cast<int>(ds->variables.size()), std::move(v));
  }
  pending = NewVars{};
  return code;
}

}  // namespace vornref::work

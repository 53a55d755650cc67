// Control commands that build datasets directly, for tests and demos:
//
//   fixture dataset NAME             a new, empty dataset (active if none is)
//   fixture variable DS NAME TYPE    a variable at the end (TYPE 0 or width)
//   fixture case DS V1 V2 ...        a case at the end; numbers, "sysmis" or texts
//   fixture active DS                makes DS the active dataset
//   fixture split DS VAR ...         the split variables, by name (none: no split)
//   fixture weight DS VAR|none       the weight variable
//   fixture cases DS N               N cases: number j of case i is i * (j + 1),
//                                    string j is "s<i>"

#include <cstring>

#include "engine.h"

namespace vornref {
namespace {

void set_string(Dataset& ds, int j, int i, const std::string& text) {
  const int width = ds.variables[j].type;
  char* cell = &ds.columns[j].bytes[static_cast<std::size_t>(i) * width];
  std::memset(cell, 0, width);
  std::memcpy(cell, text.data(), std::min<std::size_t>(text.size(), width));
}

using Words = std::vector<std::string>;

// The steps of "fixture", one per word.  Each returns the command's code.

// fixture dataset NAME
int fixture_dataset(const std::string& name) {
  if (find_dataset(name) != nullptr) return code::kInvalidArgument;
  auto ds = std::make_unique<Dataset>();
  ds->name = name;
  data().datasets.push_back(std::move(ds));
  if (data().active == nullptr) data().active = data().datasets.back().get();
  return 0;
}

// fixture variable DS NAME TYPE
int fixture_variable(Dataset& ds, const std::string& name, const std::string& type) {
  int width = 0;
  if (!parse_int(type, &width) || width < 0) return code::kInvalidArgument;
  insert_variable(ds, static_cast<int>(ds.variables.size()), new_variable(name, width));
  return 0;
}

// fixture case DS V1 V2 ...
int fixture_case(Dataset& ds, const Words& w) {
  if (w.size() != ds.variables.size() + 2) return code::kInvalidArgument;
  const int i = ds.cases;
  insert_case(ds, i);
  for (std::size_t j = 0; j < ds.variables.size(); ++j) {
    if (ds.variables[j].type == 0) {
      double value;
      if (!parse_double(w[j + 2], &value)) return code::kInvalidArgument;
      ds.columns[j].numbers[i] = value;
    } else {
      set_string(ds, static_cast<int>(j), i, w[j + 2]);
    }
  }
  return 0;
}

// fixture cases DS N
int fixture_cases(Dataset& ds, const std::string& count) {
  int n;
  if (!parse_int(count, &n) || n < 0) return code::kInvalidArgument;
  for (int k = 0; k < n; ++k) {
    const int i = ds.cases;
    insert_case(ds, i);
    for (std::size_t j = 0; j < ds.variables.size(); ++j) {
      if (ds.variables[j].type == 0) {
        ds.columns[j].numbers[i] = static_cast<double>(i) * (j + 1);
      } else {
        set_string(ds, static_cast<int>(j), i, "s" + std::to_string(i));
      }
    }
  }
  return 0;
}

// fixture split DS VAR ...
int fixture_split(Dataset& ds, const Words& w) {
  std::vector<int> split;
  for (std::size_t k = 2; k < w.size(); ++k) {
    const int j = variable_index(ds, w[k]);
    if (j < 0) return code::kInvalidArgument;
    split.push_back(j);
  }
  ds.split = split;
  return 0;
}

// fixture weight DS VAR|none
int fixture_weight(Dataset& ds, const std::string& name) {
  ds.weight = name == "none" ? -1 : variable_index(ds, name);
  return name != "none" && ds.weight < 0 ? code::kInvalidArgument : 0;
}

int fixture_command(const Words& w, std::string&) {
  if (w.size() < 2) return code::kUnknownCommand;
  const std::string& what = w[0];
  if (what == "dataset") return fixture_dataset(w[1]);
  Dataset* ds = find_dataset(w[1]);
  if (ds == nullptr) return code::kInvalidArgument;
  if (what == "variable" && w.size() == 4) return fixture_variable(*ds, w[2], w[3]);
  if (what == "case") return fixture_case(*ds, w);
  if (what == "cases" && w.size() == 3) return fixture_cases(*ds, w[2]);
  if (what == "active") {
    data().active = ds;
    return 0;
  }
  if (what == "split") return fixture_split(*ds, w);
  if (what == "weight" && w.size() == 3) return fixture_weight(*ds, w[2]);
  return code::kUnknownCommand;
}

const bool kCommands = add_command("fixture", fixture_command);

}  // namespace
}  // namespace vornref

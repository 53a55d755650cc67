// The case cursor over the active dataset, single-case values, split
// groups, the case count and the system-missing value.  Control commands:
//
//   casedata batch-cap N|none        FetchManyCases delivers at most N cases
//   casedata missing DS VAR FORMAT V1 [V2 [V3]]
//                                    user-missing values of VAR (formats as
//                                    in MissingValues; texts for strings)
//   casedata cursor                  "position P group-end G" or "none"
//   casedata row-count unknown|known GetRowCount answers -1 (code 0), or
//                                    the active dataset's count again

#include <cstring>

#include "casedata.h"

namespace vornref {

namespace {

CaseState& state() { return case_state; }

bool same_split_values(const Dataset& ds, int a, int b) {
  for (int j : ds.split) {
    const int width = ds.variables[j].type;
    const Column& c = ds.columns[j];
    if (width == 0) {
      if (c.numbers[a] != c.numbers[b]) return false;
    } else if (std::memcmp(&c.bytes[static_cast<std::size_t>(a) * width],
                           &c.bytes[static_cast<std::size_t>(b) * width],
                           width) != 0) {
      return false;
    }
  }
  return true;
}

// The cursor, checked: null with *err set when there is none or its
// dataset went away.
Cursor* live_cursor(int* err) {
  Cursor* c = state().cursor;
  if (c == nullptr || c->ds == nullptr) {
    *err = code::kNoCursor;
    return nullptr;
  }
  *err = code::kOk;
  return c;
}

int current_row(const Cursor& c) {
  return c.position >= 0 && c.position < c.ds->cases ? c.position : -1;
}

int missing_command(const std::vector<std::string>& w) {
  if (w.size() < 5) return code::kInvalidArgument;
  Dataset* ds = find_dataset(w[1]);
  if (ds == nullptr) return code::kInvalidArgument;
  Variable* v = nullptr;
  for (auto& candidate : ds->variables) {
    if (candidate.name == w[2]) v = &candidate;
  }
  MissingValues m;
  if (v == nullptr || !parse_int(w[3], &m.format)) return code::kInvalidArgument;
  const std::size_t values = w.size() - 4;
  if (values > 3) return code::kInvalidArgument;
  for (std::size_t k = 0; k < values; ++k) {
    if (v->type > 0) m.c[k] = w[4 + k];
    else if (!parse_double(w[4 + k], &m.n[k])) return code::kInvalidArgument;
  }
  v->missing = m;
  return 0;
}

int casedata_command(const std::vector<std::string>& w, std::string& reply) {
  if (w.empty()) return code::kUnknownCommand;
  if (w[0] == "batch-cap" && w.size() == 2) {
    if (w[1] == "none") {
      state().batch_cap = 0;
      return 0;
    }
    int n;
    if (!parse_int(w[1], &n) || n < 1) return code::kInvalidArgument;
    state().batch_cap = n;
    return 0;
  }
  if (w[0] == "row-count" && w.size() == 2 && (w[1] == "unknown" || w[1] == "known")) {
    state().count_unknown = w[1] == "unknown";
    return 0;
  }
  if (w[0] == "missing") return missing_command(w);
  if (w[0] == "cursor" && w.size() == 1) {
    const Cursor* c = state().cursor;
    reply = c == nullptr ? "none"
                         : "position " + std::to_string(c->position) +
                               " group-end " + std::to_string(c->group_end);
    return 0;
  }
  return code::kUnknownCommand;
}

// What is still handed out stays in the account, so a test that leaves a
// cursor or batch behind is seen; only the engine's own objects go.
void forget_all() {
  delete state().cursor;
  delete state().batch;
  state() = CaseState{};
}

const bool kRegistered =
    add_command("casedata", casedata_command) && add_reset(forget_all);

}  // namespace

CaseState case_state;

void forget_dataset(const Dataset* ds) {
  Cursor* c = state().cursor;
  if (c != nullptr && c->ds == ds) c->ds = nullptr;
  Batch* b = state().batch;
  if (b != nullptr && b->ds == ds) {
    b->ds = nullptr;
    b->row = -1;
  }
}

int flag_user_missing(const Variable& v, double x, int* flag) {
  *flag = is_user_missing(v, x) ? 1 : 0;
  return code::kOk;
}

int copy_text(const Variable& v, const char* cell, char* to, int n, int width, int* flag) {
  std::memcpy(to, cell, static_cast<std::size_t>(n));
  if (n < width) to[n] = '\0';
  return flag_user_missing(v, cell, flag);
}

int flag_user_missing(const Variable& v, const char* cell, int* flag) {
  *flag = is_user_missing(v, cell, v.type) ? 1 : 0;
  return code::kOk;
}

int group_end_from(const Dataset& ds, int from) {
  if (from >= ds.cases) return ds.cases;
  if (ds.split.empty()) return ds.cases;
  int end = from + 1;
  while (end < ds.cases && same_split_values(ds, from, end)) ++end;
  return end;
}

}  // namespace vornref

namespace vornref::work {

int MakeCaseCursor(const char* mode) {
  Dataset* ds = data().active;
  int err = code::kOk;
  if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rs") != 0) {
    err = code::kUnknownMode;
  }
  else if (state().cursor != nullptr) err = code::kCursorOpen;
  else if (ds == nullptr) err = code::kNoActiveDataset;
  if (err == code::kOk) {
    Cursor* c = new Cursor;
    c->ds = ds;
    c->by_split = std::strcmp(mode, "rs") == 0;
    c->group_end = c->by_split ? group_end_from(*ds, 0) : ds->cases;
    state().cursor = c;
    hand_out(c, "cursor");
  }
  return err;
}

int HasCursor(int* has_cursor) {
  *has_cursor = state().cursor != nullptr ? 1 : 0;
  return code::kOk;
}

int GetCursorPosition(int* position) {
  int err;
  Cursor* c = live_cursor(&err);
  if (c != nullptr) *position = c->position;
  return err;
}

int RemoveCaseCursor() {
  Cursor* c = state().cursor;
  if (c == nullptr) return code::kNoCursor;
  take_back(c, "cursor");
  delete c;
  state().cursor = nullptr;
  return code::kOk;
}

int NextCase() {
  int err;
  Cursor* c = live_cursor(&err);
  if (c == nullptr) return err;
  const int next = c->position + 1;
  if (next >= c->ds->cases) return code::kEndOfData;
  if (next >= c->group_end) return code::kSplitBoundary;
  c->position = next;
  return code::kOk;
}

int GetSystemMissingValue(double* value) {
  *value = system_missing();
  return code::kOk;
}

int GetNumericValue(int index, double* value, int* missing) {
  int err;
  Cursor* c = live_cursor(&err);
  if (c == nullptr) return err;
  const int row = current_row(*c);
  if (row < 0) return code::kNoCurrentCase;
  return read_number(*c->ds, index, row, value, missing);
}

int GetStringValue(int index, char** value, int length, int* missing) {
  int err;
  Cursor* c = live_cursor(&err);
  if (c == nullptr) return err;
  const int row = current_row(*c);
  if (row < 0) return code::kNoCurrentCase;
  return read_text(*c->ds, index, row, value, length, missing);
}

// Non-zero when the current group has no further case: the cursor holds at
// a group boundary, or the data has ended.  Always 0 in the alternate
// dialect (dialects.md).
int IsEndSplit(int* group_ended) {
  int err;
  Cursor* c = live_cursor(&err);
  if (c != nullptr) {
    *group_ended = dialect().end_split_flag && c->position + 1 >= c->group_end ? 1 : 0;
  }
  return err;
}

// Ends the current group: at a boundary the next group opens; at the end
// of the data nothing follows and the call only acknowledges.
int SplitChange(const char* split_text) {
  int err;
  Cursor* c = live_cursor(&err);
  if (c == nullptr) return err;
  if (c->position + 1 < c->group_end) return code::kNotAtBoundary;
  if (c->by_split && c->group_end < c->ds->cases) {
    c->group_end = group_end_from(*c->ds, c->group_end);
  }
  return code::kOk;
}

int GetRowCount(int* err) {
  Dataset* ds = data().active;
  if (ds == nullptr) *err = code::kNoActiveDataset;
  if (ds != nullptr && state().count_unknown) return -1;
  return ds != nullptr ? ds->cases : 0;
}

}  // namespace vornref::work

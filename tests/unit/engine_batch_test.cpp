// The reference engine's batch reads when the dataset under the cursor
// changes while a batch is out: closed, or replaced by an empty one.  The
// cursor and the batch must refuse from then on, never read the columns
// that went away.
//
// The engine is the one in $VORN_HOME (build/rlib/vorn/engine/ under make).

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine_module.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kNoCursor = 32;
constexpr int kNoSuchBatch = 39;
constexpr int kNoCurrentBatchCase = 40;

template <class F>
F* export_of(const char* name) {
  void* symbol = dlsym(engine(), name);
  EXPECT_NE(symbol, nullptr) << name;
  return reinterpret_cast<F*>(symbol);
}

int control(const char* command) {
  char* text = const_cast<char*>(command);
  char* reply = nullptr;
  int code = -1;
  export_of<void(char**, char**, int*)>("vornref_control")(&text, &reply, &code);
  return code;
}

struct Engine {
  int (*make_cursor)(const char*) = export_of<int(const char*)>("MakeCaseCursor");
  int (*remove_cursor)() = export_of<int()>("RemoveCaseCursor");
  void* (*fetch)(int, int*, int, int*) = export_of<void*(int, int*, int, int*)>("FetchManyCases");
  int (*next)(void*) = export_of<int(void*)>("NextCaseBatch");
  int (*number)(int, double*, int*, void*) =
      export_of<int(int, double*, int*, void*)>("GetNumericValueBatch");
  int (*text)(int, char**, int, int*, void*) =
      export_of<int(int, char**, int, int*, void*)>("GetStringValueBatch");
  int (*clear)(void*) = export_of<int(void*)>("ClearBatchVornData");
  int (*start_step)() = export_of<int()>("StartDataStep");
  int (*end_step)() = export_of<int()>("EndDataStep");
  int (*close)(const char*) = export_of<int(const char*)>("CloseDataset");
  int (*create)(const char*, int, int) = export_of<int(const char*, int, int)>("CreateDataset");
};

// A dataset "d" of 100 cases, a number and a string of width 8, active,
// with a cursor and a batch on its first case.
class BatchOut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine(), nullptr) << dlerror();
    for (const char* command :
         {"reset", "fixture dataset d", "fixture variable d n 0", "fixture variable d s 8",
          "fixture cases d 100", "fixture active d"}) {
      ASSERT_EQ(control(command), 0) << command;
    }
    ASSERT_EQ(e.make_cursor("r"), 0);
    int types[] = {0, 8};
    int code = -1;
    batch = e.fetch(10, types, 2, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(e.next(batch), 0);
    double value = 0;
    int flag = -1;
    ASSERT_EQ(e.number(0, &value, &flag, batch), 0);
  }
  void TearDown() override {
    e.clear(batch);
    e.remove_cursor();
    e.end_step();
    control("reset");
  }
  void expect_refused() {
    double value = -1;
    int flag = -1;
    EXPECT_EQ(e.number(0, &value, &flag, batch), kNoCurrentBatchCase);
    char buffer[9] = {};
    char* text = buffer;
    EXPECT_EQ(e.text(1, &text, 8, &flag, batch), kNoCurrentBatchCase);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(flag, -1);
  }

  Engine e;
  void* batch = nullptr;
};

TEST_F(BatchOut, ClosedDatasetIsNeverRead) {
  ASSERT_EQ(e.start_step(), 0);
  ASSERT_EQ(e.close("d"), 0);
  expect_refused();
  EXPECT_EQ(e.next(batch), kNoCursor);
  expect_refused();
  EXPECT_EQ(e.clear(batch), 0);
  EXPECT_EQ(e.next(batch), kNoSuchBatch);
  batch = nullptr;
}

TEST_F(BatchOut, ReplacedDatasetIsNeverRead) {
  ASSERT_EQ(e.start_step(), 0);
  ASSERT_EQ(e.create("d", 1, 1), 0);  // empties "d"
  expect_refused();
}

}  // namespace

# The engine's cell calls remember the dataset of the last call: calls that
# alternate between datasets, and a dataset closed and made again under the
# same name, must still reach the dataset named.  With the journal off the
# cell calls take a short path; the injected codes and the journal must
# work the same on both.

cell_dataset <- function(name) {
  expect_identical(vc("ext_CreateDataset", name, 1L, 0L, err = 0L)$err, 0L)
  expect_identical(vc("ext_InsertVariable", name, 0L, "x", 0L, err = 0L)$err, 0L)
  expect_identical(vc("ext_InsertCase", name, 0L, err = 0L)$err, 0L)
}
set_cell <- function(name, value) {
  vc("ext_SetNCellValue", name, 0L, 0L, as.double(value), err = 0L)$err
}
cell_of <- function(name) {
  engine(paste("fixture active", name))
  r <- vcall("ext_GetDataFromVORN", list(0L), -1L, 0L, 1L, integer(1))
  expect_identical(tail_code(r), 0L)
  r[[1]]
}

test_that("cell calls reach the dataset named, however the calls alternate", {
  local_engine()
  engine("journal off")
  expect_identical(vc("ext_StartDataStep", err = 0L)$err, 0L)
  for (name in c("a", "b", "c")) cell_dataset(name)
  for (k in 1:3) {
    for (name in c("a", "b", "c", "b")) expect_identical(set_cell(name, k * 10 + match(name, letters)), 0L)
  }
  expect_identical(set_cell("d", 1), 11L)  # no such dataset
  # "b" closed and made again: the new one, empty, takes the cell.
  expect_identical(set_cell("b", 5), 0L)
  expect_identical(vc("ext_CloseDataset", "b", err = 0L)$err, 0L)
  expect_identical(set_cell("b", 6), 11L)
  cell_dataset("b")
  expect_identical(set_cell("b", 7), 0L)
  expect_identical(vc("ext_EndDataStep", err = 0L)$err, 0L)
  expect_identical(c(cell_of("a"), cell_of("b"), cell_of("c")), c(31, 7, 33))
})

test_that("the cell calls' short path keeps counts, injected codes and the journal", {
  local_cases(3, c(x = 0, s = 4))
  engine("journal off")
  r <- read_all(list(0L, 1L))
  expect_identical(tail_code(r), 0L)
  expect_identical(engine("calls GetNumericValueBatch"), "3")
  expect_identical(engine("calls GetStringValueBatch"), "3")
  engine("fail GetNumericValueBatch 77 2")
  r <- read_all(list(0L, 1L))
  expect_identical(tail_code(r), 77L)
  engine("fail clear")
  engine("journal on")
  journal_clear()
  r <- read_all(list(0L))
  expect_identical(tail_code(r), 0L)
  expect_length(calls_of("GetNumericValueBatch"), 3L)
  expect_account_clean()
})

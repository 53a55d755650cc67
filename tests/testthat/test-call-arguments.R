# .Call entry points given arguments of R types they cannot use: refused
# with 8012 in their own result form, without an R error or a warning and
# before the engine is asked anything.  These are the faults the bad-input
# sweep (test-sweep.R) found.

# The code at the end of a result of any form.
code_tail <- function(x) {
  while (is.list(x)) x <- x[[length(x)]]
  as.integer(x[[length(x)]])
}

refusals <- list(
  list("ext_SetVarNameAndType", list(function(x) x, list(0L))),
  list("ext_SetVarNameAndType", list(new.env(), list(0L))),
  list("ext_SetVarNameAndType", list(quote(f(x)), list(0L))),
  list("ext_GetDataFromVORN", list(list(as.raw(1)), -1L, 0L, 1L)),
  list("ext_GetDataFromVORN", list(list("x"), -1L, 0L, 1L)),
  list("ext_GetDataFromVORN", list(list(0L), "x", 0L, 1L)),
  list("ext_GetDataFromVORN", list(list(0L), Inf, 0L, 1L)),
  list("ext_GetDataFromVORN", list(list(0L), -1L, as.raw(1), 1L)),
  list("ext_GetDataFromVORN", list(list(0L), -1L, 0L, 1i)),
  list("ext_GetSplitDataFromVORN", list(sum, list(0L), 0L, 1L, 0L)),
  list("ext_GetSplitDataFromVORN", list("s", list(sum), 0L, 1L, 0L)),
  list("ext_GetSplitDataFromVORN", list("s", list(0L), "yes", 1L, 0L)),
  list("ext_GetSplitDataFromVORN", list("s", list(0L), 0L, 1L, as.raw(0))),
  list("ext_EvaluateXPath", list(function() 1, "", "//x")),
  list("ext_EvaluateXPath", list("h", new.env(), "//x")),
  list("ext_EvaluateXPath", list("h", "", list("//x"))),
  list("ext_SetDataToVORN", list(new.env(), list(1))),
  list("ext_SetDataToVORN", list(list("ds"), list(1)))
)

test_that("arguments of unusable R types are refused with 8012 before the engine", {
  local_cases(2)
  journal_clear()
  for (case in refusals) {
    errv <- slot()
    result <- expect_silent(do.call(vcall, c(case[[1]], case[[2]], list(errv)), quote = TRUE))
    label <- paste(case[[1]], deparse(case[[2]], nlines = 1))
    expect_identical(errv, 8012L, label = label)
    expect_identical(code_tail(result), 8012L, label = label)
  }
  expect_identical(journal(), character())
})

test_that("compact sequences are read by their first element, never expanded", {
  skip_if_no_engine()
  # With a 1 GB vector heap, expanding 1:2e9 (8 GB) fails with an R error.
  r <- run_fresh(function() {
    library(vorn)
    vcall <- function(name, ...) .Call(name, ..., PACKAGE = "RInvokeVorn")
    long <- 1:(2^31 + 1)
    huge <- 1:2e9
    list(
      attributes = vcall("ext_GetVarAttributes", huge, long, integer(1)),
      labels = vcall("ext_GetNValueLabels", huge, integer(1)),
      xpath = vcall("ext_EvaluateXPath", long, huge, long, integer(1)),
      names = vcall("ext_GetVarNames", list(huge), huge),
      read = vcall("ext_GetDataFromVORN", list(huge), huge, huge, huge, integer(1)))
  }, env = c(engine_env(), R_MAX_VSIZE = "1Gb"))
  # No dataset: the engine answers 14 (or 12 for an index beyond it); an
  # error slot that is a compact sequence takes no code, the tail has it.
  expect_identical(code_tail(r$attributes), 14L)
  expect_identical(r$labels[[3]], 14L)
  expect_identical(code_tail(r$xpath), 99L)
  expect_identical(r$names, c("", "14"))
  expect_identical(code_tail(r$read), 14L)
})

test_that("a string value's length is the engine's to judge; a negative one is refused", {
  local_cases(2)
  open_cursor()
  next_case()
  r <- vc("ext_GetStringValue", 1L, "", -1L, flag = 0L, err = 0L)
  expect_identical(r$err, 8012L)
  expect_identical(calls_of("GetStringValue"), character())
  # Wider than any string variable of the reference engine: the buffer is
  # made and the engine answers.
  expect_identical(vc("ext_GetStringValue", 1L, value = "", 100000L, flag = 0L, err = 0L)$value,
                   "s0")
  expect_length(calls_of("GetStringValue"), 1L)
  close_cursor()
})

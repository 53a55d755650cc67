test_that("the cursor is made once, reported and removed", {
  local_cases(3)
  expect_identical(has_cursor(), 0L)
  open_cursor()
  expect_identical(has_cursor(), 1L)
  expect_true("open cursor (count 0)" %in% account()$lines)
  expect_identical(vc("ext_MakeCaseCursor", "r", err = 0L)$err, 30L)
  expect_identical(vc("ext_GetCursorPosition", position = 99L, err = 0L),
                   list(position = -1L, err = 0L))
  expect_identical(close_cursor(), 0L)
  expect_identical(has_cursor(), 0L)
  expect_identical(close_cursor(), 32L)
  expect_identical(vc("ext_MakeCaseCursor", "w", err = 0L)$err, 31L)
  expect_account_clean()
  engine("reset")
  expect_identical(vc("ext_MakeCaseCursor", "r", err = 0L)$err, 14L)
})

test_that("NextCase steps through the cases and stops at the end", {
  local_cases(3)
  open_cursor()
  for (i in 0:2) {
    expect_identical(next_case(), 0L)
    expect_identical(vc("ext_GetCursorPosition", position = 0L, err = 0L)$position, i)
    expect_identical(vc("ext_GetNumericValue", 2L, value = 0, flag = 9L, err = 0L),
                     list(2L, value = 3 * i, flag = 0L, err = 0L))
  }
  expect_identical(next_case(), 33L)
  expect_identical(vc("ext_GetCursorPosition", position = 0L, err = 0L)$position, 2L)
  close_cursor()
  expect_account_clean()
})

test_that("single values come with the engine's flags and no NA", {
  local_rows(c(x = 0, s = 8), c("sysmis abcdefgh", "9 mv"))
  engine("casedata missing ds x 1 9")
  engine("casedata missing ds s 1 mv")
  open_cursor()
  expect_identical(vc("ext_GetNumericValue", 0L, value = 0, flag = 0L, err = 0L)$err, 34L)
  next_case()
  expect_identical(vc("ext_GetNumericValue", 0L, value = 0, flag = 0L, err = 0L),
                   list(0L, value = -.Machine$double.xmax, flag = 2L, err = 0L))
  string <- function(length, index = 1L) {
    vc("ext_GetStringValue", index, value = "untouched", length, flag = 9L, err = 0L)
  }
  table <- list(list(length = 8L, value = "abcdefgh"),
                list(length = 3L, value = "abc"),
                list(length = 0L, value = ""),
                list(length = 20L, value = "abcdefgh"))
  for (case in table) {
    r <- string(case$length)
    expect_identical(r[c("value", "flag", "err")],
                     list(value = case$value, flag = 0L, err = 0L))
  }
  expect_identical(string(8L, 0L)$err, 41L)
  next_case()
  expect_identical(vc("ext_GetNumericValue", 0L, value = 0, flag = 0L, err = 0L),
                   list(0L, value = 9, flag = 1L, err = 0L))
  expect_identical(string(8L)[c("value", "flag")], list(value = "mv", flag = 1L))
  journal_clear()
  expect_identical(string(-1L)[c("value", "err")], list(value = "untouched", err = 8012L))
  expect_identical(vc("ext_GetStringValue", 1L, value = "", NA_integer_, flag = 0L,
                      err = 0L, NAOK = TRUE)$err, 8012L)
  expect_identical(journal(), character())
  string(8L)
  expect_identical(journal(), "GetStringValue(1, &, 8, &)")
  close_cursor()
})

test_that("a cursor of mode rs holds at each group boundary until SplitChange", {
  local_rows(c(g = 0), c("1", "1", "2"))
  engine("fixture split ds g")
  open_cursor("rs")
  split_change <- function() vc("ext_SplitChange", "g", err = 0L)$err
  expect_identical(end_split(), 0L)
  expect_identical(next_case(), 0L)
  expect_identical(split_change(), 36L)  # the group goes on
  expect_identical(next_case(), 0L)
  expect_identical(end_split(), 1L)
  expect_identical(next_case(), 35L)
  expect_identical(next_case(), 35L)
  expect_identical(split_change(), 0L)
  expect_identical(end_split(), 0L)
  expect_identical(next_case(), 0L)
  expect_identical(vc("ext_GetCursorPosition", position = 0L, err = 0L)$position, 2L)
  expect_identical(end_split(), 1L)
  expect_identical(next_case(), 33L)
  expect_identical(split_change(), 0L)
  expect_identical(end_split(), 1L)  # the data has ended
  expect_identical(calls_of("SplitChange")[1], 'SplitChange("g")')
  close_cursor()
  expect_account_clean()
})

test_that("the case count and the system-missing value", {
  local_cases(3)
  expect_identical(vc("ext_GetCaseCount", count = 0L, err = 9L),
                   list(count = 3L, err = 0L))
  expect_identical(vc("ext_GetSystemMissingValue", value = 0, err = 9L),
                   list(value = -.Machine$double.xmax, err = 0L))
  engine("reset")
  expect_identical(vc("ext_GetCaseCount", count = 5L, err = 0L),
                   list(count = 0L, err = 14L))
})

test_that("every cursor entry point passes the engine's code on unchanged", {
  calls <- list(
    MakeCaseCursor = function() vc("ext_MakeCaseCursor", "r", err = 0L)$err,
    HasCursor = function() vc("ext_HasCursor", 0L, err = 0L)$err,
    GetCursorPosition = function() vc("ext_GetCursorPosition", 0L, err = 0L)$err,
    RemoveCaseCursor = function() vc("ext_RemoveCaseCursor", err = 0L)$err,
    NextCase = function() vc("ext_NextCase", err = 0L)$err,
    GetSystemMissingValue = function() vc("ext_GetSystemMissingValue", 0, err = 0L)$err,
    GetNumericValue = function() vc("ext_GetNumericValue", 0L, 0, 0L, err = 0L)$err,
    GetStringValue = function() vc("ext_GetStringValue", 1L, "", 4L, 0L, err = 0L)$err,
    IsEndSplit = function() vc("ext_IsEndSplit", 0L, err = 0L)$err,
    SplitChange = function() vc("ext_SplitChange", "t", err = 0L)$err,
    GetRowCount = function() vc("ext_GetCaseCount", 0L, err = 0L)$err
  )
  for (name in names(calls)) {
    local_cases(3)
    engine(paste("fail", name, "45"))
    expect_identical(calls[[name]](), 45L, info = name)
    expect_identical(calls_of(name), journal(), info = name)
  }
  expect_account_clean()
})

test_that("without the engine every entry point reports 8011 and writes nothing", {
  r <- run_fresh(function() {
    loadNamespace("vorn")
    c_call <- function(...) .C(..., PACKAGE = "RInvokeVorn")
    list(
      c_call("ext_MakeCaseCursor", "r", err = 0L)$err,
      c_call("ext_HasCursor", flag = 7L, err = 0L),
      c_call("ext_GetCursorPosition", position = 7L, err = 0L),
      c_call("ext_RemoveCaseCursor", err = 0L)$err,
      c_call("ext_NextCase", err = 0L)$err,
      c_call("ext_GetSystemMissingValue", value = 7, err = 0L),
      c_call("ext_GetNumericValue", 0L, value = 7, flag = 7L, err = 0L)[-1],
      c_call("ext_GetStringValue", 0L, value = "x", 4L, flag = 7L, err = 0L)[c(2, 4, 5)],
      c_call("ext_IsEndSplit", flag = 7L, err = 0L),
      c_call("ext_SplitChange", "t", err = 0L)$err,
      c_call("ext_GetCaseCount", count = 7L, err = 0L),
      .Call("ext_GetDataFromVORN", list(0L, 1L), -1L, 0L, 1L, integer(1),
            PACKAGE = "RInvokeVorn"),
      .Call("ext_GetSplitDataFromVORN", "", list(0L), 0L, 1L, 0L, integer(1),
            PACKAGE = "RInvokeVorn"))
  }, c(VORN_HOME = file.path(tempdir(), "nowhere", "")))
  expect_identical(r, list(
    8011L, list(flag = 7L, err = 8011L), list(position = 7L, err = 8011L), 8011L, 8011L,
    list(value = 7, err = 8011L), list(value = 7, flag = 7L, err = 8011L),
    list(value = "x", flag = 7L, err = 8011L), list(flag = 7L, err = 8011L), 8011L,
    list(count = 7L, err = 8011L), list(NULL, NULL, 8011L), list(NULL, 8011L)))
})

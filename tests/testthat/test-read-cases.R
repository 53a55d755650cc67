# The R functions name their columns through the dictionary's entry points.
skip_if_no_dictionary <- function() {
  skip_if_not(is.loaded("ext_GetVarNames", PACKAGE = "RInvokeVorn", type = "Call"),
              "the dictionary's entry points are not built")
}

test_that("vorn_read_cases returns a data frame named by the variables", {
  skip_if_no_dictionary()
  local_rows(c(id = 0, group = 8, score = 0), c("1 a 2.5", "2 b sysmis", "3 c 7"))
  engine("casedata missing ds score 1 7")
  expect_identical(
    vorn_read_cases(),
    data.frame(id = c(1, 2, 3), group = c("a", "b", "c"), score = c(2.5, NA, NA)))
  expect_identical(
    vorn_read_cases(c("score", "id"), n = 2, keep_user_missing = TRUE,
                    missing_as_na = FALSE),
    data.frame(score = c(2.5, NaN), id = c(1, 2)))
  expect_identical(vorn_read_cases(3L, keep_user_missing = TRUE)$score, c(2.5, NA, 7))
  # No variables: no columns, a row per case, as `[` gives them.
  expect_identical(vorn_read_cases(character()), data.frame(row.names = 1:3))
  expect_identical(dim(vorn_read_cases(character(), n = 2)), c(2L, 0L))
  err <- expect_error(vorn_read_cases("nope"), class = "vorn_invalid_argument")
  expect_identical(err$argument, "variables")
  expect_match(conditionMessage(err), "names no variable of the dataset: \"nope\"", fixed = TRUE)
  expect_identical(vorn_case_count(), 3L)
  expect_identical(vorn_system_missing(), -.Machine$double.xmax)
  expect_account_clean()
})

# Five cases in three split groups by g, of 2, 1 and 2 cases.
local_split_groups <- function() {
  local_rows(c(g = 0, x = 0), c("1 10", "1 11", "2 12", "3 13", "3 14"))
  engine("fixture split ds g")
}

test_that("vorn_read_split_groups returns one data frame per group", {
  skip_if_no_dictionary()
  local_split_groups()
  groups <- vorn_read_split_groups("x")
  expect_identical(groups, list(data.frame(x = c(10, 11)), data.frame(x = 12),
                                data.frame(x = c(13, 14))))
  engine("fixture split ds")
  expect_length(vorn_read_split_groups(), 1L)
  expect_identical(has_cursor(), 0L)
  expect_account_clean()
})

test_that("the split readers end by the case count, not by the engine's flag", {
  skip_if_no_dictionary()
  local_split_groups()
  journal_clear()
  expect_length(vorn_for_each_split_group(nrow, "x"), 3L)
  # One read a group and none after the last; the flag is not asked.
  expect_length(calls_of("SplitChange"), 3L)
  expect_length(calls_of("IsEndSplit"), 0L)
  # No variables: a data frame without columns per group, with the group's
  # rows, counted by a column read for that alone.
  expect_identical(vorn_read_split_groups(character()),
                   lapply(c(2L, 1L, 2L), function(n) data.frame(row.names = seq_len(n))))
  expect_identical(vorn_for_each_split_group(nrow, character()), list(2L, 1L, 2L))
  # A group that comes back empty before the count is reached ends the
  # groups (here the second: its first batch step answers "end of data").
  # The first group takes three steps: two cases, then the boundary.
  engine("fail NextCaseBatch 33 4")
  engine("fail SplitChange 0 2")
  expect_identical(vorn_read_split_groups("x"), list(data.frame(x = c(10, 11))))
  expect_identical(has_cursor(), 0L)
  expect_account_clean()
})

test_that("an engine that does not know the case count has every group read", {
  skip_if_no_dictionary()
  local_split_groups()
  engine("casedata row-count unknown")
  expect_identical(vorn_case_count(), -1L)
  expect_identical(vorn_read_split_groups("x"),
                   list(data.frame(x = c(10, 11)), data.frame(x = 12), data.frame(x = c(13, 14))))
  expect_identical(vorn_for_each_split_group(nrow, character()), list(2L, 1L, 2L))
  expect_identical(vorn_read_cases(character()), data.frame(row.names = 1:5))
  # The read after the last group, which comes back empty, ends them.
  journal_clear()
  vorn_read_split_groups("x")
  expect_length(calls_of("SplitChange"), 4L)
  expect_identical(has_cursor(), 0L)
  # No cases: no group.
  local_rows(c(g = 0, x = 0), character())
  engine("casedata row-count unknown")
  expect_identical(vorn_read_split_groups(), list())
  expect_identical(vorn_read_split_groups(character()), list())
  expect_account_clean()
})

test_that("the split readers end with an engine whose flag never says the end", {
  skip_if_no_engine()
  skip_if_not_installed("callr")
  # In a fresh process with the alternate dialect, under a time limit: a
  # loop that waited for the flag would never end.
  r <- callr::r(function() {
    library(vorn)
    vorn_data_step(vorn_create_dataset_from(
      "groups", data.frame(g = c(1, 1, 2, 3, 3, 3, 3), x = 1:7), activate = TRUE))
    vorn:::reference_control("fixture split groups g")
    sizes <- vapply(vorn_read_split_groups("x"), nrow, 0L)
    sums <- unlist(vorn_for_each_split_group(function(group) sum(group$x), "x"))
    # The flag after the whole data was read as one group.
    vc <- function(name, ...) .C(name, ..., PACKAGE = "RInvokeVorn")
    vc("ext_MakeCaseCursor", "r", err = 0L)
    .Call("ext_GetSplitDataFromVORN", "", list(0L), 0L, 1L, 0L, integer(1),
          PACKAGE = "RInvokeVorn")
    flag <- vc("ext_IsEndSplit", flag = 7L, err = 0L)[c("flag", "err")]
    vc("ext_RemoveCaseCursor", err = 0L)
    list(sizes = sizes, sums = sums, flag = flag)
  }, env = c(callr::rcmd_safe_env(), VORN_HOME = Sys.getenv("VORN_HOME"),
             VORNREF_DIALECT = "alternate"),
  libpath = .libPaths(), timeout = 60)
  expect_identical(r$sizes, c(2L, 1L, 4L))
  expect_identical(r$sums, c(3, 3, 22))
  expect_identical(r$flag, list(flag = 0L, err = 0L))
})

test_that("engine failures become vorn_error conditions and leave no cursor", {
  skip_if_no_dictionary()
  local_cases(3)
  engine("fail GetNumericValueBatch 99 1")
  expect_error(vorn_read_cases(), class = "vorn_error")
  engine("fail clear")
  open_cursor()
  expect_error(vorn_read_split_groups(), class = "vorn_error")
  expect_identical(has_cursor(), 1L)  # not the helper's cursor
  close_cursor()
  expect_account_clean()
})

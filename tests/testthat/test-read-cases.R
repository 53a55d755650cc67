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
  expect_identical(dim(vorn_read_cases(character())), c(0L, 0L))
  err <- expect_error(vorn_read_cases("nope"), class = "vorn_invalid_argument")
  expect_identical(err$argument, "variables")
  expect_match(conditionMessage(err), "names no variable of the dataset: \"nope\"", fixed = TRUE)
  expect_identical(vorn_case_count(), 3L)
  expect_identical(vorn_system_missing(), -.Machine$double.xmax)
  expect_account_clean()
})

test_that("vorn_read_split_groups returns one data frame per group", {
  skip_if_no_dictionary()
  local_rows(c(g = 0, x = 0), c("1 10", "1 11", "2 12", "3 13", "3 14"))
  engine("fixture split ds g")
  groups <- vorn_read_split_groups("x")
  expect_identical(groups, list(data.frame(x = c(10, 11)), data.frame(x = 12),
                                data.frame(x = c(13, 14))))
  engine("fixture split ds")
  expect_length(vorn_read_split_groups(), 1L)
  expect_identical(has_cursor(), 0L)
  expect_account_clean()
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

# The R face: 1-based positions, vectorised setters, classed results with
# print methods, split groups by function and the output page's viewer.

# The dictionary of variable `index` (0-based) of dataset `ds`, as the
# engine's "ds variable" command gives it.
engine_variable <- function(ds, index) {
  lines <- strsplit(engine(paste("ds variable", ds, index)), "\n", fixed = TRUE)[[1]]
  split(sub("^[^=]*=", "", lines), sub("=.*", "", lines))
}

# An active dataset "ds" of numbers n, g and a string s of width 4, three
# cases, in an open data step.
local_edit <- function() {
  local_cases(3, c(n = 0, s = 4, g = 0))
  vorn_start_data_step()
  journal_clear()
}

test_that("variables and cases count from 1 and are named by name", {
  local_edit()
  vorn_insert_variable("ds", "first", index = 1)
  vorn_insert_variable("ds", "last", 4L)
  expect_identical(vorn_dataset_variables("ds")$name, c("first", "n", "s", "g", "last"))
  expect_identical(calls_of("InsertVariable"),
                   c('InsertVariable("ds", 0, "first", 0)', 'InsertVariable("ds", 4, "last", 4)'))
  expect_error(vorn_insert_variable("ds", "x", index = 0), class = "vorn_invalid_argument")
  expect_error(vorn_insert_variable("ds", "x", index = 7), class = "vorn_invalid_argument")
  vorn_insert_case("ds", 1)
  expect_identical(calls_of("InsertCase"), 'InsertCase("ds", 0)')
  vorn_set_variable_label("ds", 2, "by position")
  vorn_set_variable_label("ds", "g", "by name")
  expect_identical(calls_of("SetVarLabelInDS"),
                   c('SetVarLabelInDS("ds", 1, "by position")', 'SetVarLabelInDS("ds", 3, "by name")'))
  vorn_end_data_step()
  expect_identical(names(vorn_read_cases(c(2, 4))), c("n", "g"))
  expect_identical(names(vorn_read_cases(c("g", "n"))), c("g", "n"))
})

test_that("value labels and cells are set several at once", {
  local_edit()
  vorn_set_value_label("ds", "n", c(1, 2, 3), c("one", "two", "three"))
  vorn_set_value_label("ds", "s", "ab", "A B")
  info <- engine_variable("ds", 0)
  expect_identical(unname(unlist(info[c("label 1", "label 2", "label 3")])),
                   c("one", "two", "three"))
  expect_identical(engine_variable("ds", 1)[["label ab"]], "A B")
  err <- expect_error(vorn_set_value_label("ds", "n", c(1, 2), c("one", "two", "three")),
                      class = "vorn_invalid_argument")
  expect_identical(err$argument, "label")
  expect_error(vorn_set_value_label("ds", "s", 1, "one"), class = "vorn_invalid_argument")
  expect_error(vorn_set_value_label("ds", "s", "too long", "x"), class = "vorn_invalid_argument")

  journal_clear()
  vorn_set_cell("ds", 1:3, "n", c(10, NA, 30))
  vorn_set_cell("ds", 2, "s", "xy")
  expect_identical(calls_of("SetNCellValue"),
                   c('SetNCellValue("ds", 0, 0, 10)', 'SetNCellValue("ds", 1, 0, NA)',
                     'SetNCellValue("ds", 2, 0, 30)'))
  # One value per cell and one type per variable: "xy" does not fit g.
  expect_error(vorn_set_cell("ds", 2, c("s", "g"), "xy"), class = "vorn_invalid_argument")
  expect_identical(length(calls_of("SetCCellValue")), 1L)
  vorn_end_data_step()
})

test_that("attributes and sets name their variables by name or position", {
  local_edit()
  vorn_set_attribute("ds", "s", "role", c("key", "text"))
  vorn_set_attribute("ds", 3, "role", "weight")
  vorn_set_mr_set("ds", "both", "Both", 1L, "1", c(1, 3))
  expect_identical(calls_of("SetVarAttributesInDS"),
                   c('SetVarAttributesInDS("ds", 1, "role", ["key", "text"], 2)',
                     'SetVarAttributesInDS("ds", 2, "role", ["weight"], 1)'))
  expect_match(calls_of("SetMultiResponseSetInDS"), '["n", "g"]', fixed = TRUE)
  expect_error(vorn_set_attribute("ds", "s", "role", 1:2), class = "vorn_invalid_argument")
  expect_error(vorn_set_attribute("ds", "nobody", "role", "x"), class = "vorn_invalid_argument")
  expect_error(vorn_set_mr_set("ds", "m", "M", 3L, "1", "n"), class = "vorn_invalid_argument")
  vorn_end_data_step()
  expect_identical(vorn_attributes("s"), list(role = c("key", "text")))
  expect_output(print(vorn_mr_sets()$both), "<multiple-response set of dichotomies>")
})

test_that("keys and missing-value definitions are classed objects with print methods", {
  tk <- vorn_table_key("Scores", subtype = "Means")
  expect_s3_class(tk, "vorn_table_key")
  expect_identical(unclass(tk), list(outline = "Scores", title = "Scores", subtype = "Means",
                                     hide_from_outline = FALSE))
  expect_output(print(tk), '<table key> title "Scores", outline "Scores", subtype "Means"',
                fixed = TRUE)
  dk <- vorn_dimension_key("group", "column", 2L, hide_labels = TRUE)
  expect_s3_class(dk, "vorn_dimension_key")
  expect_identical(dk$place, "column")
  expect_output(print(dk), '<dimension key> "group", column 2, hidden labels', fixed = TRUE)

  local_edit()
  vorn_set_missing_values("ds", "n", 9, range = c(1, 2))
  vorn_set_missing_values("ds", "s", c("a", "b"))
  vorn_end_data_step()
  mv <- vorn_missing_values("n")
  expect_identical(mv$range, c(1, 2))
  expect_identical(mv$values, 9)
  expect_output(print(mv), "<missing values of n> 1 to 2; 9", fixed = TRUE)
  expect_identical(vorn_missing_values("s")$values, c("a", "b"))
  expect_output(print(vorn_missing_values("g")), "<missing values of g> none", fixed = TRUE)
})

test_that("a pivot table returns its key and a Variable format takes a variable name", {
  local_cases(2, c(n = 0, m = 0))
  vorn_start_procedure("P")
  key <- vorn_pivot_table(matrix(1:4, 2), "T")
  expect_identical(key, vorn_table_key("T"))
  journal_clear()
  vorn_format_spec("Variable", "m")
  vorn_format_spec("Variable", 1)
  expect_identical(calls_of("SetFormatSpecVariable"),
                   c("SetFormatSpecVariable(1)", "SetFormatSpecVariable(0)"))
  vorn_end_procedure()
})

test_that("split groups are handed to a function one at a time", {
  local_rows(c(g = 0, x = 0), c("1 10", "1 11", "2 12", "3 13", "3 14"))
  engine("fixture split ds g")
  sums <- vorn_for_each_split_group(function(group, add) sum(group$x) + add, "x", add = 1)
  expect_identical(sums, list(22, 13, 28))
  expect_identical(vorn_for_each_split_group(nrow), list(2L, 1L, 2L))
  expect_identical(vorn_for_each_split_group(nrow), lapply(vorn_read_split_groups(), nrow))
  # A failing function leaves no cursor behind, and its error stays its own.
  expect_error(vorn_for_each_split_group(function(group) stop("in the function")),
               "in the function")
  expect_identical(has_cursor(), 0L)
  # A package function called inside it names itself.
  err <- expect_error(vorn_for_each_split_group(function(group) vorn_read_cases()),
                      class = "vorn_engine_error")
  expect_identical(conditionCall(err), quote(vorn_read_cases()))
  expect_identical(has_cursor(), 0L)
  expect_account_clean()
})

test_that("vorn_view_output hands the output page to the viewer or the browser", {
  local_engine()
  folder <- file.path(tempdir(), "vorn-view")
  dir.create(folder, showWarnings = FALSE)
  vorn_set_temp_folder(folder)
  opened <- character()
  path <- vorn_view_output(open = function(path) opened <<- c(opened, path))
  expect_identical(opened, path)
  expect_true(file.exists(path))
  expect_identical(basename(path), "vorn-output.html")

  # The default opener: R's viewer for a page in R's temporary folder, else
  # the browser.
  old <- options(viewer = function(url, ...) opened <<- c(opened, paste("viewer", url)),
                 browser = function(url) opened <<- c(opened, paste("browser", url)))
  on.exit(options(old), add = TRUE)
  opened <- character()
  vorn_view_output()
  expect_identical(opened, paste("viewer", path))
  options(viewer = NULL)
  opened <- character()
  vorn_view_output()
  expect_identical(opened, paste("browser", path))
  options(vorn.open_output = function(path) opened <<- "option")
  on.exit(options(vorn.open_output = NULL), add = TRUE)
  vorn_view_output()
  expect_identical(opened, "option")
  # NULL, as the option is when unset, is the default opener.
  options(vorn.open_output = NULL, viewer = NULL)
  opened <- character()
  vorn_view_output(open = NULL)
  expect_identical(opened, paste("browser", path))
  expect_error(vorn_view_output(open = "firefox"), class = "vorn_invalid_argument")
})

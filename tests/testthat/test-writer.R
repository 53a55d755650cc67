# The case writer: R columns into a named dataset, read back through the
# engine; the order of its calls; the columns it refuses.

write_cases <- function(ds, columns, err = 0L) {
  vcall("ext_SetDataToVORN", ds, columns, err)[1]
}

# A dataset in an open data step with variables of these types (0 numeric,
# else a string width), named v0, v1, ...
writer_dataset <- function(types, name = "w") {
  local_engine()
  expect_equal(vc("ext_StartDataStep", err = 0L)$err, 0L)
  engine(paste("fixture dataset", name))
  for (j in seq_along(types)) {
    engine(sprintf("fixture variable %s v%d %d", name, j - 1L, types[[j]]))
  }
  journal_clear()
}

# The engine needs GetSystemMissingValue for any write; without it every
# write reports "not supported" before the first case.
skip_without_system_missing <- function() {
  writer_dataset(0)
  code <- write_cases("w", list(numeric()))
  skip_if(code == 9000L, "the engine lacks GetSystemMissingValue")
  expect_equal(code, 0L)
}

# The dataset's cells as the engine holds them: a list of columns, numbers
# as doubles and texts marked UTF-8.
dataset_cells <- function(name) {
  lines <- strsplit(engine(paste("ds dump", name)), "\n", fixed = TRUE)[[1]]
  fields <- function(line) head(strsplit(paste0(line, "\t."), "\t", fixed = TRUE)[[1]], -1)
  header <- fields(lines[1])
  rows <- lapply(lines[-1], fields)
  columns <- lapply(seq_along(header), function(j) {
    x <- vapply(rows, `[`, "", j)
    if (endsWith(header[j], ":0")) return(as.numeric(x))
    Encoding(x) <- "UTF-8"
    x
  })
  setNames(columns, sub(":.*", "", header))
}

sysmis <- function() as.numeric(engine("ds sysmis"))

test_that("numbers, integers, logicals and texts arrive with missing values mapped", {
  skip_without_system_missing()
  writer_dataset(c(0, 0, 0, 12))
  text <- c("caf\u00e9", NA, "NA", "NA ", "na", "\u65e5\u672c")
  columns <- list(c(1.5, NA, NaN, Inf, -Inf, -0.25),
                  c(5L, NA, -3L, 0L, .Machine$integer.max, -.Machine$integer.max),
                  c(TRUE, FALSE, NA, TRUE, FALSE, NA),
                  text)
  expect_equal(write_cases("w", columns), 0L)
  m <- sysmis()
  expect_equal(dataset_cells("w"),
               list(v0 = c(1.5, m, m, m, m, -0.25),
                    v1 = c(5, m, -3, 0, .Machine$integer.max, -.Machine$integer.max),
                    v2 = c(1, 0, m, 1, 0, m),
                    v3 = c("caf\u00e9", "", "", "NA ", "na", "\u65e5\u672c")))
  cells <- calls_of("SetCCellValue")
  expect_equal(cells[2:3], c('SetCCellValue("w", 1, 3, "")', 'SetCCellValue("w", 2, 3, "")'))
  expect_equal(vc("ext_GetVarTypeInDS", "w", 3L, type = 0L, err = 0L)$type, 12L)
})

test_that("the writer inserts a case, then sets its cells in column order", {
  skip_without_system_missing()
  writer_dataset(c(0, 0))
  err <- integer(1)
  result <- vcall("ext_SetDataToVORN", "w", list(c(1, 2, 3), 4:6), err)
  expect_identical(result, err)
  expect_equal(err, 0L)
  j <- journal()
  expect_true(startsWith(j[3], "GetSystemMissingValue("))
  expect_equal(j[-3], c(
    'GetVarTypeInDS("w", 0, &)', 'GetVarTypeInDS("w", 1, &)',
    'InsertCase("w", 0)', 'SetNCellValue("w", 0, 0, 1)', 'SetNCellValue("w", 0, 1, 4)',
    'InsertCase("w", 1)', 'SetNCellValue("w", 1, 0, 2)', 'SetNCellValue("w", 1, 1, 5)',
    'InsertCase("w", 2)', 'SetNCellValue("w", 2, 0, 3)', 'SetNCellValue("w", 2, 1, 6)'))
})

test_that("a column that does not fit its variable stops the write at row 0", {
  skip_without_system_missing()
  cases <- list(
    list(types = c(0, 0, 0), columns = list(1:2, c(1, 2), factor(c("a", "b"))),
         code = 57L),
    list(types = c(0, 0), columns = list(1:2, c("1", "2")), code = 57L),
    list(types = c(0, 0), columns = list(1:2, list(1, 2)), code = 57L),
    list(types = c(0, 4), columns = list(1:2, c(1, 2)), code = 56L),
    list(types = c(4, 4), columns = list(c("a", "b"), factor(c("a", "b"))),
         code = 56L))
  for (case in cases) {
    writer_dataset(case$types)
    expect_equal(write_cases("w", case$columns), case$code)
    cells <- journal()[grepl("^(InsertCase|Set.CellValue)", journal())]
    expect_equal(length(cells), length(case$types))
    expect_equal(cells[1], 'InsertCase("w", 0)')
    expect_true(all(grepl('^Set.CellValue\\("w", 0, ', cells[-1])))
  }
})

test_that("an empty column list or a short column is refused before any call", {
  skip_if_no_engine()
  refused <- list(list(), list(1:3, 1:2), list(c("a", "b"), NULL), 1:3,
                  list(1:3, 4:6, "x"))
  for (columns in refused) {
    writer_dataset(c(0, 0, 8))
    expect_equal(write_cases("w", columns), 8012L)
    expect_equal(journal(), character())
  }
})

test_that("a failing look-up is reported and nothing is written", {
  skip_without_system_missing()
  writer_dataset(c(0, 0))
  engine("fail GetVarTypeInDS 23 2")
  expect_equal(write_cases("w", list(1, 2)), 23L)
  expect_equal(journal(), c('GetVarTypeInDS("w", 0, &)', 'GetVarTypeInDS("w", 1, &)'))

  writer_dataset(c(0, 0))
  expect_equal(write_cases("w", list(1, 2, 3)), 12L)
  expect_equal(write_cases("none", list(1)), 11L)
  expect_length(calls_of("InsertCase"), 0)

  writer_dataset(0)
  engine("fail GetSystemMissingValue 31")
  expect_equal(write_cases("w", list(1)), 31L)
  expect_length(calls_of("InsertCase"), 0)
})

test_that("a refused cell stops the write with the cases before it complete", {
  skip_without_system_missing()
  writer_dataset(c(0, 0))
  engine("fail SetNCellValue 29 10")  # cell (4, 1)
  expect_equal(write_cases("w", list(c(1, 2, 3, 4, 5, 6), c(7, 8, 9, 10, 11, 12))), 29L)
  expect_equal(dataset_cells("w"), list(v0 = c(1, 2, 3, 4, 5), v1 = c(7, 8, 9, 10, sysmis())))
  expect_equal(tail(journal(), 1), 'SetNCellValue("w", 4, 1, 11)')

  writer_dataset(4)
  engine("fail InsertCase 13 2")
  expect_equal(write_cases("w", list(c("a", "b", "c"))), 13L)
  expect_equal(dataset_cells("w"), list(v0 = "a"))

  writer_dataset(2)
  expect_equal(write_cases("w", list(c("ok", "too long"))), 21L)
})

test_that("zero rows insert nothing and report 0", {
  skip_without_system_missing()
  writer_dataset(c(0, 3))
  expect_equal(write_cases("w", list(numeric(), character())), 0L)
  expect_length(calls_of("InsertCase"), 0)
  expect_equal(dataset_cells("w"), list(v0 = numeric(), v1 = character()))
})

test_that("a write survives the garbage collector, also from ALTREP columns", {
  skip_without_system_missing()
  writer_dataset(c(0, 5, 0))
  # A compact sequence and deferred strings: their cells are made on demand.
  columns <- list(9:10, as.character(11:12), c(1, NA))
  gctorture(TRUE)
  code <- write_cases(c("w", "ignored"), columns)
  gctorture(FALSE)
  expect_equal(code, 0L)
  expect_equal(dataset_cells("w"),
               list(v0 = c(9, 10), v1 = c("11", "12"), v2 = c(1, sysmis())))
})

test_that("without a usable engine the writer reports 8011 and calls nothing", {
  skip_if_no_tools()
  for (home in c(file.path(tempdir(), "nowhere", ""), tools_path("partial", ""))) {
    got <- run_fresh(function() {
      loadNamespace("vorn")
      err <- integer(1)
      r <- .Call("ext_SetDataToVORN", "w", list(1:3), err, PACKAGE = "RInvokeVorn")
      list(r, err)
    }, env = c(VORN_HOME = home))
    expect_equal(got, list(8011L, 8011L), label = home)
  }
})

test_that("vorn_write_cases writes a data frame and refuses a misfit before writing", {
  skip_without_system_missing()
  writer_dataset(c(0, 2))
  vorn_write_cases("w", data.frame(v1 = factor(c("x", "yy")), v0 = c(3, 4)))
  expect_equal(dataset_cells("w"), list(v0 = c(3, 4), v1 = c("x", "yy")))
  writer_dataset(c(0, 2))
  journal_clear()
  err <- expect_error(vorn_write_cases("w", data.frame(v0 = "x", v1 = "y")),
                      class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "does not fit the numeric")
  expect_identical(conditionCall(err)[[1L]], quote(vorn_write_cases))
  expect_length(calls_of("InsertCase"), 0)
  expect_account_clean()
})

test_that("vorn_create_dataset_from defines one variable per column and writes the rows", {
  skip_without_system_missing()
  local_engine()
  df <- data.frame(n = c(2.5, NA), i = 1:2, g = c("b\u00e9", "a"),
                   s = c("abc", NA), e = c(NA_character_, NA), l = c(TRUE, NA),
                   stringsAsFactors = FALSE)
  vorn_data_step(vorn_create_dataset_from("from", df, activate = TRUE))
  expect_equal(vorn_dataset_variables("from"),
               data.frame(name = names(df), type = c(0L, 0L, 3L, 3L, 1L, 0L)))
  expect_equal(engine("ds active"), "from")
  m <- sysmis()
  expect_equal(dataset_cells("from"),
               list(n = c(2.5, m), i = c(1, 2), g = c("b\u00e9", "a"),
                    s = c("abc", ""), e = c("", ""), l = c(1, m)))
  expect_error(vorn_data_step(vorn_create_dataset_from("lists", data.frame(d = I(list(1))))),
               "cannot hold", class = "vorn_invalid_argument")
})

test_that("rows written into a dataset known to hold cases are refused, or go first on request", {
  skip_without_system_missing()
  local_engine()
  vorn_data_step(vorn_create_dataset_from("d", data.frame(id = 1:3), activate = TRUE))
  journal_clear()
  err <- expect_error(vorn_data_step(vorn_write_cases("d", data.frame(id = 101:102))),
                      class = "vorn_dataset_has_cases")
  expect_s3_class(err, "vorn_invalid_argument")
  expect_identical(err$argument, "dataset")
  expect_match(conditionMessage(err), paste(
    "dataset \"d\" holds 3 cases already, and the engine's case writer would put the 2 new",
    "rows before them, as cases 1 to 2; nothing was written"), fixed = TRUE)
  expect_match(conditionMessage(err), "before = TRUE", fixed = TRUE)
  expect_identical(calls_of("InsertCase"), character())
  expect_identical(vorn_read_cases()$id, c(1, 2, 3))
  vorn_data_step(vorn_write_cases("d", data.frame(id = 101:102), before = TRUE))
  expect_identical(vorn_read_cases()$id, c(101, 102, 1, 2, 3))
  # Zero rows change nothing and are never refused.
  vorn_data_step(vorn_write_cases("d", data.frame(id = integer())))

  # A dataset the package cannot count (not the active one): the rows go
  # first, as the help says.
  vorn_data_step({
    vorn_create_dataset_from("other", data.frame(id = 1:2))
    vorn_write_cases("other", data.frame(id = 9L))
  })
  expect_equal(dataset_cells("other"), list(id = c(9, 1, 2)))
  # Once another dataset is made active, "d" is not counted any more; an
  # empty active dataset takes the rows.
  vorn_data_step({
    vorn_create_dataset("empty", activate = TRUE)
    vorn_insert_variable("empty", "id")
    vorn_write_cases("empty", data.frame(id = 1:2))
    vorn_write_cases("d", data.frame(id = 0L))
  })
  expect_equal(dataset_cells("d")$id, c(0, 101, 102, 1, 2, 3))
  expect_error(vorn_data_step(vorn_write_cases("empty", data.frame(id = 3L))),
               "holds 2 cases already", class = "vorn_dataset_has_cases")
  expect_account_clean()
})

test_that("row names are dropped, or kept in the variable row_names names", {
  local_engine()
  cars <- mtcars[1:3, c("mpg", "cyl")]
  before <- cars
  vorn_data_step(vorn_create_dataset_from("cars", cars, replace = TRUE, activate = TRUE,
                                          row_names = "model"))
  expect_identical(cars, before)
  back <- vorn_read_cases()
  expect_identical(names(back), c("model", "mpg", "cyl"))
  expect_identical(back$model, rownames(mtcars)[1:3])
  expect_identical(back[-1], `rownames<-`(cars, NULL))
  # Without the argument they are dropped, as are the frame's class and
  # its own attributes; automatic row names are written as texts.
  framed <- structure(data.frame(x = 1:2), class = c("tbl_df", "tbl", "data.frame"),
                      note = "mine")
  vorn_data_step(vorn_create_dataset_from("plain", framed, replace = TRUE, activate = TRUE))
  expect_identical(vorn_read_cases(), data.frame(x = c(1, 2)))
  vorn_data_step(vorn_create_dataset_from("auto", framed, replace = TRUE, activate = TRUE,
                                          row_names = "row"))
  expect_identical(vorn_read_cases()$row, c("1", "2"))
  # Into an existing dataset: its string variable takes them.
  vorn_data_step({
    vorn_create_dataset("more", replace = TRUE)
    vorn_insert_variable("more", "mpg", 0L)
    vorn_insert_variable("more", "model", 20L)
    vorn_insert_variable("more", "cyl", 0L)
    vorn_write_cases("more", cars, row_names = "model")
    vorn_set_active("more")
  })
  expect_identical(vorn_read_cases("model")$model, rownames(cars))
  # Refused before anything is written, naming row_names.
  refused <- list(
    list(quote(vorn_create_dataset_from("bad", cars, row_names = "mpg")), "has a column \"mpg\""),
    list(quote(vorn_create_dataset_from("bad", cars, row_names = "MPG")), "has a column \"mpg\""),
    list(quote(vorn_create_dataset_from("bad", cars, row_names = "a b")), "not a variable name"),
    list(quote(vorn_create_dataset_from("bad", cars, row_names = NA_character_)), "must not hold NA"),
    list(quote(vorn_create_dataset_from("bad", cars, row_names = c("a", "b"))), "single string"),
    list(quote(vorn_write_cases("more", cars, row_names = "cyl")), "numeric variable \"cyl\""),
    list(quote(vorn_write_cases("more", cars, row_names = "nobody")), "not a variable"),
    list(quote(vorn_write_cases("more", cbind(cars, model = "m"), row_names = "model")),
         "has a column \"model\" too"))
  for (case in refused) {
    state <- vorn_datasets()
    err <- expect_error(vorn_data_step(eval(case[[1]])), class = "vorn_invalid_argument",
                        info = deparse(case[[1]]))
    expect_identical(err$argument, "row_names", info = deparse(case[[1]]))
    expect_match(conditionMessage(err), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
    expect_identical(vorn_datasets(), state)
  }
  vorn_set_active("more")
  expect_identical(vorn_case_count(), 3L)
})

test_that("the refusal holds with several variables, whatever the order of the data's columns", {
  skip_without_system_missing()
  local_engine()
  held <- data.frame(id = 1:2, name = c("a", "b"), score = c(0.5, 1.5))
  vorn_data_step(vorn_create_dataset_from("d", held, activate = TRUE))
  new_row <- data.frame(id = 9L, name = "z", score = 9.5)
  journal_clear()
  for (order in list(c("id", "name", "score"), c("score", "id", "name"),
                     c("name", "score", "id"))) {
    err <- expect_error(vorn_data_step(vorn_write_cases("d", new_row[order])),
                        "holds 2 cases already", class = "vorn_dataset_has_cases",
                        info = paste(order, collapse = " "))
    expect_identical(err$argument, "dataset")
  }
  expect_identical(calls_of("InsertCase"), character())
  expect_equal(vorn_read_cases(), held, ignore_attr = TRUE)
  # Asked for, the row goes first, each column into its own variable.
  vorn_data_step(vorn_write_cases("d", new_row[c("score", "name", "id")], before = TRUE))
  expect_equal(vorn_read_cases(), rbind(new_row, held), ignore_attr = TRUE)
})

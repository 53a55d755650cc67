# Pivot tables from the objects R tabulates with (matrices, data frames,
# table() and xtabs() of two and three dimensions), and XPath answers read
# as numbers and truth values.

# The answers of `expression` at each table titled `title` of snapshot "t".
in_table <- function(title, expression, type = "character") {
  vorn_xpath("t", expression, context = sprintf("//pivotTable[title='%s']", title), type = type)
}

# The cell of a table at the categories named (dimension = category).
cell_at <- function(title, ...) {
  at <- list(...)
  path <- paste0("cell", paste0(sprintf("[at[@dimension='%s' and @category='%s']]", names(at),
                                        unlist(at)), collapse = ""))
  in_table(title, path, type = "numeric")
}

test_that("a table's dimnames name its dimensions and its levels are the categories", {
  local_engine()
  vorn_start_procedure("Cars")
  named <- matrix(c(1.5, 2, 3, 4), 2, dimnames = list(side = c("l", "r"), half = c("a", "b")))
  # x, its title, the dimensions' names and places, the cell format of the cells
  cases <- list(
    list(table(mtcars$cyl, mtcars$gear), "table", c(row = "Rows", column = "Columns"), "Count"),
    list(xtabs(~ cyl + gear, mtcars), "xtabs", c(row = "cyl", column = "gear"), "Count"),
    list(xtabs(~ cyl + gear + am, mtcars), "layered", c(row = "cyl", column = "gear", layer = "am"),
         "Count"),
    list(xtabs(wt ~ cyl + gear, mtcars), "sums", c(row = "cyl", column = "gear"), "GeneralStat"),
    list(named, "matrix", c(row = "side", column = "half"), "GeneralStat"),
    list(data.frame(n = c(1, 2), m = c(3, 4)), "data frame", c(row = "Rows", column = "Columns"),
         "GeneralStat"))
  for (case in cases) vorn_pivot_table(case[[1]], case[[2]])
  vorn_end_procedure()
  vorn_xpath_snapshot("t")
  for (case in cases) {
    x <- case[[1]]
    title <- case[[2]]
    expect_identical(in_table(title, "dimension/@name"), unname(case[[3]]), label = title)
    expect_identical(in_table(title, "dimension/@place"), names(case[[3]]), label = title)
    labels <- if (is.data.frame(x)) list(c("1", "2"), names(x)) else dimnames(x)
    for (k in seq_along(labels)) {
      expect_identical(in_table(title, sprintf("dimension[%d]/category", k)), labels[[k]],
                       label = title)
    }
    expect_identical(in_table(title, "count(cell)", "numeric"), as.numeric(prod(dim(x))),
                     label = title)
    expect_equal(in_table(title, "sum(cell/@value)", "numeric"), sum(x), label = title)
    expect_identical(unique(in_table(title, "cell/@format")), case[[4]], label = title)
  }
  x <- xtabs(~ cyl + gear + am, mtcars)
  expect_identical(cell_at("layered", cyl = "8", gear = "3", am = "0"), as.numeric(x[["8", "3", "0"]]))
  expect_identical(cell_at("layered", cyl = "4", gear = "4", am = "1"), as.numeric(x[["4", "4", "1"]]))
  expect_identical(cell_at("sums", cyl = "6", gear = "4"),
                   signif(xtabs(wt ~ cyl + gear, mtcars)[["6", "4"]], 6))
})

test_that("given names, formats and notes take the place of a table's own", {
  local_engine()
  x <- xtabs(~ cyl + gear + am, mtcars)
  notes <- array(NA_character_, dim(x))
  notes[3, 1, 1] <- "Most of them."
  with_na <- table(g = c("a", NA, "a"), h = c("x", "x", "y"), useNA = "ifany")
  vorn_start_procedure("Cars")
  vorn_pivot_table(x, "renamed", rows = "cylinders", columns = "gears", layers = "transmission",
                   format = "Mean", notes = notes)
  vorn_pivot_table(with_na, "missing")
  # The formats a table sets hold for its cells only; GeneralStat follows.
  vorn_format_spec("Mean", 1L)
  vorn_pivot_table(table(mtcars$am, mtcars$vs), "counts")
  vorn_pivot_table(matrix(2), "after")
  vorn_end_procedure()
  vorn_xpath_snapshot("t")
  expect_identical(in_table("renamed", "dimension/@name"), c("cylinders", "gears", "transmission"))
  expect_identical(unique(in_table("renamed", "cell/@format")), "Mean")
  expect_identical(in_table("renamed", "string(footnote)"), "Most of them.")
  marked <- "cell[@footnotes='a']/at/@category"
  expect_identical(in_table("renamed", marked), c("8", "3", "0"))
  expect_identical(in_table("missing", "dimension[@name='g']/category"), c("a", "<NA>"))
  expect_identical(unique(in_table("counts", "cell/@format")), "Count")
  expect_identical(in_table("after", "cell/@format"), "GeneralStat")
})

test_that("what cannot be a pivot table is refused before the engine hears of it", {
  local_engine()
  vorn_start_procedure("Refused")
  journal_clear()
  three <- xtabs(~ cyl + gear + am, mtcars)
  m <- matrix(1:4, 2)
  refused <- list(
    list(quote(vorn_pivot_table(table(mtcars$cyl), "T")), "x", "a table of 1 dimension (3 levels)"),
    list(quote(vorn_pivot_table(m, "T", format = c("Mean", "Count", "Sum"))), "format",
         "must have length 1 or 2 (the number of columns of `x`), not 3"),
    list(quote(vorn_pivot_table(m, "T", param = 1.5)), "param", "a single whole number"),
    list(quote(vorn_pivot_table(m, "T", format = "Count", param = 1.5)), "param"),
    list(quote(vorn_pivot_table(xtabs(~ cyl + gear + am + vs, mtcars), "T")), "x"),
    list(quote(vorn_pivot_table(table(c("a", "b"), c("x", "y")) > 0, "T")), "x"),
    list(quote(vorn_pivot_table(xtabs(~ cyl + gear, mtcars), "T", layers = "am")), "layers"),
    list(quote(vorn_pivot_table(three, "T", notes = matrix(NA_character_, 3, 3))), "notes"))
  for (case in refused) {
    err <- expect_error(eval(case[[1]]), class = "vorn_invalid_argument")
    expect_identical(err$argument, case[[2]], info = deparse(case[[1]]))
    if (length(case) > 2L) expect_match(conditionMessage(err), case[[3]], fixed = TRUE)
  }
  expect_match(conditionMessage(err), "a character array of 3 x 3 x 2 like `x`", fixed = TRUE)
  # Without the engine's numbers for the places there is no table at all.
  vorn_set_engine_profile(vorn_contract_profile())
  on.exit(vorn_set_engine_profile(NULL), add = TRUE)
  err <- expect_error(vorn_pivot_table(three, "T"), class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "the call needs the engine's numbers for the dimension places \"row\", \"column\", \"layer\"", fixed = TRUE)
  # No argument is to blame, least of all `place`, which the function lacks.
  expect_null(err$argument)
  expect_no_match(conditionMessage(err), "`")
  expect_identical(calls_of("StartPivotTable"), character())
})

test_that("a refused output call names its table, dimension or block, and the next step", {
  local_engine()
  # What the package did before the engine's reset is not the engine's now.
  procedure_state$open <- FALSE
  m <- matrix(1:4, 2, dimnames = list(c("a", "b"), c("c", "d")))
  none <- "; the package has no procedure open: open one with vorn_start_procedure()"
  refusal <- function(call) {
    expect_error(eval(call), class = "vorn_engine_error", info = deparse(call))
  }
  expect_outcome <- function(call, starts, ends) {
    message <- conditionMessage(refusal(call))
    expect_true(startsWith(message, starts), info = message)
    expect_true(endsWith(message, ends), info = message)
  }
  # call, the start of its message, its end
  outside <- list(
    list(quote(vorn_pivot_table(m, "T")), 'table "T": ', none),
    list(quote(vorn_text_block("Notes", "text")), 'text block "Notes": ', none))
  for (case in outside) expect_outcome(case[[1]], case[[2]], case[[3]])
  vorn_start_procedure("P")
  on.exit(try(vorn_end_procedure(), silent = TRUE), add = TRUE)
  vorn_pivot_table(m, "T")
  inside <- list(
    list(quote(vorn_pivot_table(m, "T")), 'table "T": ', ")"),
    list(quote(vorn_pivot_table(m, "T14", rows = "x", columns = "x")),
         'table "T14", dimension "x": ', ")"),
    list(quote(vorn_start_procedure("Q")), 'procedure "Q": ',
         "; the package has a procedure open already: end it with vorn_end_procedure()"))
  for (case in inside) {
    expect_outcome(case[[1]], case[[2]], case[[3]])
    expect_no_match(conditionMessage(refusal(case[[1]])), "open one with", fixed = TRUE)
  }
  vorn_end_procedure()
  expect_outcome(quote(vorn_pivot_table(m, "T")), 'table "T": ', none)
})

test_that("a refused argument of vorn_pivot_table is the one the user gave", {
  local_engine()
  vorn_start_procedure("Blame")
  for (profile in list(NULL, vorn_contract_profile())) {
    vorn_set_engine_profile(profile)
    # outline defaults to title: a bad title is the title's fault.
    err <- expect_error(vorn_pivot_table(matrix(1:4, 2), c("two", "titles")),
                        class = "vorn_invalid_argument")
    expect_identical(err$argument, "title")
    err <- expect_error(vorn_pivot_table(matrix(1:4, 2), "T", rows = 1),
                        class = "vorn_invalid_argument")
    expect_identical(err$argument, "rows")
  }
  vorn_set_engine_profile(NULL)
})

test_that("XPath answers are read as the type asked for", {
  local_engine()
  vorn_start_procedure("Typed")
  vorn_pivot_table(matrix(c(1, 2.5, 3, 4), 2, dimnames = list(c("a", "b"), c("x", "y"))), "T")
  vorn_end_procedure()
  vorn_xpath_snapshot("t")
  # expression, type, answer
  cases <- list(
    list("count(//cell)", "numeric", 4),
    list("sum(//cell/@value) div 2", "numeric", 5.25),
    list("//cell/@value", "numeric", c(1, 3, 2.5, 4)),
    list("-1 div 0", "numeric", -Inf),
    list("number('x')", "numeric", NaN),
    list("count(//nothing)", "numeric", 0),
    list("//nothing", "numeric", numeric()),
    list("boolean(//cell)", "logical", TRUE),
    list("//pivotTable/@titleHidden", "logical", FALSE),
    list("count(//cell)", "character", "4"))
  for (case in cases) {
    expect_identical(vorn_xpath("t", case[[1]], type = case[[2]]), case[[3]], label = case[[1]])
  }
  # An empty or blank answer is not a number (nor a truth value).
  for (case in list(list("//title", "numeric"), list("string(//nothing)", "numeric"),
                    list("' '", "numeric"), list("string(//nothing)", "logical"),
                    list("//cell", "logical"))) {
    err <- expect_error(vorn_xpath("t", case[[1]], type = case[[2]]),
                        class = "vorn_invalid_argument")
    expect_identical(err$argument, "type")
  }
  expect_match(conditionMessage(err), "`type` is \"logical\", but answer 1 of 4, \"1\", is not",
               fixed = TRUE)
  expect_no_match(conditionMessage(err), "vorn_xpath")
})

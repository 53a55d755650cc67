# Value labels and missing-value definitions.

test_that("value labels come back with their values, in order, and are released", {
  local_dictionary()
  err <- slot()
  expect_identical(vcall("ext_GetNValueLabels", 0L, err),
                   list(c(1, 2), c("one", "zwei ü"), 0L))
  expect_identical(err, 0L)
  expect_identical(calls_of("FreeNValueLabels"), "FreeNValueLabels(&, &, 2)")
  expect_identical(vcall("ext_GetCValueLabels", 1L, err),
                   list(c("a", "bé"), c("Gruppe ä", "B"), 0L))
  expect_identical(calls_of("FreeCValueLabels"), "FreeCValueLabels(&, &, 2)")
  expect_account_clean()
})

test_that("a variable without value labels gives empty vectors", {
  local_dictionary()
  expect_identical(vcall("ext_GetNValueLabels", 2L, slot()),
                   list(numeric(0), character(0), 0L))
  expect_identical(vcall("ext_GetCValueLabels", 3L, slot()),
                   list(character(0), character(0), 0L))
  expect_length(calls_of("FreeNValueLabels"), 1)
  expect_length(calls_of("FreeCValueLabels"), 1)
  expect_account_clean()
})

test_that("a failing value-label query still returns the list and releases", {
  local_dictionary()
  cases <- list(
    # index out of range: no arrays, the engine's code
    list(entry = "ext_GetNValueLabels", index = 99L, code = 12L,
         values = numeric(0), release = "FreeNValueLabels(NULL, NULL, 0)"),
    # the string query on a numeric variable
    list(entry = "ext_GetCValueLabels", index = 0L, code = 53L,
         values = character(0), release = "FreeCValueLabels(NULL, NULL, 0)"))
  for (case in cases) {
    journal_clear()
    err <- slot()
    expect_identical(vcall(case$entry, case$index, err),
                     list(case$values, character(0), case$code), info = case$entry)
    # The slot holds the release's code, the list the query's.
    expect_identical(err, 0L, info = case$entry)
    release <- journal()[grepl("^Free", journal())]
    expect_identical(release, case$release, info = case$entry)
  }
  expect_account_clean()
})

test_that("numeric missing values of each kind pass through unchanged", {
  local_dictionary()
  kinds <- list(
    list(words = "0", format = 0L, values = c(0, 0, 0)),
    list(words = "1 7", format = 1L, values = c(7, 0, 0)),
    list(words = "2 7 8", format = 2L, values = c(7, 8, 0)),
    list(words = "3 7 8 -1.5", format = 3L, values = c(7, 8, -1.5)),
    list(words = "-2 1 5", format = -2L, values = c(1, 5, 0)),
    list(words = "-3 1 5 99", format = -3L, values = c(1, 5, 99)))
  for (kind in kinds) {
    engine(paste("dict nmissing dict score", kind$words))
    r <- vc("ext_GetVarNMissingValues", 2L, format = -9L, v1 = -4, v2 = -4, v3 = -4,
            err = -1L)
    expect_identical(r$format, kind$format, info = kind$words)
    expect_identical(c(r$v1, r$v2, r$v3), kind$values, info = kind$words)
    expect_identical(r$err, 0L, info = kind$words)
  }
  mv <- vorn_missing_values("score")
  expect_s3_class(mv, "vorn_missing_values")
  expect_identical(unclass(mv), list(variable = "score", values = 99, range = c(1, 5),
                                     format = -3L, raw = c(1, 5, 99)))
  expect_output(print(mv), "<missing values of score> 1 to 5; 99", fixed = TRUE)
})

test_that("string missing values of each kind pass through", {
  local_dictionary()
  kinds <- list(
    list(words = "0", format = 0L, values = c("", "", "")),
    list(words = "1 a", format = 1L, values = c("a", "", "")),
    list(words = "2 a bb", format = 2L, values = c("a", "bb", "")),
    list(words = "3 a bb ccc", format = 3L, values = c("a", "bb", "ccc")))
  for (kind in kinds) {
    engine(paste("dict cmissing dict group", kind$words))
    r <- vc("ext_GetVarCMissingValues", 1L, format = -9L, "x", "x", "x", err = -1L)
    expect_identical(r$format, kind$format, info = kind$words)
    expect_identical(unlist(r[3:5], use.names = FALSE), kind$values, info = kind$words)
    expect_identical(r$err, 0L, info = kind$words)
  }
})

test_that("string missing values take the variable's width", {
  local_dictionary()
  widths <- list(
    # width 4: cut to 4 bytes
    list(index = 3L, values = c("ABCD", "xy", "")),
    # width 8: the whole 8-byte field, no terminator from the engine
    list(index = 1L, values = c("ABCDEFGH", "", "")),
    # width 12: the field up to its first NUL, then 4 blanks
    list(index = 4L, values = c("ABC         ", "ab    ", "    ")))
  for (w in widths) {
    r <- vc("ext_GetVarCMissingValues", w$index, format = 0L, "", "", "", err = -1L)
    expect_identical(unlist(r[3:5], use.names = FALSE), w$values, info = w$index)
    expect_identical(r$err, 0L)
  }
  expect_identical(nchar(vorn_missing_values("long")$values[1], "bytes"), 12L)
})

test_that("the string missing-value query refuses a numeric variable", {
  local_dictionary()
  r <- vc("ext_GetVarCMissingValues", 0L, format = -9L, "a", "b", "c", err = 0L)
  expect_identical(r$err, 8014L)
  expect_identical(r$format, -9L)
  expect_identical(unlist(r[3:5], use.names = FALSE), c("a", "b", "c"))
  expect_length(calls_of("GetVarCMissingValues"), 0)
  # A failing type query leaves the outputs as they were, too.
  r <- vc("ext_GetVarCMissingValues", 99L, format = -9L, "a", "b", "c", err = 0L)
  expect_identical(r$err, 12L)
  expect_identical(unlist(r[3:5], use.names = FALSE), c("a", "b", "c"))
  expect_length(calls_of("GetVarCMissingValues"), 0)
})

test_that("a failing string missing-value query still shapes its empty fields", {
  local_dictionary()
  engine("fail GetVarCMissingValues 71")
  r <- vc("ext_GetVarCMissingValues", 4L, format = -9L, "a", "b", "c", err = 0L)
  expect_identical(r$err, 71L)
  expect_identical(unlist(r[3:5], use.names = FALSE), rep("    ", 3))
})

test_that("R's functions read labels and missing values by name", {
  local_dictionary()
  expect_identical(vorn_value_labels("id"),
                   data.frame(value = c(1, 2), label = c("one", "zwei ü")))
  expect_identical(vorn_value_labels(2L)$value, c("a", "bé"))
  expect_identical(unclass(vorn_missing_values("id"))[1:4],
                   list(variable = "id", values = c(1, 2, 9), range = NULL, format = 3L))
  expect_identical(unclass(vorn_missing_values("short"))[1:4],
                   list(variable = "short", values = c("ABCD", "xy"), range = NULL, format = 2L))
  expect_output(print(vorn_missing_values("short")), '"ABCD", "xy"', fixed = TRUE)
  expect_error(vorn_value_labels("nobody"), "no variable")
  expect_account_clean()
})

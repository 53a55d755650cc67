# Formats given by their text ("F8.2", "DATE11") or letters alone ("DATE"),
# translated with the profile's format_types wherever a format type number
# is asked for; refused in words without them.

test_that("a profile takes its formats by their texts, in any dialect's numbering", {
  for (dialect in c("standard", "alternate")) {
    numbers <- vorn_reference_profile(dialect)
    ft <- numbers$format_types
    texts <- vorn_engine_profile(
      numbers$name, codes = numbers$codes, date_types = "DATE", datetime_types = "datetime",
      number_format = "F8.2", date_format = "DATE10", datetime_format = "DATETIME19",
      date_origin = numbers$date_origin, format_types = ft)
    expect_identical(texts$date_types, ft[["DATE"]])
    expect_identical(texts$datetime_types, ft[["DATETIME"]])
    expect_identical(texts$number_format, ft[["F"]])
    expect_identical(texts$date_format, c(ft[["DATE"]], 10L))
    expect_identical(texts$datetime_format, c(ft[["DATETIME"]], 19L))
    expect_identical(texts[c("date_types", "datetime_types", "number_format", "date_format",
                             "datetime_format")],
                     numbers[c("date_types", "datetime_types", "number_format", "date_format",
                               "datetime_format")])
  }
  two <- vorn_engine_profile("two", date_types = c("DATE", "ADATE"),
                             format_types = c(DATE = 20L, ADATE = 38L, TIME = 21L))
  expect_identical(two$date_types, c(20L, 38L))
})

test_that("a format text the profile cannot translate is refused, saying why", {
  ft <- c(F = 5L, DATE = 20L, DATETIME = 22L)
  cases <- list(
    list(args = list(date_types = "DATE"), arg = "date_types",
         says = "needs `format_types`.*vorn_discover_engine\\(\\)"),
    list(args = list(date_types = "TIME", format_types = ft), arg = "date_types",
         says = "\"TIME\", which the profile's format_types do not hold \\(they hold F, DATE, DATETIME\\)"),
    list(args = list(date_types = "DATE", date_format = "DATE", format_types = ft),
         arg = "date_format", says = "without its width"),
    list(args = list(number_format = "F8.2x", format_types = ft), arg = "number_format",
         says = "letters then an optional width"),
    list(args = list(datetime_types = "DATETIME", datetime_format = "DATE11", format_types = ft),
         arg = "datetime_format", says = "must have a type of `datetime_types`"),
    list(args = list(number_format = "DATE", date_types = "DATE", format_types = ft),
         arg = "number_format", says = "must not be a date or date-time type"))
  for (case in cases) {
    err <- expect_error(do.call(vorn_engine_profile, c(list("x"), case$args)),
                        class = "vorn_invalid_argument")
    expect_identical(err$argument, case$arg)
    expect_match(conditionMessage(err), case$says)
  }
})

test_that("vorn_set_variable_format takes a format's text, or letters with a width", {
  local_engine()
  profile <- vorn_get_engine_profile()
  ft <- profile$format_types
  vorn_data_step({
    vorn_create_dataset("f", activate = TRUE)
    vorn_insert_variable("f", "x")
    vorn_insert_variable("f", "s", 6L)
  })
  cases <- list(
    list(call = quote(vorn_set_variable_format("f", "x", "F8.2")), variable = "x",
         format = c(ft[["F"]], 8L, 2L), text = "F8.2"),
    list(call = quote(vorn_set_variable_format("f", "x", "comma", 9)), variable = "x",
         format = c(ft[["COMMA"]], 9L, 0L), text = "COMMA9"),
    list(call = quote(vorn_set_variable_format("f", "x", "DATE11")), variable = "x",
         format = c(ft[["DATE"]], 11L, 0L), text = "DATE11"),
    list(call = quote(vorn_set_variable_format("f", "x", "F7.1", width = 7, decimals = 1)),
         variable = "x", format = c(ft[["F"]], 7L, 1L), text = "F7.1"),
    list(call = quote(vorn_set_variable_format("f", "s", "A6")), variable = "s",
         format = c(ft[["A"]], 6L, 0L), text = "A6"),
    list(call = bquote(vorn_set_variable_format("f", "x", .(ft[["F"]]), 5L)), variable = "x",
         format = c(ft[["F"]], 5L, 0L), text = "F5"))
  for (case in cases) {
    vorn_data_step(eval(case$call))
    got <- vorn_variable_format(case$variable)
    expect_identical(unname(unclass(got)[1:3]), unname(case$format), info = deparse(case$call))
    expect_identical(attr(got, "format"), case$text, info = deparse(case$call))
  }
  refused <- list(
    list(call = quote(vorn_set_variable_format("f", "x", "F8.2", width = 9)), arg = "width",
         says = "is 9, but the format text of `type` gives 8"),
    list(call = quote(vorn_set_variable_format("f", "x", "F")), arg = "width",
         says = "must be given"),
    list(call = quote(vorn_set_variable_format("f", "x", "QQ8")), arg = "type",
         says = "\"QQ\", which the profile's format_types do not hold"),
    list(call = quote(vorn_set_variable_format("f", "x", "8.2")), arg = "type",
         says = "letters then an optional width"))
  journal_clear()
  for (case in refused) {
    err <- expect_error(vorn_data_step(eval(case$call)), class = "vorn_invalid_argument")
    expect_identical(err$argument, case$arg)
    expect_match(conditionMessage(err), case$says, fixed = TRUE)
  }
  expect_length(calls_of("SetVarFormatInDS"), 0L)
})

test_that("without the profile's format_types a format text is refused, naming the way to them", {
  local_engine()
  vorn_data_step({
    vorn_create_dataset("f", activate = TRUE)
    vorn_insert_variable("f", "x")
  })
  old <- vorn_set_engine_profile(vorn_contract_profile())
  on.exit(vorn_set_engine_profile(old), add = TRUE)
  journal_clear()
  err <- expect_error(vorn_data_step(vorn_set_variable_format("f", "x", "F8.2")),
                      class = "vorn_invalid_argument")
  expect_identical(err$argument, "type")
  expect_match(conditionMessage(err), "format_types", fixed = TRUE)
  expect_match(conditionMessage(err), "vorn_discover_engine()", fixed = TRUE)
  expect_length(calls_of("SetVarFormatInDS"), 0L)
  # The engine's own number needs no profile.
  vorn_data_step(vorn_set_variable_format("f", "x", vorn_reference_profile()$format_types[["F"]],
                                          6L))
  expect_identical(attr(vorn_variable_format("x"), "format"), "F6")
})

test_that("a profile's file written by hand takes formats by their texts", {
  file <- tempfile(fileext = ".dcf")
  on.exit(unlink(file))
  writeLines(c("name: our engine", "date_types: DATE ADATE", "datetime_types: DATETIME",
               "number_format: F", "date_format: DATE11", "datetime_format: 22 20",
               "format_types:", "  F 1", "  DATE 20", "  ADATE 38", "  DATETIME 22"), file)
  expect_identical(vorn_read_engine_profile(file), vorn_engine_profile(
    "our engine", date_types = c(20L, 38L), datetime_types = 22L, number_format = 1L,
    date_format = c(20L, 11L), datetime_format = c(22L, 20L),
    format_types = c(F = 1L, DATE = 20L, ADATE = 38L, DATETIME = 22L)))
  writeLines(c("name: our engine", "date_types: DATE"), file)
  err <- expect_error(vorn_read_engine_profile(file), class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "date_types", fixed = TRUE)
  expect_match(conditionMessage(err), "format_types", fixed = TRUE)
})

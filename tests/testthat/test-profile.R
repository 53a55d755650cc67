# Engine profiles: the built-in ones against what the reference engine
# says of its dialects, the automatic choice, the constructor's checks, and
# what the functions do with a profile that knows nothing beyond the
# contract.

# A control command's reply as a table of its words.
reply_table <- function(command) {
  lines <- strsplit(engine(command), "\n", fixed = TRUE)[[1]]
  do.call(rbind, strsplit(lines[nzchar(lines)], " +"))
}

test_that("the alternate profile has the alternate dialect's codes and format numbers", {
  local_engine()
  codes <- reply_table("codes")
  standard <- as.integer(codes[, 1])
  alternate <- as.integer(codes[, 2])
  mapped <- !standard %in% c(0L, 67L, 1900L)
  expect_identical(unname(vorn:::alternate_codes[as.character(standard[mapped])]),
                   alternate[mapped])
  expect_identical(alternate[!mapped], standard[!mapped])
  # Every code with a meaning in the standard profile is in the engine's table.
  expect_setequal(vorn_reference_profile()$codes$code, standard[mapped])
  alt <- vorn_reference_profile("alternate")
  expect_identical(alt$codes$meaning[match(23L, alt$codes$code)],
                   vorn_reference_profile()$codes$meaning[match(33L, vorn_reference_profile()$codes$code)])
  formats <- reply_table("formats")
  number <- function(letters, column) as.integer(formats[formats[, 1] == letters, column])
  expect_identical(alt$date_types, number("DATE", 3))
  expect_identical(alt$datetime_types, number("DATETIME", 3))
  expect_identical(alt$number_format, number("F", 3))
  expect_identical(vorn_reference_profile()$date_types, number("DATE", 2))
})

test_that("the profile in use: the reference engine's, or the one set", {
  local_engine()
  expect_identical(vorn_get_engine_profile(), vorn_reference_profile())
  old <- vorn_set_engine_profile(vorn_contract_profile())
  expect_null(old)
  expect_identical(vorn_get_engine_profile()$name, "contract only")
  expect_identical(vorn_set_engine_profile(NULL)$name, "contract only")
  expect_identical(vorn_get_engine_profile()$name, "reference engine")
  expect_error(vorn_set_engine_profile(list(name = "x")), class = "vorn_invalid_argument")
  expect_output(print(vorn_reference_profile()), "1 to 64 bytes, case ignored")
})

test_that("the constructor refuses what is not a convention", {
  bad <- list(
    list(name = ""),
    list(name = "p", codes = data.frame(code = 1.5, meaning = "x")),
    list(name = "p", codes = data.frame(code = c(1, 1), meaning = c("x", "y"))),
    list(name = "p", date_origin = "1970-01-01"),
    list(name = "p", seconds_per_unit = 0),
    list(name = "p", date_format = 20L),
    list(name = "p", names_ignore_case = "yes"),
    list(name = "p", widest_string = 0),
    list(name = "p", dimension_places = c(row = 0L, column = 1L)),
    list(name = "p", missing_formats = c(none = 0L)),
    # Each fault shows at once as a refused argument, named, not later.
    list(name = "p", name_forbidden = "[a-", argument = "name_forbidden"),
    list(name = "p", name_forbidden = "(", argument = "name_forbidden"),
    list(name = "p", name_bytes = c(64, 1), argument = "name_bytes"),
    list(name = "p", dataset_name_bytes = c(-1, 8), argument = "dataset_name_bytes"),
    list(name = "p", date_types = c(20, 21), datetime_types = c(23, 21),
         argument = "datetime_types"),
    list(name = "p", date_types = 20, number_format = 20, argument = "number_format"),
    list(name = "p", date_types = 20, date_format = c(23, 10), argument = "date_format"),
    list(name = "p", datetime_types = 23, datetime_format = c(23, 0),
         argument = "datetime_format"),
    list(name = "p", dimension_places = c(row = 0L, col = 1L, layer = 2L),
         argument = "dimension_places"),
    list(name = "p", dimension_places = c(row = 0L, row = 1L, layer = 2L),
         argument = "dimension_places"),
    list(name = "p", dimension_places = 0:2, argument = "dimension_places"),
    list(name = "p", mr_set_kinds = c(dichotomies = 1L, categories = 1L),
         argument = "mr_set_kinds"),
    list(name = "p", measurement_levels = c(unknown = "u", nominal = "", ordinal = "o",
                                            scale = "s"), argument = "measurement_levels"),
    list(name = "p", date_origin = as.POSIXct(Inf), argument = "date_origin"))
  for (args in bad) {
    err <- expect_error(do.call(vorn_engine_profile, args[names(args) != "argument"]),
                        class = "vorn_invalid_argument", info = deparse(args))
    if (!is.null(args$argument)) expect_identical(err$argument, args$argument)
  }
  p <- vorn_engine_profile("mine", codes = data.frame(code = 5L, meaning = "five"),
                           dimension_places = c(layer = 9L, row = 7L, column = 8L))
  expect_identical(p$dimension_places, c(row = 7L, column = 8L, layer = 9L))
  # The origin is an instant, kept in UTC whatever zone it was given in.
  p <- vorn_engine_profile("mine", date_origin = as.POSIXct("2000-01-01", tz = "Europe/Berlin"))
  expect_identical(p$date_origin, as.POSIXct("1999-12-31 23:00:00", tz = "UTC"))
})

test_that("with the contract-only profile nothing borrows the reference engine's conventions", {
  local_engine()
  vorn_set_engine_profile(vorn_contract_profile())
  on.exit(vorn_set_engine_profile(NULL), add = TRUE)
  # Codes: the library's keep their meanings, the engine's have none.
  expect_identical(unique(vorn_codes()$source), c("library", "contract"))
  err <- expect_error(vorn_set_active("none"), class = "vorn_engine_error")
  expect_identical(err$meaning, NA_character_)
  expect_match(conditionMessage(err), "meaning is the engine's own")
  expect_identical(expect_error(vorn_read_cases(1.5))$meaning, "invalid argument")
  # Dates are numbers and cannot be written; the rest can.
  vorn_data_step(vorn_create_dataset_from("d", data.frame(x = 1:2, f = factor(c("a", "b"))),
                                          activate = TRUE))
  expect_false(any(grepl("^SetVarFormatInDS|^SetVarMeasurementLevelInDS", journal())))
  expect_identical(length(calls_of("SetVarNValueLabelInDS")), 2L)
  vorn_data_step({
    vorn_insert_variable("d", "when", 0L)
    vorn_set_variable_format("d", "when", 20L, 10L)  # the reference engine's DATE10
  })
  expect_identical(vorn_read_cases("when")$when, c(NA_real_, NA_real_))
  err <- expect_error(vorn_data_step(vorn_write_cases("d", data.frame(
    x = 1, f = 1, when = Sys.Date()))), class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "vorn_set_engine_profile()", fixed = TRUE)
  # Names: looked up as written, and checked by the engine alone.
  vorn_set_engine_profile(vorn_reference_profile())
  expect_identical(names(vorn_read_cases("X")), "x")
  vorn_set_engine_profile(vorn_contract_profile())
  expect_error(vorn_read_cases("X"), class = "vorn_invalid_argument")
  long <- strrep("n", 70)
  err <- expect_error(vorn_data_step(vorn_create_dataset_from("e", setNames(data.frame(1), long))),
                      class = "vorn_engine_error")
  expect_false("e" %in% vorn_datasets())
  # A dimension's place is the engine's number.
  expect_error(vorn_dimension_key("d", "row"), class = "vorn_invalid_argument")
  expect_identical(vorn_dimension_key("d", 4L)$place_number, 4L)
  mv <- vorn_missing_values("x")
  expect_null(mv$values)
  expect_length(mv$raw, 3L)
  # The output page is the reference engine's only.
  expect_error(vorn_output_html(), "writes none", class = "vorn_invalid_argument")
})

test_that("a set of variables names each variable once", {
  local_cases(3)
  for (variables in list(c(1, 1), c("x", "x"), c("x", "X"))) {
    err <- expect_error(vorn_read_cases(variables), class = "vorn_invalid_argument",
                        info = deparse(variables))
    expect_match(conditionMessage(err), "more than once")
  }
  expect_identical(names(vorn_read_cases(c("y", "x"))), c("y", "x"))
})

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
    list(name = "p", codes = data.frame(code = 1, meaning = NA), argument = "codes",
         message = "`codes`' column `meaning` must be a character vector, not NA"),
    list(name = "p", codes = data.frame(code = "1", meaning = "x"), argument = "codes",
         message = "`codes`' column `code` must be a vector of whole numbers"),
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
    list(name = "p", date_origin = as.POSIXct(Inf), argument = "date_origin"),
    list(name = "p", format_types = c(5L, 20L), argument = "format_types"),
    list(name = "p", format_types = c(F = 5L, DATE = 5L), argument = "format_types"),
    list(name = "p", format_types = c(F = 5L, f = 6L), argument = "format_types"),
    list(name = "p", format_types = c(F8 = 5L), argument = "format_types"),
    list(name = "p", code_page = "NO-SUCH-PAGE", argument = "code_page"),
    list(name = "p", code_page = "", argument = "code_page"),
    # What a graphic's text names: "path" or "name", nothing else.
    list(name = "p", graphic_text = "file", argument = "graphic_text"),
    list(name = "p", graphic_text = "Path", argument = "graphic_text"),
    list(name = "p", graphic_text = NA_character_, argument = "graphic_text"),
    list(name = "p", graphic_text = c("path", "name"), argument = "graphic_text"),
    list(name = "p", graphic_text = 1, argument = "graphic_text"))
  for (args in bad) {
    err <- expect_error(do.call(vorn_engine_profile,
                                args[!names(args) %in% c("argument", "message")]),
                        class = "vorn_invalid_argument", info = deparse(args))
    if (!is.null(args$argument)) expect_identical(err$argument, args$argument)
    if (!is.null(args$message)) expect_match(conditionMessage(err), args$message, fixed = TRUE)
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

# ---------------------------------------------------------------------------
# Profiles in files, and the site's profile.

test_that("every field of the constructor is written and read", {
  expect_identical(names(vorn:::profile_field_kinds), names(formals(vorn_engine_profile)))
})

test_that("a profile written to a file reads back identical", {
  file <- tempfile(fileext = ".dcf")
  on.exit(unlink(file))
  odd <- vorn_engine_profile(
    " \"quoted\"\\ name \u00e9\n\tnext line ",
    codes = data.frame(code = c(-5, 7, 2147483647),
                       meaning = c("\"starts\" with a quote", "a\001control", "ends in a blank ")),
    date_types = 3, datetime_types = c(4, 9),
    date_origin = as.POSIXct(-12219292800.25, origin = "1970-01-01", tz = "UTC"),
    seconds_per_unit = 1 / 3, names_ignore_case = FALSE, name_forbidden = "[\001-\040\177]",
    widest_string = 5, graphic_text = "name", format_types = c(F = 5L, DATE = 20L, Dt = -3L),
    code_page = "WINDOWS-1252",
    measurement_levels = c(unknown = "not known", nominal = "#n", ordinal = "\u00f6",
                           scale = " s"))
  empty_codes <- vorn_engine_profile("x", codes = data.frame(code = integer(), meaning = character()),
                                     date_origin = as.POSIXct("0582-10-14", tz = "UTC"))
  for (profile in list(vorn_reference_profile(), vorn_reference_profile("alternate"),
                       vorn_contract_profile(), odd, empty_codes)) {
    expect_identical(vorn_write_engine_profile(profile, file), file)
    expect_identical(vorn_read_engine_profile(file), profile, info = profile$name)
  }
  # Plain text that reads as it says.
  vorn_write_engine_profile(vorn_reference_profile(), file)
  lines <- readLines(file, encoding = "UTF-8")
  expect_true(all(c("name: reference engine", "date_origin: 1970-01-01 00:00:00 UTC",
                    "name_bytes: 1 64", " row 0", " 14 there is no active dataset") %in% lines))
})

test_that("a site's file written by hand is read", {
  file <- tempfile(fileext = ".dcf")
  on.exit(unlink(file))
  writeLines(c("# The closed engine at our site.", "name: our engine",
               "codes:", "  11 no such dataset", "", "  14 \"no active dataset\"",
               "date_types: 20", "datetime_types:  22 ", "date_format: 20 11",
               "date_origin: 1582-10-14", "names_ignore_case: FALSE"), file)
  expect_identical(vorn_read_engine_profile(file), vorn_engine_profile(
    "our engine", codes = data.frame(code = c(11, 14),
                                     meaning = c("no such dataset", "no active dataset")),
    date_types = 20L, datetime_types = 22L, date_format = c(20L, 11L),
    date_origin = as.POSIXct("1582-10-14", tz = "UTC"), names_ignore_case = FALSE))
})

test_that("NA in a file is \"not known\" where the constructor takes NA", {
  file <- tempfile(fileext = ".dcf")
  on.exit(unlink(file))
  writeLines(c("name: x", "names_ignore_case: NA", "widest_string: NA"), file)
  expect_identical(vorn_read_engine_profile(file),
                   vorn_engine_profile("x", names_ignore_case = NA, widest_string = NA))
  # And back: NA is the default, left out of the file.
  vorn_write_engine_profile(vorn_read_engine_profile(file), file)
  expect_identical(vorn_read_engine_profile(file), vorn_engine_profile("x"))
})

test_that("a malformed file is refused, naming the file and the field", {
  file <- tempfile(fileext = ".dcf")
  on.exit(unlink(file))
  cases <- list(
    list("codes:\n 1 one", "name", "no field \"name\""),
    list("name: x\nfoo: 1", "foo", "\"foo\""),
    list("name: x\nname: y", "name", "twice"),
    list("name: x\ncodes:\n 1 one\n 1 two", "codes", "a code twice"),
    list("name: x\nname_bytes: 9 1", "name_bytes", "shortest length first"),
    list("name: x\nname_forbidden: [a-", "name_forbidden", "compiles"),
    list("name: x\ndate_types: 20\ndatetime_types: 20", "datetime_types", "either"),
    list("name: x\ndate_types: 1.5", "date_types", "whole numbers"),
    list("name: x\noutput_page: yes", "output_page", "must be TRUE or FALSE, not \"yes\""),
    list("name: x\nnames_ignore_case: maybe", "names_ignore_case", "TRUE, FALSE or NA"),
    # NA where the constructor takes no NA.
    list("name: x\noutput_page: NA", "output_page", "must be TRUE or FALSE, not NA"),
    list("name: x\nseconds_per_unit: NA", "seconds_per_unit", "not NA"),
    list("name: x\ndate_types: NA", "date_types", "not NA"),
    list("name: x\ndate_origin: NA", "date_origin", "not NA"),
    list("name: x\ndate_origin: tomorrow", "date_origin", "UTC"),
    list("name: x\nmissing_formats:\n none", "missing_formats", "key value"),
    list("name: x\ndimension_places:\n row 0\n col 1\n layer 2", "dimension_places", "\"col\""),
    list("name: \"a\\qb\"", "name", "escapes"),
    list("name: x\ngraphic_text: file", "graphic_text", "must be one of \"path\", \"name\""),
    list("name: x\ngraphic_text: Name", "graphic_text", "not \"Name\""),
    list("name: x\ngarbage", NULL, "line 2"),
    list(" x\nname: y", NULL, "line 1"))
  for (case in cases) {
    writeLines(case[[1]], file)
    err <- expect_error(vorn_read_engine_profile(file), class = "vorn_invalid_argument",
                        info = case[[1]])
    expect_identical(err$file, file)
    expect_identical(err$field, case[[2]], info = case[[1]])
    expect_match(conditionMessage(err), file, fixed = TRUE)
    expect_match(conditionMessage(err), case[[3]], fixed = TRUE, info = case[[1]])
    expect_identical(conditionCall(err), quote(vorn_read_engine_profile(file)))
  }
  unlink(file)
  err <- expect_error(vorn_read_engine_profile(file), "does not exist",
                      class = "vorn_invalid_argument")
  expect_error(vorn_write_engine_profile(vorn_contract_profile(),
                                         file.path(file, "no", "such.dcf")),
               "cannot be written", class = "vorn_invalid_argument")
  expect_error(vorn_write_engine_profile(list(name = "x"), file), class = "vorn_invalid_argument")
})

# The option and the environment variable for the rest of the calling test.
local_site <- function(option = NULL, env = "", envir = parent.frame()) {
  old <- options(vorn.engine_profile = option)
  if (nzchar(env)) Sys.setenv(VORN_PROFILE = env) else Sys.unsetenv("VORN_PROFILE")
  do.call(on.exit, list(substitute({
    options(old)
    Sys.unsetenv("VORN_PROFILE")
  }, list(old = old)), add = TRUE, after = FALSE), envir = envir)
}

test_that("without a profile set, the option comes first, then VORN_PROFILE", {
  local_engine()
  option_file <- tempfile(fileext = ".dcf")
  env_file <- tempfile(fileext = ".dcf")
  on.exit(unlink(c(option_file, env_file)), add = TRUE)
  vorn_write_engine_profile(vorn_engine_profile("from the option file"), option_file)
  vorn_write_engine_profile(vorn_engine_profile("from VORN_PROFILE"), env_file)
  local_site(env = env_file)
  expect_identical(vorn_get_engine_profile()$name, "from VORN_PROFILE")
  options(vorn.engine_profile = option_file)
  expect_identical(vorn_get_engine_profile()$name, "from the option file")
  options(vorn.engine_profile = vorn_engine_profile("an option's profile"))
  expect_identical(vorn_get_engine_profile()$name, "an option's profile")
  vorn_set_engine_profile(vorn_contract_profile())
  expect_identical(vorn_get_engine_profile()$name, "contract only")
  vorn_set_engine_profile(NULL)
  expect_identical(vorn_get_engine_profile()$name, "an option's profile")
  # A file that changes is read again.
  options(vorn.engine_profile = NULL)
  vorn_write_engine_profile(vorn_engine_profile("VORN_PROFILE, written again"), env_file)
  expect_identical(vorn_get_engine_profile()$name, "VORN_PROFILE, written again")
  # Rewritten with the same size but other content (its time set apart, as
  # a later write would leave it), it is read again too.
  before <- file.size(env_file)
  vorn_write_engine_profile(vorn_engine_profile("VORN_PROFILE, written anew!"), env_file)
  expect_identical(file.size(env_file), before)
  Sys.setFileTime(env_file, file.mtime(env_file) + 10)
  expect_identical(vorn_get_engine_profile()$name, "VORN_PROFILE, written anew!")
  Sys.unsetenv("VORN_PROFILE")
  expect_identical(vorn_get_engine_profile(), vorn_reference_profile())
})

test_that("a site's file that cannot be read is reported, not passed over", {
  local_cases(2)
  missing <- tempfile(fileext = ".dcf")
  for (site in list(list(env = missing, argument = "VORN_PROFILE"),
                    list(option = missing, argument = "vorn.engine_profile"))) {
    local_site(site$option, if (is.null(site$env)) "" else site$env)
    err <- expect_error(vorn_read_cases(), class = "vorn_invalid_argument")
    expect_identical(err$argument, site$argument)
    expect_match(conditionMessage(err), sprintf("%s.*%s.*does not exist", site$argument,
                                                basename(missing)))
    # Messages that only borrow from the profile fall back on the contract,
    # and say why in place of advising to set what is set.
    for (call in list(quote(vorn_set_active("nope")), quote(vorn_read_cases("nope")))) {
      text <- conditionMessage(expect_error(eval(call), class = "vorn_error"))
      expect_match(text, sprintf("site's profile could not be read \\(.*%s.*%s.*does not exist",
                                 site$argument, basename(missing)), info = deparse(call))
      expect_no_match(text, "set the engine's profile", fixed = TRUE)
    }
  }
  local_site(option = 42)
  err <- expect_error(vorn_get_engine_profile(), class = "vorn_invalid_argument")
  expect_match(conditionMessage(err), "vorn.engine_profile must be an engine profile")
})

test_that("the contract-only profile is announced once, with an engine the package does not know", {
  skip_if_no_engine()
  skip_if_not_installed("callr")
  r <- callr::r(function() {
    library(vorn)
    announced <- function(expr) {
      said <- list()
      withCallingHandlers(expr, vorn_contract_profile_message = function(m) {
        said[[length(said) + 1L]] <<- m
        invokeRestart("muffleMessage")
      })
      said
    }
    first <- announced(vorn_codes())
    again <- announced(vorn_codes())
    code <- tryCatch(vorn_set_active("none such"), vorn_error = conditionMessage)
    list(first = length(first), class = class(first[[1]]),
         text = conditionMessage(first[[1]]), again = length(again), code = code)
  }, env = c(callr::rcmd_safe_env(), VORN_HOME = Sys.getenv("VORN_HOME"),
             VORNREF_DIALECT = "alternate"), libpath = .libPaths(), timeout = 60)
  expect_identical(r$first, 1L)
  expect_identical(r$again, 0L)
  expect_identical(r$class, c("vorn_contract_profile_message", "vorn_message", "message",
                              "condition"))
  for (words in c("\"contract only\"", "read as numbers", "without a display format",
                  "without meanings", "vorn_set_engine_profile()", "VORN_PROFILE",
                  "vorn_discover_engine()", "vorn_check_engine()")) {
    expect_match(r$text, words, fixed = TRUE)
  }
  pointer <- vorn:::profile_pointer()
  expect_true(endsWith(r$code, pointer))
  expect_match(r$code, "meaning is the engine's own", fixed = TRUE)
})

test_that("nothing is announced with a known engine, a profile set, or no engine", {
  local_engine()
  state <- vorn:::profile_state
  old <- state$announced
  on.exit(state$announced <- old, add = TRUE)
  state$announced <- NULL
  expect_no_message(vorn_codes())
  expect_null(state$announced)
  r <- run_fresh(function() {
    library(vorn)
    said <- 0L
    withCallingHandlers(vorn_get_engine_profile(), message = function(m) said <<- said + 1L)
    said
  }, c(VORN_HOME = file.path(tempdir(), "nowhere", "")))
  expect_identical(r, 0L)
})

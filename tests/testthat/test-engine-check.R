# The engine self-check: its verdicts for right and wrong profiles, against
# both dialects, and that the user's datasets stay as they were whatever
# the check finds.

# Two datasets of the user's, one of them active, in a clean engine.
local_user_data <- function() {
  local_engine()
  engine("journal off")
  mine <- data.frame(a = c(1.5, 2, NA), d = as.Date("2020-01-01") + 0:2, s = c("x", "y", "z"))
  vorn_data_step({
    vorn_create_dataset_from("other", data.frame(b = c("p", "q")))
    vorn_create_dataset_from("mine", mine, activate = TRUE)
  })
  mine
}

# What the user sees of their data: the datasets, the active one's cases
# and the other one's.
user_view <- function() {
  list(datasets = vorn_datasets(), active = vorn_read_cases(),
       other = vorn_data_step({
         vorn_set_active("other")
         on.exit(vorn_set_active("mine"))
         vorn_read_cases()
       }))
}

results <- function(x) structure(x$result, names = x$check)

test_that("arguments are checked before the engine is called", {
  local_engine()
  journal_clear()
  for (call in list(quote(vorn_check_engine(list(name = "x"))),
                    quote(vorn_check_engine(output = NA)),
                    quote(vorn_check_engine(vorn_contract_profile(), output = "yes")))) {
    err <- expect_error(eval(call), class = "vorn_invalid_argument")
    expect_identical(conditionCall(err)[[1]], quote(vorn_check_engine))
  }
  expect_length(journal(), 0L)
})

test_that("the reference engine passes its own profile and the user's data stay", {
  local_user_data()
  before <- user_view()
  x <- vorn_check_engine(output = TRUE)
  expect_s3_class(x, c("vorn_engine_check", "data.frame"))
  expect_named(x, c("check", "result", "detail"))
  expect_true(all(x$result == "pass"), info = paste(x$check, x$detail, collapse = "\n"))
  expect_true(all(c("Date column", "POSIXct column", "missing values", "cursor read",
                    "pivot table", "value labels", "dictionary") %in% x$check))
  expect_identical(user_view(), before)
  expect_engine_released()
  # The profile's meaning of the code is shown for the user to judge.
  expect_match(x$detail[x$check == "codes"], "\"[^\"]+\": check that this meaning fits$")

  # The listing: the active dataset's variables as the engine answers.
  f <- attr(x, "formats")
  expect_identical(f$variable, c("a", "d", "s"))
  expect_identical(f$read_as, c("number", "Date", "text"))
  expect_identical(f$format_type[2], vorn_variable_format("d")[["type"]])
  expect_identical(f$format[2], attr(vorn_variable_format("d"), "format"))
  out <- capture.output(print(x))
  expect_match(out[1], sprintf("%d pass, 0 fail, 0 skip", nrow(x)), fixed = TRUE)
  expect_true(any(grepl(attr(vorn_variable_format("d"), "format"), out, fixed = TRUE)))
  expect_true(any(grepl("\"mine\"", out, fixed = TRUE)))

  # A subset counts its own rows and keeps the listing; without the
  # check's columns it prints as a data frame; neither warns.
  some <- x[2:3, ]
  expect_identical(attr(some, "formats"), f)
  out <- expect_silent(capture.output(print(some)))
  expect_match(out[1], "2 pass, 0 fail, 0 skip", fixed = TRUE)
  expect_true(any(grepl(attr(vorn_variable_format("d"), "format"), out, fixed = TRUE)))
  out <- expect_silent(capture.output(print(x[x$result == "fail", ])))
  expect_match(out[1], "0 pass, 0 fail, 0 skip", fixed = TRUE)
  passed <- x[x$result == "pass", c("check", "result")]
  expect_identical(class(passed), "data.frame")
  expect_identical(expect_silent(capture.output(print(passed))),
                   capture.output(print(as.data.frame(passed))))
  bare <- x
  attr(bare, "formats") <- NULL
  out <- expect_silent(capture.output(print(bare)))
  expect_match(out[1], sprintf("%d pass, 0 fail, 0 skip", nrow(x)), fixed = TRUE)
  expect_false(any(grepl("variables of the active dataset", out, fixed = TRUE)))

  # Without output, no table; the output is left as it was.
  vorn_xpath_snapshot("before")
  tables <- vorn_xpath("before", "count(//*[starts-with(text(), 'Engine check')])")
  vorn_xpath_remove("before")
  y <- vorn_check_engine()
  for (check in c("pivot table", "dimension places", "date formats shown", "date origin")) {
    expect_identical(results(y)[[check]], "skip")
    expect_match(y$detail[y$check == check], "output = TRUE", fixed = TRUE)
  }
  # The print names the fields left unchecked, which a run with output checks.
  out <- paste(capture.output(print(y)), collapse = " ")
  for (field in c("dimension_places", "date_types", "datetime_types", "date_origin",
                  "seconds_per_unit")) {
    expect_match(out, field, fixed = TRUE)
  }
  expect_false(any(grepl("Not checked", capture.output(print(x)), fixed = TRUE)))
  vorn_xpath_snapshot("after")
  expect_identical(vorn_xpath("after", "count(//*[starts-with(text(), 'Engine check')])"), tables)
  vorn_xpath_remove("after")
})

test_that("with no active dataset the listing says so and none is left active", {
  local_engine()
  engine("journal off")
  x <- vorn_check_engine()
  expect_false(any(x$result == "fail"))
  expect_identical(results(x)[["active dataset kept"]], "pass")
  expect_error(vorn_variable_count(), class = "vorn_engine_error")
  expect_identical(vorn_datasets(), character())
  expect_identical(nrow(attr(x, "formats")), 0L)
  expect_output(print(x), "no dataset is active")
  expect_engine_released()
})

test_that("a name taken in any case is not the scratch dataset's", {
  local_engine()
  engine("journal off")
  vorn_data_step(vorn_create_dataset_from("VornCheck", data.frame(v = 1), activate = TRUE))
  x <- vorn_check_engine()
  expect_false(any(x$result == "fail"))
  expect_match(x$detail[x$check == "datasets"], "the scratch dataset is \"vorncheck1\"")
  expect_identical(vorn_datasets(), "VornCheck")
  expect_identical(vorn_read_cases(), data.frame(v = 1))
})

# Profiles the reference engine's with one convention made wrong, and
# the rows that must fail, with what their detail must say.
swapped <- function() {
  p <- unclass(vorn_reference_profile())
  p[c("date_types", "datetime_types")] <- p[c("datetime_types", "date_types")]
  structure(p, class = "vorn_engine_profile")
}
time_as_date <- function() {
  p <- unclass(vorn_reference_profile())
  p$date_types <- 22L  # the reference engine's TIME
  structure(p, class = "vorn_engine_profile")
}

test_that("a wrong profile fails the checks it gets wrong, and the data stay", {
  cases <- list(
    list(profile = swapped, fails = c("Date column", "POSIXct column"),
         detail = "wrote Date 2024-02-29, NA, 1969-07-20; came back POSIXct"),
    list(profile = time_as_date, fails = "Date column",
         detail = "wrote Date 2024-02-29, NA, 1969-07-20; came back double 1709164800"),
    list(profile = function() vorn_reference_profile("alternate"),
         fails = c("write", "names", "integer column", "factor column"),
         detail = "128 bytes"))
  for (case in cases) {
    local_user_data()
    before <- user_view()
    x <- vorn_check_engine(case$profile())
    failed <- x$check[x$result == "fail"]
    expect_true(all(case$fails %in% failed), info = paste(failed, collapse = ", "))
    expect_true(any(grepl(case$detail, x$detail[x$result == "fail"], fixed = TRUE)),
                info = paste(x$detail[x$result == "fail"], collapse = "\n"))
    expect_identical(results(x)[c("scratch dataset closed", "active dataset kept",
                                  "user's datasets kept")],
                     c("scratch dataset closed" = "pass", "active dataset kept" = "pass",
                       "user's datasets kept" = "pass"))
    expect_identical(user_view(), before)
    expect_identical(vorn_get_engine_profile(), vorn_reference_profile())
    expect_engine_released()
  }
})

test_that("the contract-only profile skips what it does not give, saying which field", {
  local_user_data()
  x <- vorn_check_engine(vorn_contract_profile(), output = TRUE)
  expect_false(any(x$result == "fail"), info = paste(x$check, x$detail, collapse = "\n"))
  skipped <- x[x$result == "skip", ]
  fields <- c("Date column" = "date_origin", "POSIXct column" = "datetime_types",
              "missing values" = "missing_formats", "widest string" = "widest_string",
              "pivot table" = "dimension_places", codes = "codes",
              "case rule" = "names_ignore_case", "no missing values" = "missing_formats",
              "dimension places" = "dimension_places", "date formats shown" = "date_types",
              "date origin" = "date_origin")
  expect_setequal(skipped$check, names(fields))
  for (check in names(fields)) {
    expect_match(skipped$detail[skipped$check == check], fields[[check]], fixed = TRUE)
  }
  expect_identical(attr(x, "formats")$read_as, c("number", "number", "text"))
})

test_that("a failing engine call is a fail row, and everything is given back", {
  faults <- list(
    list(command = "fail GetNumericValue 41 every", check = "cursor read"),
    list(command = "fail SetVarNMissingValuesInDS 24 every", check = "missing values"),
    list(command = "fail GetVariableLabel 8 every", check = "dictionary"),
    list(command = "fail SetActive 11", check = "names"),
    list(command = "fail GetNumericValueBatch 41 every", check = "double column"),
    list(command = "fail CloseDataset 10 every", check = "scratch dataset closed"))
  for (fault in faults) {
    local_user_data()
    before <- user_view()
    engine(fault$command)
    x <- expect_no_error(vorn_check_engine(output = TRUE))
    engine("fail clear")
    info <- paste(fault$command, paste(x$check, x$result, x$detail, collapse = "\n"), sep = "\n")
    expect_identical(results(x)[[fault$check]], "fail", info = info)
    expect_match(x$detail[x$check == fault$check], "code", info = info)
    if (fault$check == "scratch dataset closed") {
      vorn_data_step(vorn_close_dataset("vorncheck"))
    } else {
      expect_identical(results(x)[["user's datasets kept"]], "pass", info = info)
    }
    expect_identical(results(x)[["active dataset kept"]], "pass", info = info)
    expect_identical(user_view(), before)
    expect_engine_released()
  }
})

test_that("the alternate dialect passes its profile and the contract, fails the standard one", {
  skip_if_no_engine()
  r <- run_fresh(function() {
    library(vorn)
    vorn_data_step(vorn_create_dataset_from("mine", data.frame(a = 1:2), activate = TRUE))
    checks <- lapply(list(alternate = vorn_reference_profile("alternate"),
                          contract = vorn_contract_profile(),
                          standard = vorn_reference_profile()),
                     vorn_check_engine, output = TRUE)
    list(checks = lapply(checks, as.data.frame), datasets = vorn_datasets(),
         cases = vorn_read_cases(), formats = attr(checks$alternate, "formats"))
  }, env = c(VORNREF_DIALECT = "alternate", VORN_HOME = Sys.getenv("VORN_HOME")))
  alternate <- r$checks$alternate
  expect_true(all(alternate$result == "pass"),
              info = paste(alternate$check, alternate$detail, collapse = "\n"))
  expect_false(any(r$checks$contract$result == "fail"))
  standard <- r$checks$standard
  expect_true(all(c("write", "integer column", "widest string") %in%
                    standard$check[standard$result == "fail"]))
  expect_identical(r$datasets, "mine")
  expect_identical(r$cases, data.frame(a = c(1, 2)))
  expect_identical(r$formats$format_type, vorn_reference_profile("alternate")$number_format)
})

test_that("without an engine the first row fails and the rest are skipped", {
  skip_if_no_engine()
  r <- run_fresh(function(home) {
    Sys.setenv(VORN_HOME = home)
    library(vorn)
    x <- vorn_check_engine()
    list(result = x$result, check = x$check, detail = x$detail[1], out = capture.output(print(x)))
  }, args = list(home = file.path(tempdir(), "no-such-folder", "")))
  expect_identical(r$check[1], "engine")
  expect_identical(r$result, c("fail", rep("skip", length(r$result) - 1L)))
  expect_match(r$detail, "8011", fixed = TRUE)
  expect_match(r$out[1], "0 pass, 1 fail", fixed = TRUE)
})

test_that("every wrong profile fails a row naming its field, in both dialects", {
  local_engine()
  engine("journal off")
  true <- vorn_reference_profile()
  expect_profiles_judged(check_profiles(true, wrong_profiles), true, "standard")
  expect_engine_released()
  environment(wrong_profiles) <- globalenv()
  environment(check_profiles) <- globalenv()
  true <- vorn_reference_profile("alternate")
  r <- run_fresh(function(check, wrong, true) check(true, wrong),
                 env = c(VORNREF_DIALECT = "alternate", VORN_HOME = Sys.getenv("VORN_HOME")),
                 args = list(check = check_profiles, wrong = wrong_profiles, true = true))
  expect_profiles_judged(r, true, "alternate")
})

# Conventions a test picks for the engine (VORNREF_CONVENTIONS), and the
# profile that says them.
picked_conventions <- list(
  list(dialect = "standard", settings = paste(
    "origin=1900-01-01;unit=86400;dates=dmy-mon;clock=hm;names=2-40;case=keep;widest=2000",
    "formats=A:41,AHEX:42,COMMA:43,DOLLAR:44,F:40,N:45,E:46,DATE:50,TIME:51,DATETIME:52",
    "missing=none:9,one:8,two:7,three:6,range:5,range_one:4;places=row:7,column:3,layer:1",
    sep = ";"),
    fields = list(date_origin = as.POSIXct("1900-01-01", tz = "UTC"), seconds_per_unit = 86400,
                  name_bytes = c(2L, 40L), names_ignore_case = FALSE, widest_string = 2000L,
                  format_types = c(A = 41L, AHEX = 42L, COMMA = 43L, DOLLAR = 44L, F = 40L,
                                   N = 45L, E = 46L, DATE = 50L, TIME = 51L, DATETIME = 52L),
                  missing_formats = c(none = 9L, one = 8L, two = 7L, three = 6L, range = 5L,
                                      range_one = 4L),
                  dimension_places = c(row = 7L, column = 3L, layer = 1L))),
  list(dialect = "alternate", settings = paste(
    "origin=2001-01-01T12:00:00;dates=mdy;names=1-20;case=ignore;widest=300",
    "places=row:2,column:0,layer:1", sep = ";"),
    fields = list(date_origin = as.POSIXct("2001-01-01 12:00:00", tz = "UTC"),
                  name_bytes = c(1L, 20L), names_ignore_case = TRUE, widest_string = 300L,
                  dimension_places = c(row = 2L, column = 0L, layer = 1L))),
  list(dialect = "standard", settings = "dates=dmy-dot;unit=3600;origin=1999-12-31",
       fields = list(date_origin = as.POSIXct("1999-12-31", tz = "UTC"),
                     seconds_per_unit = 3600)))

test_that("every wrong profile fails a row naming its field, on conventions a test picks", {
  skip_if_no_engine()
  environment(wrong_profiles) <- globalenv()
  environment(check_profiles) <- globalenv()
  for (picked in picked_conventions) {
    base <- unclass(vorn_reference_profile(picked$dialect))
    fields <- utils::modifyList(base, picked$fields)
    ft <- fields$format_types
    formats <- list(date_types = ft[["DATE"]], datetime_types = ft[["DATETIME"]],
                    number_format = ft[["F"]], date_format = c(ft[["DATE"]], base$date_format[2L]),
                    datetime_format = c(ft[["DATETIME"]], base$datetime_format[2L]))
    true <- do.call(vorn_engine_profile, utils::modifyList(fields, c(
      list(name = paste("picked:", picked$settings)), formats)))
    r <- run_fresh(function(check, wrong, true) check(true, wrong),
                   env = c(VORNREF_DIALECT = picked$dialect, VORN_HOME = Sys.getenv("VORN_HOME"),
                           VORNREF_CONVENTIONS = picked$settings),
                   args = list(check = check_profiles, wrong = wrong_profiles, true = true))
    expect_profiles_judged(r, true, picked$settings)
  }
})

# `code` run at the start of the check's internal function `step` while
# the check runs, and the check's rows: a function, or an expression
# evaluated in the step's frame.
check_with_tamper <- function(step, code, output = FALSE) {
  ns <- asNamespace("vorn")
  tracer <- if (is.function(code)) bquote(.(code)()) else code
  suppressMessages(trace(step, tracer = tracer, where = ns, print = FALSE))
  on.exit(suppressMessages(untrace(step, where = ns)))
  vorn_check_engine(output = output)
}

test_that("the dictionary row fails when the engine answers otherwise than was written", {
  cases <- list(
    list(command = "dict label vorncheck Num Another", says = "variable label of \"Num\""),
    list(command = sprintf("dict format vorncheck Int %d 8 2",
                           vorn_reference_profile()$format_types[["COMMA"]]),
         says = "format type of \"Int\" is .* \\(the profile's number_format\\)"),
    list(command = "fixture variable vorncheck Extra 0", says = "the names is .*\"Extra\""),
    list(command = "fixture variable vorncheck Extra 7", says = "the widths is .*7L"))
  for (case in cases) {
    local_user_data()
    before <- user_view()
    x <- check_with_tamper("check_dictionary", function() engine(case$command))
    info <- paste(case$command, paste(x$check, x$result, x$detail, collapse = "\n"), sep = "\n")
    expect_identical(results(x)[["dictionary"]], "fail", info = info)
    expect_match(x$detail[x$check == "dictionary"], case$says, info = info)
    expect_identical(results(x)[["user's datasets kept"]], "pass", info = info)
    expect_identical(user_view(), before)
    expect_engine_released()
  }
})

test_that("the user's datasets kept row fails when a dataset's variables or cases change", {
  cases <- list(
    list(command = "fixture variable mine extra 0",
         says = "\"mine\" had the variables \"a\", \"d\", \"s\", now \"a\", \"d\", \"s\", \"extra\""),
    list(command = "fixture variable other wide 9",
         says = "\"other\" had the variables \"b\", now \"b\", \"wide\""),
    list(command = "fixture case mine 4 0 w", says = "\"mine\" had 3 cases, now 4"),
    list(command = "fixture dataset gained", says = "new: \"gained\""))
  for (case in cases) {
    local_user_data()
    x <- check_with_tamper("check_verify", function() engine(case$command))
    info <- paste(case$command, paste(x$check, x$result, x$detail, collapse = "\n"), sep = "\n")
    expect_identical(results(x)[["user's datasets kept"]], "fail", info = info)
    expect_match(x$detail[x$check == "user's datasets kept"], case$says, fixed = TRUE,
                 info = info)
  }
})

test_that("a POSIXct column the engine keeps to whole seconds fails, showing the fractions", {
  local_user_data()
  # While the check runs, the engine's value of the first stamp loses its
  # fraction of a second, as an engine that keeps whole seconds would.
  x <- check_with_tamper("check_columns", quote({
    written <- as.double(run$data$Stamp[1L])
    held <- (floor(written) - as.double(run$profile$date_origin)) / run$profile$seconds_per_unit
    vorn_data_step(vorn_set_cell(run$scratch, 1L, "Stamp", held))
  }))
  row <- x[x$check == "POSIXct column", ]
  expect_identical(row$result, "fail")
  expect_match(row$detail, "wrote POSIXct 2024-02-29 12:34:56.25", fixed = TRUE)
  expect_match(row$detail, "came back POSIXct 2024-02-29 12:34:56.00", fixed = TRUE)
  expect_match(row$detail, "seconds_per_unit", fixed = TRUE)
  expect_identical(results(x)[["user's datasets kept"]], "pass")
})

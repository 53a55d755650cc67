# vorn_discover_engine(): on the reference engine's dialects and on
# conventions a test picks (VORNREF_CONVENTIONS, read when the engine is
# loaded, so each runs in a fresh R process), the profile found must be the
# engine's conventions field by field, pass the self-check, write and read
# Date and POSIXct columns, and leave the user's data as they were.

# The fields a trial can find; the others (codes' meanings, kinds of
# multiple-response sets, dataset names, the output page, graphics, the
# code page) are not asked of the engine.
findable_fields <- c("date_types", "datetime_types", "number_format", "date_format",
                     "datetime_format", "date_origin", "seconds_per_unit", "name_bytes",
                     "names_ignore_case", "name_forbidden", "widest_string",
                     "measurement_levels", "missing_formats", "dimension_places",
                     "format_types")

picked_formats <- c(A = 44L, AHEX = 45L, COMMA = 46L, DOLLAR = 47L, F = 40L, N = 48L,
                    E = 49L, DATE = 41L, TIME = 43L, DATETIME = 42L)

# The engine's conventions as a profile, by the reference profile's words.
conventions_profile <- function(formats = vorn_reference_profile()$format_types, ...) {
  fields <- list(...)
  base <- unclass(vorn_reference_profile())
  base$format_types <- formats
  base$number_format <- formats[["F"]]
  base$date_types <- formats[["DATE"]]
  base$datetime_types <- formats[["DATETIME"]]
  base$date_format <- c(formats[["DATE"]], 10L)
  base$datetime_format <- c(formats[["DATETIME"]], 19L)
  base[names(fields)] <- fields
  base
}

discovery_cases <- list(
  list(what = "the standard dialect", env = character(), truth = function() {
    unclass(vorn_reference_profile())
  }),
  list(what = "the alternate dialect", env = c(VORNREF_DIALECT = "alternate"),
       truth = function() unclass(vorn_reference_profile("alternate"))),
  # Days from 1900, written 01-MAR-2024 with a clock in minutes; format,
  # missing-value and place numbers of their own; short names whose case
  # counts, narrow strings.
  list(what = "days from 1900, dates as 29-FEB-2024", env = c(VORNREF_CONVENTIONS = paste0(
    "origin=1900-01-01;unit=86400;dates=dmy-mon;clock=hm;formats=",
    paste(names(picked_formats), picked_formats, sep = ":", collapse = ","),
    ";names=2-20;case=keep;widest=300;missing=none:9,one:8,two:7,three:6,range:5,range_one:4;",
    "places=row:7,column:5,layer:3")),
    truth = function() conventions_profile(
      picked_formats, date_format = c(41L, 11L), datetime_format = c(42L, 17L),
      date_origin = as.POSIXct("1900-01-01", tz = "UTC"), seconds_per_unit = 86400,
      name_bytes = c(2L, 20L), names_ignore_case = FALSE, widest_string = 300L,
      missing_formats = c(none = 9L, one = 8L, two = 7L, three = 6L, range = 5L, range_one = 4L),
      dimension_places = c(row = 7L, column = 5L, layer = 3L))),
  # Seconds from 1960-06-15 12:00, written 02/29/2024 13:45:10; the places
  # row and column the other way round.
  list(what = "seconds from 1960-06-15 12:00, dates as 02/29/2024",
       env = c(VORNREF_CONVENTIONS = paste0(
         "origin=1960-06-15T12:00:00;dates=mdy;names=3-40;widest=1000;",
         "places=row:1,column:0,layer:2")),
       truth = function() conventions_profile(
         date_origin = as.POSIXct("1960-06-15 12:00:00", tz = "UTC"), name_bytes = c(3L, 40L),
         widest_string = 1000L, dimension_places = c(row = 1L, column = 0L, layer = 2L))),
  list(what = "seconds from 2001, dates as 29.02.2024", env = c(VORNREF_CONVENTIONS = paste0(
    "origin=2001-01-01;dates=dmy-dot;case=keep;names=1-100")),
    truth = function() conventions_profile(
      date_origin = as.POSIXct("2001-01-01", tz = "UTC"), names_ignore_case = FALSE,
      name_bytes = c(1L, 100L))))

# In a fresh process with the engine set up by `env`: the user's data
# before and after, the profile found, the seconds it took, the self-check
# with it, and Date and POSIXct columns written and read with it.
discover_fresh <- function(env) {
  run_fresh(function() {
    library(vorn)
    vorn_set_engine_profile(vorn_contract_profile())
    vorn_data_step({
      vorn_create_dataset_from("userdata", data.frame(xxx = c(1.5, NA, 3), yyy = c("a", "b", "c"),
                                                      stringsAsFactors = FALSE))
      vorn_create_dataset_from("useractive", data.frame(zzz = c(2, 4)), activate = TRUE)
    })
    user <- function() list(datasets = vorn_datasets(), active = vorn_read_cases(),
                            names = vorn_variable_names(), cases = vorn_case_count(),
                            other = vorn_dataset_variables("userdata"))
    before <- user()
    seconds <- system.time(found <- vorn_discover_engine("found"))[["elapsed"]]
    after <- user()
    check <- as.data.frame(vorn_check_engine(found, output = TRUE))
    vorn_set_engine_profile(found)
    dates <- data.frame(day = as.Date(c("2024-02-29", NA, "1969-07-20")),
                        stamp = as.POSIXct(c("2024-02-29 13:45:10", "1901-01-01 00:00:01", NA),
                                           tz = "UTC"))
    back <- if (!is.null(found$date_origin)) {
      vorn_data_step(vorn_create_dataset_from("roundtrip", dates, activate = TRUE))
      vorn_read_cases(variable_labels = FALSE)
    }
    list(before = before, after = after, found = unclass(found), record = attr(found, "record"),
         seconds = seconds, check = check, dates = dates, back = back)
  }, env = c(VORN_HOME = Sys.getenv("VORN_HOME"), env))
}

comparable <- function(field, value) {
  if (field == "format_types" && !is.null(value)) value <- value[order(names(value))]
  if (field == "date_origin" && !is.null(value)) value <- as.double(value)
  if (field %in% c("date_types", "datetime_types")) value <- sort(as.integer(value))
  value
}

test_that("the conventions found are the engine's, field by field, and work", {
  skip_if_no_engine()
  for (case in discovery_cases) {
    r <- discover_fresh(case$env)
    truth <- case$truth()
    info <- paste(case$what, paste(r$record$convention, r$record$value, r$record$how,
                                   collapse = "\n"), sep = "\n")
    for (field in findable_fields) {
      expect_identical(comparable(field, r$found[[field]]), comparable(field, truth[[field]]),
                       info = paste(case$what, field))
    }
    expect_true(all(r$record$found), info = info)
    expect_identical(r$after, r$before, info = case$what)
    # The codes' meanings are not found: that row alone is skipped.  With
    # days as the unit a POSIXct value comes back a rounding away, which the
    # self-check's exact comparison takes for a fault.
    exempt <- c("codes", if (truth$seconds_per_unit != 1) "POSIXct column")
    rows <- r$check[!r$check$check %in% exempt, ]
    expect_true(all(rows$result == "pass"),
                info = paste(case$what, paste(rows$check, rows$result, rows$detail,
                                              collapse = "\n")))
    expect_identical(r$back$day, r$dates$day, info = case$what)
    expect_equal(as.double(r$back$stamp), as.double(r$dates$stamp), tolerance = 1e-12,
                 info = case$what)
    expect_s3_class(r$back$stamp, "POSIXct")
  }
})

test_that("dates written in a style the package does not read leave the origin unset", {
  skip_if_no_engine()
  r <- discover_fresh(c(VORNREF_CONVENTIONS = "dates=day-of-year;names=1-30"))
  expect_null(r$found$date_origin)
  expect_identical(r$found$date_types, integer())
  expect_identical(r$found$datetime_types, integer())
  unread <- r$record[r$record$convention == "date_types", ]
  expect_true(nrow(unread) >= 2L)
  expect_false(any(unread$found))
  expect_match(unread$how, "2024:|1970:", all = FALSE)
  origin <- r$record[r$record$convention == "date_origin", ]
  expect_false(origin$found)
  expect_match(origin$how, "style the package reads")
  # What does not need a date is found all the same.
  expect_identical(r$found$name_bytes, c(1L, 30L))
  expect_identical(r$found$format_types[order(names(r$found$format_types))],
                   comparable("format_types", vorn_reference_profile()$format_types))
  expect_identical(r$after, r$before)
  expect_false("fail" %in% r$check$result)
})

test_that("the record prints, one line a convention with how it was found", {
  local_engine()
  found <- vorn_discover_engine("shown")
  expect_s3_class(found, "vorn_engine_profile")
  record <- attr(found, "record")
  expect_named(record, c("convention", "value", "how", "found"))
  printed <- capture.output(print(found))
  expect_match(printed[1], "<engine profile> shown", fixed = TRUE)
  expect_true(any(grepl("found by trial", printed)))
  for (i in seq_len(nrow(record))) {
    expect_true(any(grepl(record$how[i], printed, fixed = TRUE)), info = record$how[i])
  }
  # Codes are recorded with what was asked, without a meaning.
  expect_null(found$codes)
  expect_true(all(grepl("^answered when", record$how[record$convention == "code" &
                                                       record$found])))
})

test_that("a bad name is refused before the engine is called", {
  local_engine()
  for (bad in list(NA_character_, "", 1, c("a", "b"), NULL)) {
    journal_clear()
    err <- expect_error(vorn_discover_engine(bad), class = "vorn_invalid_argument")
    expect_match(conditionMessage(err), "`name`", fixed = TRUE)
    expect_identical(journal(), character())
  }
})

test_that("an engine that refuses a step: a discovery error, nothing of the user's changed", {
  local_engine()
  vorn_data_step(vorn_create_dataset_from("mine", data.frame(a = 1:3), activate = TRUE))
  on.exit(engine("reset"), add = TRUE)
  before <- list(vorn_datasets(), vorn_read_cases())
  for (fault in c("StartDataStep", "CreateDataset", "EndDataStep", "SetActive",
                  "GetVornDatasets")) {
    engine(sprintf("fail %s 9000 1", fault))
    err <- expect_error(vorn_discover_engine(), class = "vorn_discovery_error")
    engine("fail clear")
    expect_s3_class(err, "vorn_error")
    expect_match(conditionMessage(err), "could not .*nothing was discovered", info = fault)
    expect_identical(list(vorn_datasets(), vorn_read_cases()), before, info = fault)
    expect_identical(vorn_datasets(), c("mine"), info = fault)
  }
  # A data step of the user's open: the discovery cannot start its own.
  vorn_start_data_step()
  expect_error(vorn_discover_engine(), "call vorn_discover_engine() outside vorn_data_step()",
               fixed = TRUE, class = "vorn_discovery_error")
  vorn_end_data_step()
  expect_identical(list(vorn_datasets(), vorn_read_cases()), before)
  expect_engine_released()
})

test_that("an active dataset it could not make active again: refused; none active: found", {
  local_engine()
  on.exit(engine("reset"), add = TRUE)
  found <- vorn_discover_engine()
  expect_identical(found$name_bytes, c(1L, 64L))
  expect_identical(vorn_datasets(), character())
  vorn_data_step({
    vorn_create_dataset_from("twin1", data.frame(x = 1))
    vorn_create_dataset_from("twin2", data.frame(x = 2))
  })
  vorn_set_active("twin2")
  err <- expect_error(vorn_discover_engine(), class = "vorn_discovery_error")
  expect_match(conditionMessage(err), "one of \"twin1\", \"twin2\"")
  expect_identical(vorn_datasets(), c("twin1", "twin2"))
  expect_identical(vorn_read_cases(), data.frame(x = 2))
  expect_engine_released()
})

test_that("an interrupt leaves nothing of the discovery behind", {
  local_engine()
  vorn_data_step(vorn_create_dataset_from("mine", data.frame(a = 1:3), activate = TRUE))
  on.exit(engine("reset"), add = TRUE)
  before <- list(vorn_datasets(), vorn_read_cases())
  # An interrupt at each stage: in the data step, with the procedure open,
  # with the XPath snapshot made.
  for (at in c("try_names", "try_output", "category_text")) {
    suppressMessages(trace(at, where = asNamespace("vorn"), print = FALSE, tracer = quote(
      signalCondition(structure(class = c("interrupt", "condition"), list())))))
    got <- tryCatch(vorn_discover_engine(), interrupt = function(i) "interrupted")
    suppressMessages(untrace(at, where = asNamespace("vorn")))
    expect_identical(got, "interrupted", info = at)
    expect_identical(list(vorn_datasets(), vorn_read_cases()), before, info = at)
    expect_engine_released()
  }
})

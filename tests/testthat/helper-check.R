# Wrong profiles for the engine check: an engine's true profile with one
# convention made wrong, each with the row that must fail and the profile
# field its detail must name (or, for a limit narrower than the engine's,
# the row that must pass with a note).  Self-contained, so that a fresh R
# process (another dialect, conventions a test picks) runs them too.

wrong_profiles <- function(true) {
  with <- function(...) do.call(vorn::vorn_engine_profile, utils::modifyList(unclass(true), list(...)))
  swap <- function(x, a, b) {
    x[c(a, b)] <- x[c(b, a)]
    x
  }
  time <- true$format_types[["TIME"]]
  other_origin <- if (format(true$date_origin, "%Y") == "1970") "1582-10-14" else "1970-01-01"
  list(
    "a TIME format taken for a date" = list(
      profile = with(date_types = "TIME", date_format = c(time, true$date_format[2L])),
      check = "date formats shown", field = "date_types"),
    "the date origin 1970 or 1582 for another" = list(
      profile = with(date_origin = as.POSIXct(other_origin, tz = "UTC")),
      check = "date origin", field = "date_origin"),
    "twice the seconds per unit" = list(
      profile = with(seconds_per_unit = 2 * true$seconds_per_unit),
      check = "date origin", field = "seconds_per_unit"),
    "a day for a second, or a second for a day" = list(
      profile = with(seconds_per_unit = if (true$seconds_per_unit >= 86400) 1 else 86400),
      check = "date origin", field = "seconds_per_unit"),
    "F and N swapped in the format types" = list(
      profile = with(format_types = swap(true$format_types, "F", "N")),
      check = "dictionary", field = "format_types"),
    "DATE and DATETIME swapped in the format types" = list(
      profile = with(format_types = swap(true$format_types, "DATE", "DATETIME")),
      check = "dictionary", field = "format_types"),
    "DATE and DATETIME swapped" = list(
      profile = with(date_types = "DATETIME", datetime_types = "DATE",
                     date_format = paste0("DATETIME", true$datetime_format[2L]),
                     datetime_format = paste0("DATE", true$date_format[2L])),
      check = "date formats shown", field = "datetime_types"),
    "another code for no missing values" = list(
      profile = with(missing_formats = swap(true$missing_formats, "none", "one")),
      check = "no missing values", field = "missing_formats"),
    "the codes of two and three values swapped" = list(
      profile = with(missing_formats = swap(true$missing_formats, "two", "three")),
      check = "missing values", field = "missing_formats"),
    "the codes of a range and of a range with a value swapped" = list(
      profile = with(missing_formats = swap(true$missing_formats, "range", "range_one")),
      check = "missing values", field = "missing_formats"),
    "the row and column places swapped" = list(
      profile = with(dimension_places = swap(true$dimension_places, "row", "column")),
      check = "dimension places", field = "dimension_places"),
    "the case rule turned" = list(
      profile = with(names_ignore_case = !true$names_ignore_case),
      check = "case rule", field = "names_ignore_case"),
    "a longest name longer than the engine's" = list(
      profile = with(name_bytes = true$name_bytes + c(0L, 9L)),
      check = "names", field = "name_bytes"),
    "a widest string wider than the engine's" = list(
      profile = with(widest_string = true$widest_string + 9L),
      check = "widest string", field = "widest_string"),
    "a longest name shorter than the engine's" = list(
      profile = with(name_bytes = true$name_bytes - c(0L, 9L)),
      note = "names", field = "name_bytes"),
    "a widest string narrower than the engine's" = list(
      profile = with(widest_string = true$widest_string - 9L),
      note = "widest string", field = "widest_string"))
}

# The check of `true` and of each wrong profile, with output, on a user's
# dataset made active first; plain data frames, and the user's data after.
check_profiles <- function(true, wrong_profiles) {
  library(vorn)
  vorn_set_engine_profile(true)
  data <- data.frame(id = c(1, 2), when = as.Date(c("2020-01-01", "2021-06-30")))
  vorn_data_step(vorn_create_dataset_from("mine", data, activate = TRUE))
  run <- function(p) as.data.frame(vorn_check_engine(p, output = TRUE))
  list(true = run(true), wrong = lapply(wrong_profiles(true), function(w) run(w$profile)),
       written = data, read = vorn_read_cases(), datasets = vorn_datasets())
}

# Every wrong profile fails its row naming its field (or passes with a
# note), the true one passes, and the user's data are as written.
expect_profiles_judged <- function(r, true, what) {
  t <- r$true
  testthat::expect_false(any(t$result == "fail"),
                         info = paste(what, paste(t$check, t$detail, collapse = "\n")))
  testthat::expect_true(all(t$result[t$check %in% c("date origin", "date formats shown",
                                                    "dimension places", "case rule",
                                                    "no missing values")] == "pass"),
                        info = paste(what, paste(t$check, t$result, t$detail, collapse = "\n")))
  cases <- wrong_profiles(true)
  for (name in names(cases)) {
    case <- cases[[name]]
    x <- r$wrong[[name]]
    info <- paste(what, name, paste(x$check, x$result, x$detail, collapse = "\n"), sep = "\n")
    if (!is.null(case$check)) {
      row <- x[x$check == case$check, ]
      testthat::expect_identical(row$result, "fail", info = info)
      testthat::expect_match(row$detail, case$field, fixed = TRUE, info = info)
    } else {
      testthat::expect_false(any(x$result == "fail"), info = info)
      row <- x[x$check == case$note, ]
      testthat::expect_identical(row$result, "pass", info = info)
      testthat::expect_match(row$detail, sprintf("Note: .*%s.* is narrower", case$field),
                             info = info)
    }
    kept <- x$result[x$check %in% c("active dataset kept", "user's datasets kept")]
    testthat::expect_identical(kept, c("pass", "pass"), info = info)
  }
  testthat::expect_identical(r$datasets, "mine")
  testthat::expect_equal(r$read, r$written, ignore_attr = TRUE)
}

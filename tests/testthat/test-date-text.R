# The reader of the texts in which an engine shows dates, date-times and
# times: each common style, with or without a time of day, and texts it
# must not read (never a guess).

test_that("dates, date-times and times are read in the common styles", {
  utc <- function(x) as.POSIXct(x, tz = "UTC")
  cases <- list(
    list("2024-02-29", "date", "iso", utc("2024-02-29"), 86400),
    list("29-FEB-2024", "date", "day_month_name", utc("2024-02-29"), 86400),
    list("29-Feb-2024", "date", "day_month_name", utc("2024-02-29"), 86400),
    list("02/29/2024", "date", "month_day_year", utc("2024-02-29"), 86400),
    list("29.02.2024", "date", "day_month_year", utc("2024-02-29"), 86400),
    list("2024/02/29", "date", "year_month_day", utc("2024-02-29"), 86400),
    list("1969-07-20", "date", "iso", utc("1969-07-20"), 86400),
    list("1582-10-14 00:00:01", "datetime", "iso", utc("1582-10-14 00:00:01"), 1),
    list("2024-02-29 12:34:56", "datetime", "iso", utc("2024-02-29 12:34:56"), 1),
    list("2024-02-29T12:34", "datetime", "iso", utc("2024-02-29 12:34"), 60),
    list("29-FEB-2024 12:34", "datetime", "day_month_name", utc("2024-02-29 12:34"), 60),
    list("02/29/2024 23:59:59.25", "datetime", "month_day_year",
         utc("2024-02-29 23:59:59") + 0.25, 0.01),
    list("29.02.2024 00:00:00", "datetime", "day_month_year", utc("2024-02-29"), 1),
    # Years past 9999, as an engine shows a value counted in the wrong unit.
    # (400 years are 146097 days.)
    list("13-MAR-10802000", "date", "day_month_name", utc("2000-03-13") + 27000 * 146097 * 86400,
         86400),
    list("10000-01-01 00:00", "datetime", "iso", utc("2000-01-01") + 20 * 146097 * 86400, 60))
  for (case in cases) {
    r <- read_date_text(case[[1]])
    expect_identical(r$kind, case[[2]], info = case[[1]])
    expect_identical(r$style, case[[3]], info = case[[1]])
    expect_equal(r$time, case[[4]], info = case[[1]])
    expect_equal(r$precision, case[[5]], info = case[[1]])
  }
})

test_that("a time alone is a duration, its hours past 24 if need be", {
  cases <- list(list("12:34:56", 45296, 1), list("474768:00:00", 474768 * 3600, 1),
                list("00:01", 60, 60), list("1 01:00:00", 90000, 1), list("-00:00:30", -30, 1))
  for (case in cases) {
    r <- read_date_text(case[[1]])
    expect_identical(r$kind, "time", info = case[[1]])
    expect_equal(r$seconds, case[[2]], info = case[[1]])
    expect_equal(r$precision, case[[3]], info = case[[1]])
    expect_true(is.na(r$time), info = case[[1]])
  }
})

test_that("what is not a day of the calendar, or would be a guess, is not read", {
  for (text in c("2023-02-29", "31.04.2024", "13/01/2024", "29-FEM-2024", "29-FEB-24",
                 "2024:060", "2024-02-29 24:00", "2024-02-29 12:61", "12:60", "", "NA",
                 "2024-02-29x", "Thursday", "29.02.10100")) {
    r <- read_date_text(text)
    expect_identical(r$kind, NA_character_, info = text)
    expect_true(is.na(r$time), info = text)
  }
  expect_identical(read_date_text(NA_character_)$kind, NA_character_)
  expect_identical(read_date_text(c("2024-02-29", "2024-03-01"))$kind, NA_character_)
})

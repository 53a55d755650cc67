# Dates between R and the engine in both of its dialects: what the engine
# holds as a date reads as that day, and what R writes is the day the
# engine shows.  `make zones` runs this file and the profile tests again
# under time zones other than UTC.

# The engine's own format number for `letters` (DATE, DATETIME) in the
# dialect it speaks, from its own table (lines LETTERS STANDARD ALTERNATE).
engine_format_code <- function(letters) {
  lines <- strsplit(vorn:::reference_control("formats"), "\n", fixed = TRUE)[[1]]
  row <- strsplit(lines[startsWith(lines, paste0(letters, " "))], " +")[[1]]
  alternate <- identical(vorn:::reference_control("dialect"), "alternate")
  as.integer(row[if (alternate) 3L else 2L])
}

# The texts the engine shows for `values` of variable `index` (0-based) of
# the active dataset: a category of each in a pivot table, read by XPath.
engine_shows <- function(index, values) {
  tk <- list("Dates", "Dates", "Table", 0L)
  dk <- list(sprintf("Shown %d", index), 0L, 1L, 0L, 0L)
  call <- function(name, ...) .C(name, ..., err = 0L, PACKAGE = "RInvokeVorn")$err
  vorn_start_procedure("Dates")
  stopifnot(do.call(call, c("ext_StartPivotTable", tk)) == 0L,
            do.call(call, c("ext_AddDimension", tk, dk)) == 0L)
  for (v in values) {
    stopifnot(do.call(call, c("ext_AddVarValueDoubleCategory", tk, dk, index, v)) == 0L)
  }
  vorn_end_procedure()
  vorn_xpath_snapshot("dates")
  on.exit(vorn_xpath_remove("dates"))
  vorn_xpath("dates", sprintf("//dimension[@name='%s']/category", dk[[1]]))
}

# Both run in the fresh processes of the tests below.
environment(engine_format_code) <- environment(engine_shows) <- globalenv()

test_that("a value the engine holds as a date reads as that day, in both dialects", {
  # The engine's own numbers: seconds from 1970-01-01 (standard) or from
  # 1582-10-14 (alternate), written here as the engine holds them.
  numbers <- list(
    standard = list(day = c(1709164800, -12219292800, 4107542400, -2147558400),
                    time = 1709210096),
    alternate = list(day = c(13928544000, 86400, 16326921600, 10071820800),
                     time = 13928589296))
  days <- as.Date(c("2024-02-29", "1582-10-15", "2100-03-01", "1901-12-13"))
  time <- as.POSIXct("2024-02-29 12:34:56", tz = "UTC")
  for (dialect in names(numbers)) {
    got <- run_in_dialect(dialect, function(dialect, numbers, engine_format_code) {
      library(vorn)
      engine <- vorn:::reference_control
      vorn_set_engine_profile(vorn_reference_profile(dialect))
      engine("fixture dataset ds")
      engine("fixture variable ds day 0")
      engine("fixture variable ds time 0")
      engine(sprintf("dict format ds day %d 11 0", engine_format_code("DATE")))
      engine(sprintf("dict format ds time %d 20 0", engine_format_code("DATETIME")))
      for (v in numbers$day) engine(sprintf("fixture case ds %.0f %.0f", v, numbers$time))
      vorn_read_cases()
    }, args = list(dialect = dialect, numbers = numbers[[dialect]],
                   engine_format_code = engine_format_code))
    expect_identical(got$day, days, info = dialect)
    expect_identical(got$time, rep(time, length(days)), info = dialect)
  }
})

test_that("the dates R writes, as doubles or integers, near 1970 or far from it, are the days the engine shows", {
  days <- as.Date(c("2024-02-29", "1582-10-15", "2100-03-01", "1901-12-13", "2262-04-11", NA))
  # Integer storage: a Date far past 2038 and before 1901, and the
  # POSIXct integers can hold at both ends (1901-12-13 and 2038-01-19).
  data <- data.frame(
    day = days,
    day_int = structure(c(-100000L, 30000L, 0L, -1L, 200000L, NA), class = "Date"),
    time = as.POSIXct(c("2024-02-29 12:34:56", "1582-10-15 00:00:01", "2100-03-01 23:59:59",
                        "1901-12-13 20:45:52", "1969-12-31 23:59:59", NA), tz = "UTC"),
    time_int = .POSIXct(c(-2147483000L, 2147483000L, 0L, -1L, 86399L, NA), tz = "UTC"))
  expect_identical(typeof(unclass(data$day_int)), "integer")
  expect_identical(typeof(unclass(data$time_int)), "integer")
  shown <- function(x) {
    if (inherits(x, "Date")) format(x) else format(x, "%Y-%m-%d %H:%M:%S", tz = "UTC")
  }
  for (dialect in c("standard", "alternate")) {
    got <- run_in_dialect(dialect, function(dialect, data, engine_shows) {
      library(vorn)
      vorn_set_engine_profile(vorn_reference_profile(dialect))
      vorn_data_step({
        vorn_create_dataset_from("dates", data, activate = TRUE)
        vorn_write_cases("dates", data, before = TRUE)
      })
      raw <- vorn_read_cases(dates = FALSE)
      list(read = vorn_read_cases(),
           shown = lapply(seq_along(raw), function(j) {
             first <- raw[[j]][seq_len(nrow(data))]  # the engine shows a category once
             engine_shows(j - 1L, first[!is.na(first)])
           }))
    }, args = list(dialect = dialect, data = data, engine_shows = engine_shows))
    # R's types come back, in double storage; the rows twice.
    for (column in names(data)) {
      x <- data[[column]]
      expected <- rep(structure(as.double(unclass(x)), class = class(x),
                                tzone = attr(x, "tzone")), 2L)
      expect_identical(got$read[[column]], expected, info = paste(dialect, column))
      expect_identical(got$shown[[match(column, names(data))]], shown(x[!is.na(x)]),
                       info = paste(dialect, column))
    }
  }
})

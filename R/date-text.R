# How an engine writes a date, a date-time or a time in its output, read
# back: the one reader of such texts (the engine check and the discovery of
# an engine's conventions both use it).
#
# A text is a date in one of the styles of `date_text_styles`, optionally
# followed by a time of day (a blank or "T", then HH:MM or HH:MM:SS with
# fractions), or a time alone (a duration: hours may pass 24).  Two-digit
# years are not read: their century would be a guess.  A year may have more
# than four digits: an engine given a date value far from its dates (one
# counted in the wrong unit) shows such a year, and the check must read it
# to tell that the value is wrong.

# The date styles: a pattern of the date part and the order of its fields
# (y year, m month number, b month name, d day), with an example.
date_text_styles <- list(
  iso = list(pattern = "([0-9]{4,})-([0-9]{1,2})-([0-9]{1,2})", order = "ymd",
             example = "2024-02-29"),
  day_month_name = list(pattern = "([0-9]{1,2})[- ]([A-Za-z]{3,9})[- ]([0-9]{4,})",
                        order = "dby", example = "29-FEB-2024"),
  month_day_year = list(pattern = "([0-9]{1,2})/([0-9]{1,2})/([0-9]{4,})", order = "mdy",
                        example = "02/29/2024"),
  day_month_year = list(pattern = "([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4,})", order = "dmy",
                        example = "29.02.2024"),
  year_month_day = list(pattern = "([0-9]{4,})/([0-9]{1,2})/([0-9]{1,2})", order = "ymd",
                        example = "2024/02/29"))

time_text_pattern <- "([0-9]{1,2}):([0-9]{2})(:([0-9]{2}([.,][0-9]*)?))?"

month_names <- c("JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT",
                 "NOV", "DEC")

# What one text says: a list with `kind` ("date", "datetime", "time" or
# NA when it cannot be read), `style` (the date style's name, NA for a
# time), `time` (the instant as a POSIXct in UTC for a date or date-time,
# else NA), `seconds` (the time of day, or the duration of a time;
# NA for a date alone) and `precision` (the seconds of the text's last
# place: 86400 for a date alone, 60 for a clock of hours and minutes, 1
# for one with seconds, less with fractions).  A text that more than one
# style reads as different dates is not read.
read_date_text <- function(text) {
  unread <- list(kind = NA_character_, style = NA_character_,
                 time = .POSIXct(NA_real_, tz = "UTC"), seconds = NA_real_,
                 precision = NA_real_)
  if (!is.character(text) || length(text) != 1L || is.na(text)) return(unread)
  text <- trimws(text)
  duration <- read_duration(text)
  if (!is.na(duration)) return(list(kind = "time", style = NA_character_,
                                    time = .POSIXct(NA_real_, tz = "UTC"),
                                    seconds = as.vector(duration),
                                    precision = attr(duration, "precision")))
  readings <- list()
  for (style in names(date_text_styles)) {
    s <- date_text_styles[[style]]
    m <- regmatches(text, regexec(sprintf("^%s(([ T])%s)?$", s$pattern, time_text_pattern),
                                  text))[[1L]]
    if (!length(m)) next
    day <- date_of_fields(m[2:4], s$order)
    # The fields of the time of day follow the three of the date.
    if (is.na(day)) next
    clock <- if (nzchar(m[5L])) clock_seconds(m[7L], m[8L], m[10L]) else NA_real_
    if (nzchar(m[5L]) && is.na(clock)) next
    readings[[style]] <- list(kind = if (is.na(clock)) "date" else "datetime", style = style,
                              time = .POSIXct(as.double(day) * 86400 +
                                                if (is.na(clock)) 0 else clock, tz = "UTC"),
                              seconds = clock,
                              precision = if (is.na(clock)) 86400 else clock_precision(m[10L]))
  }
  if (!length(readings)) return(unread)
  instants <- unique(vapply(readings, function(r) as.double(r$time), 0))
  if (length(instants) > 1L) return(unread)
  readings[[1L]]
}

# A date from its three fields in the order given, as a Date, or NA when
# they are not a day of the (proleptic Gregorian) calendar.  The day count
# is computed here, since as.Date() reads no year past 9999.
date_of_fields <- function(fields, order) {
  parts <- strsplit(order, "")[[1L]]
  year <- as.double(fields[parts == "y"])
  day <- as.integer(fields[parts == "d"])
  month <- if ("b" %in% parts) {
    match(toupper(substr(fields[parts == "b"], 1L, 3L)), month_names)
  } else {
    as.integer(fields[parts == "m"])
  }
  if (is.na(year) || is.na(month) || month < 1L || month > 12L || day < 1L ||
      day > days_in_month(year, month)) {
    return(as.Date(NA))
  }
  structure(days_from_civil(year, month, day), class = "Date")
}

days_in_month <- function(year, month) {
  leap <- (year %% 4 == 0 & year %% 100 != 0) | year %% 400 == 0
  c(31, if (leap) 29 else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)[month]
}

# Days from 1970-01-01 to a day of the proleptic Gregorian calendar, in
# eras of 400 years (146097 days) counted from a year starting in March.
days_from_civil <- function(year, month, day) {
  y <- year - (month <= 2)
  era <- floor(y / 400)
  of_era <- y - era * 400
  of_year <- (153 * ((month + 9) %% 12) + 2) %/% 5 + day - 1
  era * 146097 + of_era * 365 + of_era %/% 4 - of_era %/% 100 + of_year - 719468
}

# Seconds from hours, minutes and (optional) seconds with fractions; NA
# where they are out of range for a time of day.
clock_seconds <- function(hours, minutes, seconds) {
  h <- as.integer(hours)
  m <- as.integer(minutes)
  s <- if (nzchar(seconds)) as.double(sub(",", ".", seconds, fixed = TRUE)) else 0
  if (h > 23L || m > 59L || s >= 61) return(NA_real_)
  h * 3600 + m * 60 + s
}

# A time alone, a duration whose hours may pass 24 (optionally after a
# count of days and a blank): its seconds, or NA.
read_duration <- function(text) {
  m <- regmatches(text, regexec(
    "^(-?)(([0-9]+) )?([0-9]+):([0-9]{2})(:([0-9]{2}([.,][0-9]*)?))?$", text))[[1L]]
  if (!length(m)) return(NA_real_)
  days <- if (nzchar(m[4L])) as.double(m[4L]) else 0
  minutes <- as.double(m[6L])
  seconds <- if (nzchar(m[8L])) as.double(sub(",", ".", m[8L], fixed = TRUE)) else 0
  if (minutes > 59 || seconds >= 60) return(NA_real_)
  total <- days * 86400 + as.double(m[5L]) * 3600 + minutes * 60 + seconds
  structure(if (nzchar(m[2L])) -total else total, precision = clock_precision(m[8L]))
}

# The seconds of the last place of a clock whose seconds (with their
# fractions) are `seconds`, "" where it stops at the minutes.
clock_precision <- function(seconds) {
  if (!nzchar(seconds)) return(60)
  fraction <- sub("^[0-9]+[.,]?", "", seconds)
  10^-nchar(fraction)
}

# The dates the engine shows (engine-check-shown.R), judged: whether each
# of the profile's date and date-time types shows as a date and as a
# date-time, and whether the dates shown are those written (the date
# origin and the seconds per unit).

check_dates_shown <- function(run, items, held) {
  if (!length(items)) return()
  shown <- attempt(run, "date formats shown", lapply(items, function(item) {
    lapply(seq_along(item$cases), function(k) shown_reading(run, shown_title(run, item, k)))
  }), "reading the dates shown by XPath")
  if (is.null(shown)) return(skip(run, "date origin", "needs the dates shown, which were not read"))
  judge_date_kinds(run, items, shown)
  judge_date_origin(run, items, shown)
}

# What a kind of shown text is called in a row.
kind_words <- c(date = "a date", datetime = "a date and a time of day",
                time = "a time alone (a duration)")

judge_date_kinds <- function(run, items, shown) {
  formats <- run$profile$format_types
  problems <- character()
  unread <- character()
  for (name in names(items)) {
    item <- items[[name]]
    type <- format_label(item$type, formats)
    for (s in shown[[name]]) {
      if (is.null(s$reading)) {
        unread <- c(unread, sprintf("type %s shows %s", type,
                                    paste0("\"", s$texts, "\"", collapse = " ")))
        next
      }
      kind <- s$reading$kind
      if (identical(kind, item$kind)) next
      fields <- c(item$field, if (item$written) sub("types$", "format", item$field))
      problems <- c(problems, sprintf(
        "type %s of the profile's %s shows \"%s\", %s, so it is %s", type,
        paste(fields, collapse = " and "), s$texts[1L], kind_words[[kind]], c(
          date = "a date format (for date_types)",
          datetime = "a date-time format (for datetime_types)",
          time = "a time format, neither a date nor a date-time format")[[kind]]))
      break
    }
  }
  if (length(problems)) {
    return(fail(run, "date formats shown", paste(unique(problems), collapse = "; ")))
  }
  if (length(unread)) {
    return(skip(run, "date formats shown", sprintf(paste(
      "the engine writes dates in a way the check cannot read (%s), so the date types",
      "and the origin stay unchecked"), paste(unread, collapse = "; "))))
  }
  pass(run, "date formats shown", sprintf(
    "%d format types shown as their kinds: %s", length(items), paste(vapply(items, function(i) {
      sprintf("%s %s", format_label(i$type, formats), if (i$kind == "date") "a date" else
        "a date-time")
    }, ""), collapse = ", ")))
}

# The written dates against those shown.  Two values shown the same span
# apart as written tell an origin that is off; another span, a unit that is.
judge_date_origin <- function(run, items, shown) {
  profile <- run$profile
  usable <- Filter(function(name) {
    all(vapply(shown[[name]], function(s) !is.null(s$reading) &&
                 s$reading$kind %in% c("date", "datetime"), TRUE))
  }, names(items))
  if (!length(usable)) {
    return(skip(run, "date origin", paste(
      "no date or date-time format of the profile is shown as a date the check can read",
      "(see the row of the date formats shown)")))
  }
  name <- usable[1L]
  item <- items[[name]]
  written <- as.double(as.POSIXct(item$values, tz = "UTC"))
  got <- vapply(shown[[name]], function(s) as.double(s$reading$time), 0)
  # Compared to the last place the engine shows (a day, a minute, a second).
  step <- max(1, vapply(shown[[name]], function(s) s$reading$precision, 0))
  if (item$kind == "date") step <- 86400
  by_day <- step >= 86400
  off <- floor(got / step) - floor(written / step)
  shown_as <- vapply(shown[[name]], function(s) s$texts[1L], "")
  as_written <- format(item$values, if (by_day) "%Y-%m-%d" else "%Y-%m-%d %H:%M:%S")
  if (all(off == 0)) {
    return(pass(run, "date origin", sprintf(paste(
      "the engine shows %s as written (%s): the profile's date_origin and seconds_per_unit",
      "are the engine's"), paste(as_written, collapse = " and "),
      paste0("\"", shown_as, "\"", collapse = ", "))))
  }
  span_written <- written[1L] - written[2L]
  span_shown <- got[1L] - got[2L]
  what <- sprintf("the engine shows %s, written as %s", paste0("\"", shown_as, "\"", collapse = " and "),
                  paste(as_written, collapse = " and "))
  if (abs(span_shown - span_written) <= step) {
    origin <- .POSIXct(as.double(profile$date_origin) + (got[1L] - written[1L]), tz = "UTC")
    return(fail(run, "date origin", sprintf(paste(
      "%s: %s off, the same span apart, so the profile's date_origin (%s) is not the",
      "engine's day 0 (which is about %s)"), what, shown_span(got[1L] - written[1L]),
      format(profile$date_origin, "%Y-%m-%d %H:%M:%S"),
      format(origin, if (by_day) "%Y-%m-%d" else "%Y-%m-%d %H:%M:%S"))))
  }
  fail(run, "date origin", sprintf(paste(
    "%s: dates %s days apart were shown %s days apart, so the engine does not count its",
    "date values in the profile's seconds_per_unit (%s)"), what, format(span_written / 86400),
    format(span_shown / 86400), format(profile$seconds_per_unit)))
}

# A span of seconds in days where it is a day or more.
shown_span <- function(seconds) {
  seconds <- abs(seconds)
  if (seconds >= 86400) sprintf("%s days", format(round(seconds / 86400, 2)))
  else sprintf("%s seconds", format(seconds))
}

# ---------------------------------------------------------------------------
# POSIXct at the resolution the engine keeps: a double of the engine's
# units from the profile's origin, and R's double of seconds from 1970.

# The step within which two instants are the same as the engine keeps
# them: a few steps of each double.
kept_resolution <- function(x, profile) {
  x <- as.double(x)
  held <- abs((x - as.double(profile$date_origin)) / profile$seconds_per_unit)
  step <- function(v) ifelse(v > 0, 2^(floor(log2(v)) - 52), 2^-1074)
  4 * (step(held) * profile$seconds_per_unit + step(abs(x)))
}

same_instants <- function(got, written, profile) {
  if (!inherits(got, "POSIXct") || length(got) != length(written)) return(FALSE)
  a <- as.double(got)
  b <- as.double(written)
  if (!identical(is.na(a), is.na(b))) return(FALSE)
  k <- !is.na(b)
  identical(attr(got, "tzone"), attr(written, "tzone")) &&
    all(abs(a[k] - b[k]) <= kept_resolution(b[k], profile))
}

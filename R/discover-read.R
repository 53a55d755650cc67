# What vorn_discover_engine() reads from the engine's output: the places
# of a pivot table's dimensions, and the values of the numeric formats as
# the engine shows them, from which come the date, date-time and time
# formats, the date origin and the seconds per unit.

# The words by which an engine's output may name a dimension's place.
place_words <- c(row = "^rows?($|[^a-z])|^row", column = "^col", layer = "^layer")

# The pivot table: a dimension for each place the engine takes, and one per
# numeric format and value, each with one category, the variable's value.
try_output <- function(d) {
  numeric <- Filter(function(f) f$kind == "numeric", d$formats)
  title <- sprintf("vorn discovery %s", d$scratch)
  tk <- list("vorn discovery", title, "Table", 0L)
  dimension <- function(name, place, position) list(name, as.integer(place), as.integer(position), 0L, 0L)
  call <- function(entry, ...) do.call(native_code, c(list(entry), tk, ..., list(NAOK = TRUE)))
  built <- tryCatch({
    tell_session_temp_folder()
    native_c(ext_StartProcedure, "vorn discovery")
    d$procedure_open <- TRUE
    check_code(call(ext_StartPivotTable))
    places <- integer()
    for (p in discovery_places) {
      code <- call(ext_AddDimension, dimension(sprintf("vornplace%d", p + 100L), p, 1L))
      if (code == 0L) places <- c(places, p)
      else if (is.null(d$place_code)) d$place_code <- list(code = code, place = p)
    }
    d$places <- places
    shown <- list()
    if (length(places)) {
      k <- 0L
      for (f in numeric) {
        for (v in discovery_values) {
          k <- k + 1L
          dk <- dimension(sprintf("vornvalue%d", k), places[1L], k + 1L)
          if (call(ext_AddDimension, dk) != 0L) next
          if (call(ext_AddVarValueDoubleCategory, dk, list(f$index, v)) != 0L) next
          shown[[length(shown) + 1L]] <- list(type = f$type, value = v, dimension = dk[[1L]])
        }
      }
    }
    d$procedure_open <- FALSE
    native_c(ext_EndProcedure)
    handle <- free_dataset_name(vorn_xpath_handles())
    vorn_xpath_snapshot(handle)
    d$handle <- handle
    d$shown <- shown
    TRUE
  }, error = function(e) e)
  if (inherits(built, "condition")) {
    d$output_problem <- conditionMessage(built)
    return(note(d, "dimension_places", "not known", c(
      "the engine did not build the discovery's pivot table:", conditionMessage(built)), FALSE))
  }
  read_places(d)
  for (i in seq_along(d$shown)) d$shown[[i]]$text <- category_text(d$handle, d$shown[[i]]$dimension)
  quietly_remove_handle(d)
}

quietly_remove_handle <- function(d) {
  if (!is.null(d$handle)) tryCatch(vorn_xpath_remove(d$handle), error = function(e) NULL)
  d$handle <- NULL
}

xpath_or_empty <- function(handle, expression) {
  tryCatch(vorn_xpath(handle, expression), error = function(e) character())
}

# The text of the one category of a dimension: the text of the element that
# names the dimension (by an attribute, or as its own text), the name left out.
category_text <- function(handle, dimension) {
  text <- xpath_or_empty(handle, sprintf("string(//*[@*='%s'])", dimension))
  if (!length(text) || !nzchar(trimws(text[1L]))) {
    text <- xpath_or_empty(handle, sprintf("string(//*[text()='%s']/..)", dimension))
    if (length(text)) text <- sub(dimension, "", text[1L], fixed = TRUE)
  }
  if (!length(text)) return(NA_character_)
  trimws(text[1L])
}

read_places <- function(d) {
  if (!is.null(d$place_code)) {
    answered(d, d$place_code$code, sprintf("asked for a dimension in place %d",
                                           d$place_code$place))
  }
  if (!length(d$places)) {
    return(note(d, "dimension_places", "not known", sprintf(
      "the engine took no dimension place of %d to %d", min(discovery_places),
      max(discovery_places)), FALSE))
  }
  told <- character()
  for (p in d$places) {
    name <- sprintf("vornplace%d", p + 100L)
    words <- tolower(c(xpath_or_empty(d$handle, sprintf("//*[@*='%s']/@*", name)),
                       xpath_or_empty(d$handle, sprintf("name(//*[@*='%s'])", name))))
    which <- names(place_words)[vapply(place_words, function(w) any(grepl(w, words)), TRUE)]
    told[as.character(p)] <- if (length(which) == 1L) which else NA_character_
  }
  how <- sprintf(paste("the places %s taken, each told by the words of its dimension's",
                       "element in the output (by XPath): %s"),
                 paste(d$places, collapse = ", "),
                 paste(sprintf("%s %s", names(told), ifelse(is.na(told), "not told", told)),
                       collapse = ", "))
  wanted <- names(place_words)
  numbers <- vapply(wanted, function(w) {
    at <- which(told == w)
    if (length(at) == 1L) as.integer(names(told)[at]) else NA_integer_
  }, 0L)
  if (anyNA(numbers)) return(note(d, "dimension_places", "not known", how, FALSE))
  d$found$dimension_places <- numbers
  note(d, "dimension_places", paste(wanted, numbers), how)
}

# ---------------------------------------------------------------------------
# Dates.

# Seconds per unit that an engine's dates may count in.
discovery_units <- c(1e-9, 1e-6, 1e-3, 1, 60, 3600, 86400)

read_dates <- function(d) {
  if (is.null(d$shown) || !length(d$shown)) {
    return(note(d, "date_origin", "not known", c(
      "no value was shown in the engine's output",
      if (!is.null(d$output_problem)) paste0("(", d$output_problem, ")")
      else if (!length(d$places)) "(no dimension place was taken)"), FALSE))
  }
  types <- unique(vapply(d$shown, `[[`, 0L, "type"))
  kinds <- lapply(types, function(t) format_reading(d, t))
  names(kinds) <- types
  dated <- Filter(function(k) k$kind %in% c("date", "datetime", "time"), kinds)
  unread <- Filter(function(k) identical(k$kind, "unread"), kinds)
  for (k in unread) {
    note(d, "date_types", sprintf("%s not read", k$letters), sprintf(
      "%s shows its values as %s, neither a number nor a date in a style the package reads",
      k$letters, paste0("\"", k$texts[seq_len(min(3L, length(k$texts)))], "\"", collapse = ", ")), FALSE)
  }
  if (!length(dated)) {
    return(note(d, "date_origin", "not known", if (length(unread))
      "no format shows its values as dates in a style the package reads"
      else "no format shows its values as dates or times", FALSE))
  }
  units <- unique(vapply(dated, function(k) or_else(k$unit, NA_real_), 0))
  if (length(units) != 1L || is.na(units)) {
    for (k in dated) note(d, "seconds_per_unit", sprintf("%s: %s", k$letters,
                                                         or_else(k$unit, "not known")), k$how,
                          FALSE)
    return(note(d, "date_origin", "not known",
                "the date and time formats do not agree on one unit, or it was not found", FALSE))
  }
  date_kinds <- Filter(function(k) k$kind %in% c("date", "datetime"), dated)
  by_kind <- function(kind) unname(vapply(Filter(function(k) k$kind == kind, dated), `[[`, 0L, "type"))
  d$found$date_types <- by_kind("date")
  d$found$datetime_types <- by_kind("datetime")
  for (k in dated) note(d, if (k$kind == "time") "time format" else paste0(k$kind, "_types"),
                        sprintf("%s %d", k$letters, k$type), k$how)
  d$found$seconds_per_unit <- units
  note(d, "seconds_per_unit", format(units), sprintf(
    "from the values shown a unit apart and many units apart, %s", "the same in every date and time format"))
  if (!length(date_kinds)) {
    return(note(d, "date_origin", "not known", if (length(unread)) paste(
      "no format shows its values as dates in a style the package reads, and the time",
      "formats' durations have no origin") else "only time formats: durations have no origin",
      FALSE))
  }
  origin <- date_origin_of(date_kinds)
  if (is.null(origin)) {
    return(note(d, "date_origin", "not known",
                "the formats do not agree on the instant of value 0", FALSE))
  }
  d$found$date_origin <- origin$time
  note(d, "date_origin", format(origin$time, "%Y-%m-%d %H:%M:%S UTC"), origin$how)
  first <- function(kind) Find(function(k) k$kind == kind, date_kinds)
  for (kind in c("date", "datetime")) {
    k <- first(kind)
    if (is.null(k)) next
    field <- paste0(kind, "_format")
    d$found[[field]] <- c(k$type, k$width)
    note(d, field, paste(k$type, k$width), sprintf(
      "%s, as wide as the engine's text of a date (\"%s\")", k$letters, k$example))
  }
}

# What one numeric format shows: its kind ("date", "datetime", "time",
# "number" or "unread"), and for dates and times the unit and origin.
format_reading <- function(d, type) {
  f <- Find(function(f) f$type == type && f$kind == "numeric", d$formats)
  shown <- Filter(function(s) s$type == type, d$shown)
  values <- vapply(shown, `[[`, 0, "value")
  texts <- vapply(shown, function(s) or_else(s$text, NA_character_), "")
  readings <- lapply(texts, read_date_text)
  kind_of <- vapply(readings, `[[`, "", "kind")
  base <- list(type = type, letters = f$letters, texts = texts)
  at0 <- which(values == 0)
  if (!length(at0) || is.na(texts[at0])) return(c(base, kind = "number"))
  if (is.na(kind_of[at0])) {
    looks_number <- grepl("^[-+$]?[0-9][0-9,. ]*%?$|^[-+$]?[.][0-9]+$", texts[at0])
    return(c(base, kind = if (looks_number) "number" else "unread"))
  }
  read <- !is.na(kind_of)
  if (kind_of[at0] == "time") {
    if (any(read & kind_of != "time")) return(c(base, kind = "unread"))
    seconds <- vapply(readings, `[[`, 0, "seconds")
    unit <- unit_from(values[read], seconds[read], 1)
    return(c(base, kind = "time", unit = unit$unit, how = sprintf(
      "%s shows durations (\"%s\"); %s", f$letters, texts[at0], unit$how)))
  }
  if (any(read & kind_of == "time")) return(c(base, kind = "unread"))
  kind <- if (any(kind_of[read] == "datetime")) "datetime" else "date"
  # The finest step the texts show: a day, a minute or a second.
  res <- if (kind == "date") 86400 else if (all(grepl(":[0-9]{2}:[0-9]{2}", texts[read]))) 1 else 60
  times <- vapply(readings, function(r) as.double(r$time), 0)
  unit <- unit_from(values[read], times[read] - times[at0], res)
  c(base, kind = kind, unit = unit$unit, origin = times[at0], res = res,
    width = nchar(texts[at0], "chars"), example = texts[at0],
    how = sprintf("%s shows value 0 as \"%s\" (read as a %s); %s", f$letters, texts[at0],
                  if (kind == "date") "date" else "date-time", unit$how))
}

# The seconds per unit from values and the seconds they are shown as
# (from the shown value 0), to the step `res` the texts show: the unit
# among discovery_units within the error the largest value leaves, which
# must then give every shown value.  A list of `unit` (NULL: not found)
# and `how`.
unit_from <- function(values, seconds, res) {
  far <- values != 0 & seconds != 0
  if (!any(far)) return(list(unit = NULL, how = "no two values shown apart: no unit found"))
  best <- which(far)[which.max(abs(values[far]))]
  estimate <- seconds[best] / values[best]
  error <- res / abs(values[best])
  fits <- discovery_units[abs(discovery_units - estimate) <= error * 1.001 + 1e-9 * discovery_units]
  if (length(fits) != 1L) {
    return(list(unit = NULL, how = sprintf(
      "the values shown give %.6g seconds a unit (within %.2g), %s", estimate, error,
      if (!length(fits)) "which is none of the units tried" else "which more than one unit fits")))
  }
  agree <- all(abs(seconds - values * fits) < res + 1e-6)
  if (!agree) {
    return(list(unit = NULL, how = sprintf(
      "%g seconds a unit fits the value %g but not every value shown", fits, values[best])))
  }
  list(unit = fits, how = sprintf("%g seconds a unit, which gives every one of the %d values shown",
                                  fits, length(values)))
}

# The instant of value 0: from a date-time format when one shows it (to the
# second or the minute), else the day a date format shows; every format
# must show the same day.
date_origin_of <- function(kinds) {
  origins <- vapply(kinds, `[[`, 0, "origin")
  days <- unique(floor(origins / 86400))
  if (length(days) != 1L) return(NULL)
  timed <- Filter(function(k) k$kind == "datetime", kinds)
  finest <- if (length(timed)) timed[[which.min(vapply(timed, `[[`, 0, "res"))]] else kinds[[1L]]
  precision <- c("1" = "to the second", "60" = "to the minute", "86400" = "to the day")[[
    as.character(finest$res)]]
  list(time = .POSIXct(finest$origin, tz = "UTC"), how = sprintf(
    "value 0 as %s shows it (\"%s\"), %s%s", finest$letters, finest$example, precision,
    if (finest$res == 86400) " (no date-time format shows its time of day, taken as 00:00)" else ""))
}

# Checks of what the scratch dataset gives back: columns, the widest
# string, the dictionary and value labels.

# ---------------------------------------------------------------------------
# The columns read back.

check_columns <- function(run) {
  profile <- run$profile
  data <- run$data
  back <- attempt(run, NULL, vorn_read_cases(), "reading the scratch dataset")
  reason <- if (is.null(back)) tryCatch(vorn_read_cases(), error = conditionMessage)
  for (kind in names(scratch_columns)) {
    check <- paste(kind, "column")
    column <- scratch_columns[[kind]]
    if (kind %in% c("Date", "POSIXct") && !is.null(gap <- date_gap(profile, kind))) {
      skip(run, check, sprintf("the profile gives no %s, which a %s column needs",
                               paste(gap, collapse = ", "), kind))
      next
    }
    if (column %in% names(run$refused)) {
      fail(run, check, c("the engine refused the column:", run$refused[[column]]))
      next
    }
    if (is.null(back)) {
      fail(run, check, c("reading the scratch dataset failed:", reason))
      next
    }
    compare_column(run, check, kind, data[[column]], back[[column]])
  }
  check_widest(run, back)
}

compare_column <- function(run, check, kind, written, got) {
  attr(written, "label") <- NULL
  attr(got, "label") <- NULL
  expected <- if (kind == "integer") as.double(written) else written
  codes <- kind %in% c("logical", "factor", "ordered") &&
    is.null(run$profile$measurement_levels)
  if (identical(got, expected)) {
    return(pass(run, check, c("read back identical", if (kind == "integer") "(as double)")))
  }
  if (kind == "POSIXct" && same_instants(got, expected, run$profile)) {
    return(pass(run, check, sprintf(paste(
      "read back as the same instants, fractions of a second included, to within the",
      "resolution the engine keeps with the profile's date_origin (%s s at most)"),
      format(signif(max(kept_resolution(expected[!is.na(expected)], run$profile)), 2)))))
  }
  if (codes && identical(got, as.double(unclass(written)))) {
    return(pass(run, check, sprintf(paste(
      "read back as its codes, as with a profile without measurement_levels",
      "(which would give the variable the level that makes it %s)"),
      c(logical = "a logical", factor = "a factor", ordered = "an ordered factor")[[kind]])))
  }
  fail(run, check, c(sprintf("wrote %s; came back %s", shown_column(expected), shown_column(got)),
                     column_fields(kind)))
}

# The profile's fields a column's round trip rests on, for a failing row.
column_fields <- function(kind) {
  switch(kind,
         Date = "(the profile's date_format, date_types, date_origin and seconds_per_unit)",
         POSIXct = paste("(the profile's datetime_format, datetime_types, date_origin and",
                         "seconds_per_unit: the engine may keep fewer fractions of a second)"),
         logical = , factor = , ordered = "(the profile's measurement_levels and number_format)",
         integer = "(the profile's number_format)",
         NULL)
}

# A column in a few words: its class and its values.
shown_column <- function(x) {
  if (is.null(x)) return("no column")
  what <- if (is.factor(x)) sprintf("%s (levels %s)", class(x)[1L],
                                     paste(levels(x), collapse = ", "))
          else if (is.object(x)) class(x)[1L] else typeof(x)
  values <- if (inherits(x, "POSIXct")) format(x, "%Y-%m-%d %H:%M:%OS6", usetz = TRUE)
            else if (is.double(x) && !is.object(x)) format(x, digits = 15)
            else as.character(x)
  values[is.na(x)] <- "NA"
  sprintf("%s %s", what, paste(trimws(values), collapse = ", "))
}

check_widest <- function(run, back) {
  widest <- widest_text(run$profile)
  if (is.null(widest)) {
    return(skip(run, "widest string", if (is.na(run$profile$widest_string))
      "the profile gives no widest_string" else "the profile's widest_string is over 1e6 bytes"))
  }
  bytes <- nchar(widest, "bytes")
  if ("Wide" %in% names(run$refused)) {
    return(fail(run, "widest string", sprintf(
      "the engine refused a text of %d bytes, the profile's widest_string: %s", bytes,
      run$refused$Wide)))
  }
  if (is.null(back)) return(fail(run, "widest string", "reading the scratch dataset failed"))
  if (!identical(back$Wide, c(widest, "w", ""))) {
    return(fail(run, "widest string", sprintf(
      "wrote a text of %d bytes, came back one of %s", bytes,
      paste(nchar(back$Wide[1L], "bytes"), collapse = ", "))))
  }
  pass(run, "widest string", sprintf("a text of %d bytes kept", bytes))
}

# ---------------------------------------------------------------------------
# The dictionary as the engine answers it.

check_dictionary <- function(run) {
  d <- attempt(run, "dictionary", vorn_dictionary(), "reading the dictionary")
  if (is.null(d)) return()
  profile <- run$profile
  data <- run$data
  problems <- character()
  # `field`: the profile's field that says what is written, or NULL where
  # the engine is to keep what it was given.
  expect <- function(what, got, wanted, field = NULL) {
    if (!identical(got, wanted)) {
      problems <<- c(problems, sprintf("%s is %s, not %s (%s)", what, deparse1(got),
                                       deparse1(wanted), if (is.null(field))
        "as written: no profile field decides it" else sprintf("the profile's %s", field)))
    }
  }
  at <- function(name) match(name, d$name)
  expect("the names", d$name, names(data))
  texts <- vapply(data, is.character, TRUE)
  # A width is the engine's bytes: of its code page outside Unicode mode.
  page <- engine_code_page()
  wanted <- ifelse(texts, vapply(data, function(x) if (is.character(x))
    max(1L, nchar(texts_in_code_page(x, page), "bytes")) else 0L, 0L), 0L)
  expect("the widths", as.integer(d$width), unname(wanted))
  if ("Num" %in% d$name) expect("the variable label of \"Num\"", d$label[at("Num")], "A number")
  types <- as.integer(variable_format_types(as.list(seq_len(nrow(d)) - 1L)))
  formats <- c(Int = profile$number_format, Lgl = profile$number_format,
               Fct = profile$number_format, Ord = profile$number_format,
               Day = profile$date_format[1L], Stamp = profile$datetime_format[1L])
  fields <- c(Int = "number_format", Lgl = "number_format", Fct = "number_format",
              Ord = "number_format", Day = "date_format", Stamp = "datetime_format")
  for (name in intersect(names(formats), d$name)) {
    expect(sprintf("the format type of \"%s\"", name), types[at(name)], formats[[name]],
           fields[[name]])
  }
  # The engine's own text of each format says its letters: the profile's
  # format_types must give them the same number.
  if (!is.null(profile$format_types)) {
    engine_letters <- toupper(sub("[0-9]+([.][0-9]+)?$", "", d$format))
    said <- toupper(names(profile$format_types))[match(types, profile$format_types)]
    wrong <- which(!is.na(said) & nzchar(engine_letters) & said != engine_letters)
    for (k in wrong[!duplicated(types[wrong])]) {
      problems <- c(problems, sprintf(paste(
        "the engine writes the format type %d of \"%s\" as %s, but the profile's",
        "format_types say %d is %s"), types[k], d$name[k], shown_text(d$format[k]), types[k],
        shown_text(said[k])))
    }
  }
  if (!is.null(profile$measurement_levels)) {
    levels <- c(Lgl = "nominal", Fct = "nominal", Ord = "ordinal")
    for (name in intersect(names(levels), d$name)) {
      expect(sprintf("the level of \"%s\"", name), d$measure[at(name)], levels[[name]],
             "measurement_levels")
    }
  }
  if (length(problems)) return(fail(run, "dictionary", paste(problems, collapse = "; ")))
  pass(run, "dictionary", sprintf(paste(
    "names, widths and the variable label as written; %d format types as the profile",
    "writes them%s"), sum(names(formats) %in% d$name), if (is.null(profile$measurement_levels))
      " (no measurement levels: the profile gives none)" else ", and the levels"))
}

check_value_labels <- function(run) {
  data <- run$data
  labels <- list(Lgl = data.frame(value = c(0, 1), label = c("FALSE", "TRUE")),
                 Fct = data.frame(value = c(1, 2), label = c("lo", "hi")),
                 Ord = data.frame(value = c(1, 2), label = c("s", "m")),
                 Chr = data.frame(value = "a", label = "letter a"))
  labels <- labels[intersect(names(labels), names(data))]
  for (name in names(labels)) {
    got <- attempt(run, "value labels", vorn_value_labels(name),
                   sprintf("reading the value labels of \"%s\"", name))
    if (is.null(got)) return()
    got <- got[order(got$value), , drop = FALSE]
    rownames(got) <- NULL
    if (!identical(got, labels[[name]])) {
      return(fail(run, "value labels", sprintf("of \"%s\": wrote %s, came back %s", name,
                                               shown_labels(labels[[name]]), shown_labels(got))))
    }
  }
  pass(run, "value labels", sprintf("of %d variables, numbers and a text", length(labels)))
}

shown_labels <- function(x) {
  if (nrow(x) == 0L) return("none")
  paste(x$value, paste0("\"", x$label, "\""), collapse = ", ")
}

# Conversions between R's column types and the engine's variables.
#
# The engine holds doubles and texts of a fixed width; the rest of what a
# column means travels in its variable's dictionary: the display format,
# the measurement level, the value labels and the variable label.  The
# table in ?vorn_read_cases lists every conversion both ways.
#
# Plain double and character columns pass unchanged (no copy); only the
# columns that change type are made anew, once.

# Which format types mark dates, where the engine's dates start and in
# what unit, the formats and levels a new variable gets, its naming rules
# and the widest string are the engine's own: they come from the engine
# profile in use (R/profile.R), and what it does not give is not done.
seconds_per_day <- 86400

# Seconds from 1970-01-01 00:00:00 UTC as the engine's date values, and
# back; the identity (no arithmetic, so no rounding) for an engine that
# counts seconds from 1970.
engine_time <- function(seconds, profile) {
  origin <- as.double(profile$date_origin)
  unit <- profile$seconds_per_unit
  if (origin == 0 && unit == 1) seconds else (seconds - origin) / unit
}
r_time <- function(values, profile) {
  origin <- as.double(profile$date_origin)
  unit <- profile$seconds_per_unit
  if (origin == 0 && unit == 1) values else values * unit + origin
}

# The value labels that mark a logical column: 0 "FALSE" and 1 "TRUE".  A
# factor's codes start at 1, so no factor makes these.
logical_values <- c(0, 1)
logical_labels <- c("FALSE", "TRUE")

kinds_written <- c("double", "integer", "logical", "character", "factor",
                   "ordered", "Date", "POSIXct")

# The kind of an R column: one of `kinds_written`, or NA for a column the
# engine cannot hold (a list, a matrix, complex or raw values, another
# class).
column_kind <- function(x) {
  if (!is.null(dim(x))) return(NA_character_)
  storage <- typeof(x)
  if (is.factor(x)) return(if (is.ordered(x)) "ordered" else "factor")
  if (inherits(x, "Date") || inherits(x, "POSIXct")) {
    if (!storage %in% c("double", "integer")) return(NA_character_)
    return(if (inherits(x, "Date")) "Date" else "POSIXct")
  }
  if (is.object(x) || !storage %in% c("double", "integer", "logical", "character")) {
    return(NA_character_)
  }
  storage
}

# What the writer needs to know of a text column, from one pass over it:
# the bytes of its widest text (at least 1; NA counts as the empty text)
# and the positions of the text "NA" (see write_columns()).
text_facts <- function(x) {
  bytes <- nchar(x, type = "bytes", keepNA = TRUE)
  two <- which(bytes == 2L)
  list(width = max(1L, bytes, na.rm = TRUE), na_text = two[x[two] == "NA"])
}

# ---------------------------------------------------------------------------
# Writing: each column as the values the case writer takes and, for a new
# variable, the dictionary that says what they mean.

# The values written for a column of `kind` into a variable of engine type
# `type` (0 a number, else a string width).  The writer passes the bytes of
# a text as R holds them, so in the engine's Unicode mode (`utf8`) texts in
# another encoding are made UTF-8 first (enc2utf8 returns a column that
# needs nothing as it is).
engine_values <- function(x, kind, type = 0L, utf8 = TRUE, profile = NULL) {
  text <- function(x) if (utf8) enc2utf8(x) else x
  switch(kind,
         factor = , ordered = if (type == 0L) unclass(x) else text(as.character(x)),
         Date = engine_time(unclass(x) * seconds_per_day, profile),
         POSIXct = engine_time(unclass(x), profile),
         character = text(x),
         x)
}

# Date and POSIXct columns need the engine's date origin, and for a new
# variable its date formats too.
check_dates_known <- function(kinds, profile, new) {
  dates <- kinds %in% c("Date", "POSIXct")
  if (!any(dates)) return(invisible())
  known <- !is.null(profile$date_origin) &&
    (!new || (!is.null(profile$date_format) && !is.null(profile$datetime_format)))
  if (!known) {
    stop_unknown_convention("data", sprintf(
      "the engine's date origin%s for its %s column%s", if (new) " and date formats" else "",
      paste(unique(kinds[dates]), collapse = " and "), if (sum(dates) > 1L) "s" else ""))
  }
}

# The variable made for a column: its engine type and dictionary.
# NULL entries keep the engine's default (for the reference engine F8.2
# and scale for a number, A<width> and nominal for a string); so do the
# formats and levels the profile does not give.  Value labels are the
# contract's and always written.
column_variable <- function(x, kind, width = NULL, profile = NULL) {
  variable <- function(type = 0L, format = NULL, level = NULL, value_labels = NULL) {
    list(type = type, format = format, level = level, value_labels = value_labels)
  }
  number <- function(width) {
    if (!is.null(profile$number_format)) c(profile$number_format, width, 0L)
  }
  level <- function(name) profile$measurement_levels[[name]]
  switch(kind,
         double = variable(),
         integer = variable(format = number(11L)),
         logical = variable(format = number(1L), level = level("nominal"),
                            value_labels = list(values = logical_values,
                                                labels = logical_labels)),
         factor = , ordered = {
           k <- nlevels(x)
           variable(format = number(max(1L, nchar(k))),
                    level = level(if (kind == "ordered") "ordinal" else "nominal"),
                    value_labels = list(values = as.double(seq_len(k)), labels = levels(x)))
         },
         Date = variable(format = c(profile$date_format, 0L)),
         POSIXct = variable(format = c(profile$datetime_format, 0L)),
         character = variable(type = width))
}

# A column's "label" attribute: NULL, or a single text.
column_label <- function(x, name) {
  label <- attr(x, "label", exact = TRUE)
  if (is.null(label)) return(NULL)
  if (!is.character(label) || length(label) != 1L || is.na(label) || !validEnc(label)) {
    stop_invalid("data", sprintf(
      "column \"%s\" has a \"label\" attribute that is not a single text", name))
  }
  if (nzchar(label)) enc2native(label) else NULL
}

refuse_column <- function(x, name) {
  what <- if (is.object(x)) paste0("of class ", paste0("\"", class(x), "\"", collapse = "/"))
          else if (!is.null(dim(x))) "a matrix" else paste0("of type ", typeof(x))
  stop_invalid("data", sprintf(
    "column \"%s\" is %s, which the engine cannot hold (it takes %s columns)", name, what,
    paste(kinds_written, collapse = ", ")))
}

refuse_width <- function(name, width, limit) {
  stop_invalid("data", sprintf(
    "column \"%s\" holds a text of %d bytes, more than the %d its variable takes",
    name, width, limit))
}

# The names of new variables, checked by the engine's naming rules as far
# as the profile gives them (its name lengths in bytes, the characters it
# refuses, whether case is ignored); names that are the same also when
# case is kept are refused whatever the engine.  One rule for every
# function that makes variables: `arg` is the user's argument, "data" for
# the column names of a data frame.
check_new_variable_names <- function(names, arg, profile = NULL) {
  columns <- identical(arg, "data")
  what <- if (columns) "column name" else "name"
  if (is.null(names) || anyNA(names) || !all(validEnc(names))) {
    stop_invalid(arg, if (columns) "needs a valid name for every column"
                      else "must hold valid names, not NA")
  }
  names <- enc2native(names)
  bytes <- nchar(names, type = "bytes")
  limits <- profile$name_bytes
  bad <- if (is.null(limits)) rep(FALSE, length(names)) else bytes < limits[1L] | bytes > limits[2L]
  if (!is.null(profile$name_forbidden)) {
    bad <- bad | grepl(profile$name_forbidden, names, useBytes = TRUE)
  }
  if (any(bad)) {
    rule <- c(if (!is.null(limits)) sprintf("%d to %d bytes", limits[1L], limits[2L]),
              if (!is.null(profile$name_forbidden)) "no blanks or control characters")
    stop_invalid(arg, sprintf(
      "%s the %s %s, which is not a variable name for this engine (%s)",
      if (columns) "has" else "holds", what, encodeString(names[bad][1L], quote = "\""),
      paste(rule, collapse = ", ")))
  }
  folded <- name_key(names, profile)
  twice <- duplicated(folded)
  if (any(twice)) {
    same <- names[folded == folded[twice][1L]]
    stop_invalid(arg, sprintf(
      "%s the %ss %s, which the engine takes for one name%s",
      if (columns) "has" else "holds", what,
      paste(encodeString(same, quote = "\""), collapse = " and "),
      if (isTRUE(profile$names_ignore_case)) " (case is ignored)" else ""))
  }
  names
}

# Names as the engine compares them: ASCII case folded where the profile
# says the engine ignores it, else as they are.
name_key <- function(names, profile) {
  if (isTRUE(profile$names_ignore_case)) {
    chartr("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", names)
  } else {
    names
  }
}

# Every column of `data` prepared for a new dataset: name, values to write,
# variable (type and dictionary) and label.  Refuses what the engine would.
# `utf8`: whether the engine is in Unicode mode.
new_dataset_columns <- function(data, utf8, profile) {
  if (length(data) == 0L) stop_invalid("data", "has no columns")
  column_names <- check_new_variable_names(names(data), "data", profile)
  kinds <- vapply(data, column_kind, "")
  for (j in which(is.na(kinds))) refuse_column(data[[j]], column_names[j])
  check_dates_known(kinds, profile, new = TRUE)
  widest <- profile$widest_string
  columns <- vector("list", length(data))
  for (j in seq_along(data)) {
    x <- data[[j]]
    kind <- kinds[[j]]
    values <- engine_values(x, kind, utf8 = utf8, profile = profile)
    texts <- if (kind == "character") text_facts(values)
    if (!is.null(texts) && !is.na(widest) && texts$width > widest) {
      refuse_width(column_names[j], texts$width, widest)
    }
    name <- column_names[j]
    columns[[j]] <- c(list(name = name, values = values, na_text = texts$na_text,
                           label = column_label(x, name)),
                      column_variable(x, kind, texts$width, profile))
  }
  columns
}

# The columns of `data` for the variables of an existing dataset
# (`variables`: its names and engine types), matched by name and put in the
# dataset's order; each must fit its variable.
existing_dataset_columns <- function(data, variables, dataset, utf8, profile) {
  if (nrow(variables) == 0L) {
    stop_invalid("dataset", sprintf("names dataset \"%s\", which has no variables", dataset))
  }
  column_names <- names(data)
  at <- match(variables$name, column_names)
  extra <- setdiff(column_names, variables$name)
  if (anyNA(at) || length(extra) > 0L || length(column_names) != length(variables$name)) {
    stop_invalid("data", sprintf(paste(
      "must have one column for each variable of dataset \"%s\", named like it",
      "(%s), not %s"), dataset, paste0("\"", variables$name, "\"", collapse = ", "),
      if (length(column_names) == 0L) "no columns"
      else paste0("\"", column_names, "\"", collapse = ", ")))
  }
  kinds <- vapply(data, column_kind, "")[at]
  for (j in which(is.na(kinds))) refuse_column(data[[at[j]]], variables$name[j])
  check_dates_known(kinds, profile, new = FALSE)
  columns <- vector("list", length(at))
  for (j in seq_along(at)) {
    x <- data[[at[j]]]
    name <- variables$name[j]
    type <- variables$type[j]
    kind <- kinds[[j]]
    fits <- if (type == 0L) kind != "character" else kind %in% c("character", "factor", "ordered")
    if (!fits) {
      stop_invalid("data", sprintf(
        "column \"%s\" is %s, which does not fit the %s variable \"%s\"", name,
        if (kind == "ordered") "an ordered factor" else with_article(paste(kind, "column")),
        if (type == 0L) "numeric" else "string", name))
    }
    values <- engine_values(x, kind, type, utf8, profile)
    texts <- if (type > 0L) text_facts(values)
    if (!is.null(texts) && texts$width > type) refuse_width(name, texts$width, type)
    columns[[j]] <- list(name = name, values = values, na_text = texts$na_text)
  }
  columns
}

# ---------------------------------------------------------------------------
# Reading: what each variable read becomes, decided once from the active
# dataset's dictionary (its queries are in R/dictionary.R), then applied to
# the columns of every read.

# `index`: the 0-based indices of the variables read.  NULL when nothing
# is converted.
read_conversion <- function(index, factors = TRUE, logicals = TRUE, dates = TRUE,
                            variable_labels = TRUE, profile = NULL) {
  if (length(index) == 0L || !(factors || logicals || dates || variable_labels)) return(NULL)
  indices <- as.list(unname(index))
  numeric <- variable_types(indices) == 0L
  how <- rep("none", length(index))
  value_labels <- vector("list", length(index))
  # Which format types are dates is the engine's: without a profile that
  # says, and its date origin, a date stays the number the engine holds.
  if (dates && !is.null(profile$date_origin)) {
    types <- variable_format_types(indices)
    how[numeric & types %in% profile$date_types] <- "Date"
    how[numeric & types %in% profile$datetime_types] <- "POSIXct"
  }
  if (factors || logicals) {
    level <- variable_levels(indices)
    for (j in which(numeric & how == "none" & level %in% c("nominal", "ordinal"))) {
      labels <- numeric_value_labels(indices[[j]])
      kind <- category_kind(labels, level[j], factors, logicals)
      if (kind == "none") next
      how[j] <- kind
      value_labels[[j]] <- labels
    }
  }
  label <- if (variable_labels) variable_labels_of(indices)
           else character(length(index))
  list(how = how, value_labels = value_labels, label = label, profile = profile)
}

# What a labelled nominal or ordinal variable becomes: "logical" for the
# labels 0 "FALSE" and 1 "TRUE", else a factor ("ordered" for an ordinal
# level), or "none" (no labels, or two values with one label, which no
# factor can tell apart).
category_kind <- function(labels, level, factors, logicals) {
  if (length(labels$values) == 0L) return("none")
  if (logicals && identical(labels$values, logical_values) &&
      identical(labels$labels, logical_labels)) {
    return("logical")
  }
  if (!factors || anyDuplicated(labels$labels) > 0L) return("none")
  if (level == "ordinal") "ordered" else "factor"
}

# The result of `read()`, a reader's list of columns with its code tail,
# with the conversion applied.  The reader is called here so that the list
# is bound to nothing but `r`: the attributes are then set on the columns
# in place, without copying them.
read_converted <- function(read, conversion) {
  r <- read()
  n <- length(r)
  if (is.null(conversion) || !identical(r[[n]], 0L)) return(r)
  how <- conversion$how
  profile <- conversion$profile
  for (j in which(how != "none" & how != "POSIXct")) {
    r[[j]] <- convert_column(r[[j]], how[j], conversion$value_labels[[j]], profile)
  }
  for (j in which(how == "POSIXct")) {
    r[[j]] <- r_time(r[[j]], profile)
    class(r[[j]]) <- c("POSIXct", "POSIXt")
    attr(r[[j]], "tzone") <- "UTC"
  }
  for (j in which(nzchar(conversion$label))) attr(r[[j]], "label") <- conversion$label[j]
  r
}

convert_column <- function(x, how, labels, profile = NULL) {
  switch(how,
         Date = structure(r_time(x, profile) / seconds_per_day, class = "Date"),
         logical = if (any(x != 0 & x != 1, na.rm = TRUE)) {
           category_column(x, labels, "factor")
         } else {
           x == 1
         },
         category_column(x, labels, how))
}

# A factor from numbers and value labels: the levels are the labels in the
# order of their values; a value without a label gets a level of its own,
# its number as text, in its place among the values.
category_column <- function(x, labels, how) {
  values <- labels$values
  levels <- labels$labels
  codes <- match(x, values)
  if (anyNA(codes)) {
    extra <- unique(x[is.na(codes)])
    extra <- extra[!is.na(extra)]
    if (length(extra) > 0L) {
      values <- c(values, extra)
      o <- order(values)
      values <- values[o]
      levels <- make.unique(c(levels, as.character(extra)))[o]
      codes <- match(x, values)
    }
  }
  structure(codes, levels = levels,
            class = if (how == "ordered") c("ordered", "factor") else "factor")
}

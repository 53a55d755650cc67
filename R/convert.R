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

# ---------------------------------------------------------------------------
# Reading: what each variable read becomes, decided once from the active
# dataset's dictionary (its queries are in R/dictionary.R), then applied to
# the columns of every read.

# `index`: the 0-based indices of the variables read.  NULL when nothing
# is converted.
read_conversion <- function(index, factors = TRUE, logicals = TRUE, dates = TRUE,
                            variable_labels = TRUE, profile = NULL, labelled = FALSE) {
  if (length(index) == 0L || !(factors || logicals || dates || variable_labels || labelled)) {
    return(NULL)
  }
  indices <- as.list(unname(index))
  types <- variable_types(indices)
  numeric <- types == 0L
  how <- rep("none", length(index))
  value_labels <- vector("list", length(index))
  # Which format types are dates is the engine's: without a profile that
  # says, and its date origin, a date stays the number the engine holds.
  if (dates && !is.null(profile$date_origin)) {
    types <- variable_format_types(indices)
    how[numeric & types %in% profile$date_types] <- "Date"
    how[numeric & types %in% profile$datetime_types] <- "POSIXct"
  }
  if (factors || logicals || labelled) {
    level <- variable_levels(indices)
    categorical <- level %in% c("nominal", "ordinal")
    for (j in which(how == "none" & (categorical | labelled) & (numeric | labelled))) {
      labels <- if (numeric[j]) numeric_value_labels(indices[[j]])
                else string_value_labels(indices[[j]], types[j])
      kind <- if (categorical[j] && numeric[j]) {
        category_kind(labels, level[j], factors && !labelled, logicals)
      } else "none"
      if (kind == "none" && labelled && length(labels$values) > 0L) kind <- "labelled"
      if (kind == "none") next
      how[j] <- kind
      value_labels[[j]] <- labels
    }
  }
  label <- if (variable_labels) variable_labels_of(indices)
           else character(length(index))
  # The columns each step of read_converted() touches, found once for all
  # the reads (the split readers read once per group).
  list(how = how, value_labels = value_labels, label = label, profile = profile,
       converted = which(how != "none" & how != "POSIXct"), times = which(how == "POSIXct"),
       labelled = which(nzchar(label)))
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
  for (j in conversion$converted) {
    r[[j]] <- convert_column(r[[j]], how[j], conversion$value_labels[[j]], profile)
  }
  for (j in conversion$times) {
    r[[j]] <- r_time(r[[j]], profile)
    class(r[[j]]) <- c("POSIXct", "POSIXt")
    attr(r[[j]], "tzone") <- "UTC"
  }
  for (j in conversion$labelled) attr(r[[j]], "label") <- conversion$label[j]
  r
}

convert_column <- function(x, how, labels, profile = NULL) {
  switch(how,
         Date = structure(r_time(x, profile) / seconds_per_day, class = "Date"),
         labelled = labelled_column(x, labels),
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

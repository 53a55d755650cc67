# Checks of arguments that name a dataset, its variables or their values.

# Variables by names or 1-based positions among `names` (the dataset's
# variable names in order): their 0-based indices, named by the variables'
# names.  NULL stands for every variable.  Each variable may be named once
# only, unless `unique` is FALSE.
check_variables <- function(x, arg, names, unique = TRUE) {
  if (missing(x)) stop_missing(arg)
  check_variable_ref(x, arg, null = TRUE)
  by_name <- is.character(x)
  if (by_name) x <- check_texts_valid(x, arg)
  # `names` is forced only now, after the checks that need no native call.
  every <- seq_along(names) - 1L
  names(every) <- names
  if (is.null(x)) return(every)
  if (by_name) {
    i <- match(x, names)
    # A name that is not there as written may be there in another case,
    # for an engine that ignores case in names.
    if (anyNA(i)) {
      profile <- profile_or_contract()
      if (isTRUE(profile$names_ignore_case)) {
        i[is.na(i)] <- match(name_key(x[is.na(i)], profile), name_key(names, profile))
      }
    }
    if (anyNA(i)) {
      unread <- attr(profile_or_contract(), "unread")
      stop_invalid(arg, sprintf("names no variable of the dataset: %s%s",
                                paste(vapply(x[is.na(i)], shown_text, ""), collapse = ", "),
                                if (is.null(unread)) "" else sprintf(paste(
                                  "; names were matched as written, since the site's",
                                  "profile could not be read (%s)"), unread)))
    }
  } else {
    i <- check_positions(x, arg, length(names))
  }
  if (unique && anyDuplicated(i) > 0L) {
    twice <- names[i[duplicated(i)][1L]]
    stop_invalid(arg, sprintf("names the variable %s more than once", shown_text(twice)))
  }
  every[i]
}

# 1-based positions among `count` variables: the positions, as integers.
check_positions <- function(x, arg, count) {
  out <- x < 1 | x > count
  if (any(out)) {
    stop_invalid(arg, sprintf("must be positions from 1 to %d (the number of variables), not %s",
                              count, format(x[which(out)[1L]])))
  }
  as.integer(x)
}

# One variable by name or 1-based position: its 0-based index, named.
check_variable <- function(x, arg, names) {
  if (missing(x)) stop_missing(arg)
  check_variables(check_variable_ref(x, arg, single = TRUE), arg, names)
}

# The form of a reference to variables, before anything is looked up:
# names, or 1-based positions as whole numbers; a single one when
# `single`; NULL (every variable) only when `null`.
check_variable_ref <- function(x, arg, single = FALSE, null = FALSE) {
  if (missing(x)) stop_missing(arg)
  # One name or one whole number at once; anything else as below.
  if (length(x) == 1L && !is.object(x) &&
      (is.character(x) || (is.numeric(x) && is.finite(x) && x == trunc(x)))) {
    return(x)
  }
  if (null && is.null(x)) return(x)
  by_name <- is.character(x) && !is.object(x)
  by_position <- is.numeric(x) && !is.object(x) && (length(x) == 0L || is_whole(x))
  if ((single && length(x) != 1L) || !(by_name || by_position)) {
    refuse(x, arg, if (single) "a single variable name or 1-based position"
                   else "variable names or 1-based positions")
  }
  x
}

# A value of the variable's type: numbers for a numeric variable, texts for
# a string variable.
check_values_of <- function(x, arg, type, na = FALSE) {
  if (missing(x)) stop_missing(arg)
  if (type > 0L) {
    # A plain NA, or NA in texts, is the empty text where NA is allowed.
    if (na && is.logical(x) && !is.object(x) && all(is.na(x))) x <- as.character(x)
    if (!is.character(x) || is.object(x)) {
      refuse(x, arg, "texts (the variable is a string variable)")
    }
    if (na) x[is.na(x)] <- ""
    x <- check_strings(x, arg)
    # The width is the engine's: in its code page outside Unicode mode.
    engine <- texts_in_code_page(x, engine_code_page(), argument = arg, item = "element")
    long <- nchar(engine, type = "bytes") > type
    if (any(long)) {
      stop_invalid(arg, sprintf("holds a text longer than the variable's width of %d bytes", type))
    }
    return(x)
  }
  # A plain NA is a missing number where NA is allowed.
  if (na && is.logical(x) && !is.object(x) && all(is.na(x))) return(rep(NA_real_, length(x)))
  if (!is.numeric(x) || is.object(x)) refuse(x, arg, "numbers (the variable is numeric)")
  check_numbers(x, arg, na = na)
}

# A dataset name, as long as the engine takes one where the profile says.
check_dataset_name <- function(x, arg) {
  if (missing(x)) stop_missing(arg)
  x <- check_string(x, arg)
  limits <- profile_or_contract()$dataset_name_bytes
  bytes <- nchar(x, type = "bytes")
  if (!is.null(limits) && (bytes < limits[1L] || bytes > limits[2L])) {
    if (bytes == 0L) stop_invalid(arg, "must not be empty")
    stop_invalid(arg, sprintf("must be a name of %d to %d bytes", limits[1L], limits[2L]))
  }
  x
}

# A variable type: 0 for a number, else a string's width, at most the
# widest string of the engine where the profile gives it.
check_variable_type <- function(x, arg) check_whole(x, arg, min = 0, max = widest_type())

check_variable_types <- function(x, arg) check_wholes(x, arg, min = 0, max = widest_type())

# The values of a missing-value definition, checked for a string variable
# or a numeric one, with the engine's format code for them (from the
# profile): the code and the three values the engine takes.
missing_definition <- function(values, range, string) {
  if (string) {
    if (!is.null(range)) stop_invalid("range", "is for numeric variables only")
    values <- if (is.null(values)) character() else check_strings(values, "values")
    check_length_at_most(values, "values", 3L)
  } else {
    values <- if (is.null(values)) numeric() else check_numbers(values, "values")
    if (!is.null(range)) {
      range <- check_interval(range, "range")
      check_length_at_most(values, "values", 1L, beside = " beside a range")
    } else {
      check_length_at_most(values, "values", 3L)
    }
  }
  format <- as.integer(missing_formats_known("values")[[missing_format_key(values, range)]])
  list(format = format,
       values = if (string) c(values, "", "", "")[1:3] else c(range, values, 0, 0, 0)[1:3])
}

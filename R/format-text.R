# Display formats given by their text ("F8.2", "DATE11", "A20") or by their
# letters alone ("DATE"), translated to the engine's format type numbers
# with a profile's `format_types`.  Wherever a format type is asked for,
# a number is the engine's own number and a text is translated here.

format_text_pattern <- "^([A-Za-z]+)([0-9]+)?(\\.([0-9]+))?$"

# A format as the engine takes it: c(type, width, decimals), the width and
# decimals NA where the text does not give them.  `x` is a whole number
# (the engine's type) or a text; `format_types` the profile's table
# (NULL: not known); `in_profile` when they are the fields of a profile
# being made, not those of the profile in use.
format_of <- function(x, arg, format_types, in_profile = FALSE) {
  if (missing(x)) stop_missing(arg)
  if (!is.character(x)) {
    return(c(type = check_whole(x, arg, min = 0), width = NA_integer_, decimals = NA_integer_))
  }
  x <- check_string(x, arg, empty = FALSE)
  parts <- regmatches(x, regexec(format_text_pattern, x))[[1L]]
  if (!length(parts)) {
    stop_invalid(arg, sprintf(paste(
      "must be a format type number or a format's text, letters then an optional width",
      "and decimals (\"F8.2\", \"DATE11\", \"A20\"), not %s"), shown_text(x)))
  }
  c(type = format_type_of_letters(parts[2L], arg, format_types, in_profile),
    width = if (nzchar(parts[3L])) check_whole(as.double(parts[3L]), arg) else NA_integer_,
    decimals = if (nzchar(parts[5L])) check_whole(as.double(parts[5L]), arg) else NA_integer_)
}

# The engine's number for a format's letters, found in `format_types`
# ignoring case (a profile names each format once in any case).
format_type_of_letters <- function(letters, arg, format_types, in_profile = FALSE) {
  if (is.null(format_types)) stop_no_format_types(arg, letters, in_profile)
  at <- match(toupper(letters), toupper(names(format_types)))
  if (is.na(at)) {
    stop_invalid(arg, sprintf(
      "names the format %s, which the profile's format_types do not hold (they hold %s)",
      shown_text(letters), paste(names(format_types), collapse = ", ")))
  }
  unname(format_types[[at]])
}

stop_no_format_types <- function(arg, letters, in_profile = FALSE) {
  if (!in_profile) {
    return(stop_unknown_convention(arg, sprintf(paste(
      "the engine's format type numbers (the profile field format_types, which",
      "vorn_discover_engine() finds) to translate the format %s"), shown_text(letters))))
  }
  stop_invalid(arg, sprintf(paste(
    "gives the format %s by its text, which needs `format_types`, the engine's format",
    "type numbers (vorn_discover_engine() finds them): give them too, or give the",
    "engine's numbers"), shown_text(letters)))
}

# Format types only (the letters or whole texts of `x`, or its numbers):
# the engine's numbers as integers.
format_types_of <- function(x, arg, format_types, in_profile = FALSE) {
  if (!is.character(x)) return(check_wholes(x, arg))
  check_strings(x, arg, empty = FALSE)
  vapply(x, function(one) format_of(one, arg, format_types, in_profile)[["type"]], 0L,
         USE.NAMES = FALSE)
}

# A format type and width (a profile's date_format and datetime_format):
# c(type, width) from two whole numbers or from a text with its width.
format_with_width <- function(x, arg, format_types, in_profile = FALSE) {
  if (!is.character(x)) return(x)
  f <- format_of(x, arg, format_types, in_profile)
  if (is.na(f[["width"]])) {
    stop_invalid(arg, sprintf("gives the format %s without its width (as in \"%s11\")",
                              shown_text(x), x))
  }
  unname(f[c("type", "width")])
}

# A format's letters as the profile names them, for messages and prints:
# `type` with its letters ("20 (DATE)"), or the number alone.
format_label <- function(type, format_types) {
  letters <- names(format_types)[match(type, format_types)]
  ifelse(is.na(letters), as.character(type), sprintf("%d (%s)", type, letters))
}

# A format's width or decimals: as given, else as the format's text gives
# it (NA: it does not), else `default` (NULL: it must be given).  Given and
# in the text, the two must agree.
format_part <- function(x, arg, from_text, default) {
  if (!is.null(x)) {
    x <- check_whole(x, arg, min = 0)
    if (!is.na(from_text) && x != from_text) {
      stop_invalid(arg, sprintf("is %d, but the format text of `type` gives %d", x, from_text))
    }
    return(x)
  }
  if (!is.na(from_text)) return(from_text)
  if (is.null(default)) {
    stop_invalid(arg, "must be given when `type` is a number or a format's letters alone")
  }
  default
}

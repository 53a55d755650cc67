# The checks of vorn_engine_profile()'s fields.

# A vector named by exactly `keys`, each name and each value once, its
# values checked by `check`: in the order of `keys`.
check_keyed <- function(x, arg, keys, check) {
  values <- check(x, arg)
  given <- names(x)
  wanted <- sprintf("must be named %s", paste0("\"", keys, "\"", collapse = ", "))
  if (is.null(given)) stop_invalid(arg, paste(wanted, "(it has no names)"))
  odd <- setdiff(given, keys)
  if (length(odd)) {
    stop_invalid(arg, sprintf("%s, not %s", wanted,
                              paste(vapply(odd, shown_text, ""), collapse = ", ")))
  }
  twice <- given[duplicated(given)]
  if (length(twice)) stop_invalid(arg, sprintf("names %s twice", shown_text(twice[1L])))
  lacking <- setdiff(keys, given)
  if (length(lacking)) {
    stop_invalid(arg, sprintf("%s; %s is missing", wanted, shown_text(lacking[1L])))
  }
  if (anyDuplicated(values)) {
    stop_invalid(arg, sprintf("gives %s for more than one name",
                              shown_value(values[duplicated(values)][1L])))
  }
  structure(values, names = given)[keys]
}

# The fixed vocabularies: the words by which the package names the
# engine's measurement levels, missing-value formats, multiple-response set
# kinds and dimension places, in the order a profile keeps them.  A
# profile gives the engine's text or number for each word.
profile_keys <- list(
  measurement_levels = c("unknown", "nominal", "ordinal", "scale"),
  missing_formats = c("none", "one", "two", "three", "range", "range_one"),
  mr_set_kinds = c("dichotomies", "categories"),
  dimension_places = c("row", "column", "layer"))

# `values` named by the words of the vocabulary `field`, in their order.
keyed <- function(field, values) structure(values, names = profile_keys[[field]])

# The format fields: the date and date-time types (no type both), the
# number format (not a date type: written numbers would come back as
# dates) and the formats of written date and date-time columns.
# Each may be given by its format text, translated with `format_types`.
profile_formats <- function(date_types, datetime_types, number_format, date_format,
                            datetime_format, format_types) {
  if (any(vapply(list(date_types, datetime_types, number_format, date_format, datetime_format),
                 is.character, TRUE))) {
    format_types <- profile_format_types(format_types)
    date_types <- format_types_of(date_types, "date_types", format_types, in_profile = TRUE)
    datetime_types <- format_types_of(datetime_types, "datetime_types", format_types,
                                      in_profile = TRUE)
    if (is.character(number_format)) {
      number_format <- format_types_of(number_format, "number_format", format_types,
                                       in_profile = TRUE)
    }
    date_format <- format_with_width(date_format, "date_format", format_types, in_profile = TRUE)
    datetime_format <- format_with_width(datetime_format, "datetime_format", format_types,
                                         in_profile = TRUE)
  }
  date_types <- check_wholes(date_types, "date_types")
  datetime_types <- check_wholes(datetime_types, "datetime_types")
  both <- intersect(date_types, datetime_types)
  if (length(both)) {
    stop_invalid("datetime_types", sprintf(
      "must not hold a type of `date_types` (%s): a format is read either as a date or as a date-time",
      paste(both, collapse = ", ")))
  }
  number_format <- optional_wholes(number_format, "number_format", 1L)
  if (!is.null(number_format) && number_format %in% c(date_types, datetime_types)) {
    stop_invalid("number_format", sprintf(
      "must not be a date or date-time type (%d): written numbers would be read as dates",
      number_format))
  }
  list(date_types = date_types, datetime_types = datetime_types,
       number_format = number_format,
       date_format = written_format(date_format, "date_format", date_types, "date_types"),
       datetime_format = written_format(datetime_format, "datetime_format", datetime_types,
                                        "datetime_types"))
}

# The naming fields: the lengths of variable and dataset names, whether
# case counts, and the bytes a variable name must not hold.
profile_names <- function(name_bytes, names_ignore_case, name_forbidden, dataset_name_bytes) {
  list(name_bytes = byte_range(name_bytes, "name_bytes"),
       names_ignore_case = check_flag(names_ignore_case, "names_ignore_case", na = TRUE),
       name_forbidden = byte_pattern(name_forbidden, "name_forbidden"),
       dataset_name_bytes = byte_range(dataset_name_bytes, "dataset_name_bytes"))
}

# NA (not known), or the widest string in bytes.
profile_widest <- function(x) {
  if (length(x) == 1L && is.na(x)) return(x)
  check_whole(x, "widest_string", min = 1)
}

# The vocabulary fields, each named by its words (profile_keys).
profile_vocabularies <- function(measurement_levels, missing_formats, mr_set_kinds,
                                 dimension_places) {
  texts <- function(x, arg) check_strings(x, arg, empty = FALSE)
  list(measurement_levels = named_values(measurement_levels, "measurement_levels", texts),
       missing_formats = named_values(missing_formats, "missing_formats", check_wholes),
       mr_set_kinds = named_values(mr_set_kinds, "mr_set_kinds", check_wholes),
       dimension_places = named_values(dimension_places, "dimension_places", check_wholes))
}

# NULL, or the codes' table: whole codes, each once, with non-empty meanings.
profile_codes <- function(codes) {
  if (is.null(codes)) return(NULL)
  check_data_frame(codes, "codes", columns = c("code", "meaning"))
  codes <- data.frame(code = codes_column(codes, "code", check_wholes),
                      meaning = codes_column(codes, "meaning", function(x, arg) {
                        check_strings(x, arg, empty = FALSE)
                      }),
                      stringsAsFactors = FALSE)
  if (anyDuplicated(codes$code)) stop_invalid("codes", "gives a code twice")
  codes
}

# A column of the codes' table checked by `check`; a refusal names the
# column, since `codes` itself is a data frame.
codes_column <- function(codes, column, check) {
  tryCatch(check(codes[[column]], "codes"), vorn_invalid_argument = function(e) {
    problem <- sub("^.*?`codes` ", "", conditionMessage(e))
    stop(make_condition(code_invalid_argument, sprintf("`codes`' column `%s` %s", column, problem),
                        class = "vorn_invalid_argument", argument = "codes"))
  })
}

# NULL, or the format type and width of written columns; the type must be
# one that is read back as the same kind of column.
written_format <- function(x, arg, types, types_arg) {
  x <- optional_wholes(x, arg, 2L)
  if (is.null(x)) return(NULL)
  if (!x[1L] %in% types) {
    stop_invalid(arg, sprintf(
      "must have a type of `%s` (%s), not %d: the columns written would not be read back",
      types_arg, if (length(types)) paste(types, collapse = ", ") else "none", x[1L]))
  }
  if (x[2L] < 1L) stop_invalid(arg, sprintf("must have a width of 1 or more, not %d", x[2L]))
  x
}

# NULL, or the instant of the engine's date value 0, kept in UTC (the
# instant is what counts; a profile written to a file keeps it exactly).
profile_origin <- function(x) {
  if (is.null(x)) return(NULL)
  check_time(x, "date_origin")
  structure(as.double(unclass(x)), class = c("POSIXct", "POSIXt"), tzone = "UTC")
}

# NULL, or the shortest and longest length in bytes, in that order.
byte_range <- function(x, arg) {
  x <- optional_wholes(x, arg, 2L)
  if (is.null(x)) return(NULL)
  check_range(x, arg, 0, int_max)
  if (x[1L] > x[2L]) {
    stop_invalid(arg, sprintf("must give the shortest length first: %d is above %d",
                              x[1L], x[2L]))
  }
  x
}

# NULL, or a regular expression that compiles as the name checks use it.
byte_pattern <- function(x, arg) {
  if (is.null(x)) return(NULL)
  check_pattern(x, arg)
}

# NULL, or `n` whole numbers as integers.
optional_wholes <- function(x, arg, n) {
  if (is.null(x)) return(NULL)
  check_wholes(x, arg, n = n)
}

# NULL, or a vector named by exactly the words of the vocabulary `arg`
# (profile_keys), each value once, checked by `check`; in the words' order.
named_values <- function(x, arg, check) {
  if (is.null(x)) return(NULL)
  check_keyed(x, arg, profile_keys[[arg]], check)
}

# NULL, or the engine's format types: each format's letters (as the engine
# writes them in a format's text, such as "F" of "F8.2") to its number,
# each name and each number once.
profile_format_types <- function(x) {
  if (is.null(x)) return(NULL)
  values <- check_wholes(x, "format_types")
  letters <- names(x)
  if (!length(values)) stop_invalid("format_types", "must name one format type or more")
  if (is.null(letters)) {
    stop_invalid("format_types", "must be named by the formats' letters (it has no names)")
  }
  odd <- !grepl("^[A-Za-z]+$", letters)
  if (any(odd)) {
    stop_invalid("format_types", sprintf("must be named by letters only, not %s",
                                         shown_text(letters[odd][1L])))
  }
  twice <- duplicated(toupper(letters))
  if (any(twice)) stop_invalid("format_types", sprintf("names %s twice", shown_text(letters[twice][1L])))
  if (anyDuplicated(values)) {
    stop_invalid("format_types", sprintf("gives %s for more than one format",
                                         shown_value(values[duplicated(values)][1L])))
  }
  structure(values, names = letters)
}

# NULL, or an encoding name that iconv knows.
profile_code_page <- function(x) {
  if (is.null(x)) return(NULL)
  x <- check_string(x, "code_page", empty = FALSE)
  known <- tryCatch(!is.na(iconv("a", "UTF-8", x)), error = function(e) FALSE)
  if (!known) {
    stop_invalid("code_page", sprintf("must be an encoding that iconv() knows, not %s",
                                      shown_text(x)))
  }
  x
}

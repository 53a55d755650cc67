# Engine profiles.  The engine's contract fixes the calls, the result
# forms, the codes 0, 67 and 1900 of the case-batch functions, the missing
# flags, the variable type codes (0 a number, else a string's width), the
# measurement-level codes 1 to 4 and the value labels.  Everything else is
# the engine's own: what its other codes mean, which format types are
# dates, where its dates start, how it names variables, how wide a string
# may be and what the text of a graphic names.  A profile says what one
# engine does there; without one (the contract-only profile) the functions
# rely on the contract alone.
#
# The profile in use is the one set with vorn_set_engine_profile(), or else
# the one the package knows for the loaded engine: the reference engine's
# when the engine that ships with the package is loaded, the contract-only
# profile for any other.

vorn_engine_profile <- function(name, codes = NULL, date_types = integer(),
                                datetime_types = integer(), number_format = NULL,
                                date_format = NULL, datetime_format = NULL,
                                date_origin = NULL, seconds_per_unit = 1,
                                name_bytes = NULL, names_ignore_case = NA,
                                name_forbidden = NULL, dataset_name_bytes = NULL,
                                widest_string = NA, measurement_levels = NULL,
                                missing_formats = NULL, mr_set_kinds = NULL,
                                dimension_places = NULL, output_page = FALSE,
                                graphic_text = NULL) {
  name <- check_string(name, "name", empty = FALSE)
  if (!is.null(codes)) {
    if (!is.data.frame(codes) || !all(c("code", "meaning") %in% names(codes))) {
      refuse(codes, "codes", "a data frame with the columns code and meaning")
    }
    codes <- data.frame(code = check_wholes(codes$code, "codes"),
                        meaning = check_strings(codes$meaning, "codes", empty = FALSE),
                        stringsAsFactors = FALSE)
    if (anyDuplicated(codes$code)) stop_invalid("codes", "gives a code twice")
  }
  if (!is.null(date_origin)) {
    if (!inherits(date_origin, "POSIXct") || length(date_origin) != 1L || is.na(date_origin)) {
      refuse(date_origin, "date_origin", "a single POSIXct time")
    }
  }
  if (!is.numeric(seconds_per_unit) || length(seconds_per_unit) != 1L ||
      !isTRUE(seconds_per_unit > 0) || !is.finite(seconds_per_unit)) {
    refuse(seconds_per_unit, "seconds_per_unit", "a single positive number")
  }
  if (!is.logical(names_ignore_case) || length(names_ignore_case) != 1L) {
    refuse(names_ignore_case, "names_ignore_case", "TRUE, FALSE or NA")
  }
  if (!is.logical(output_page) || length(output_page) != 1L || is.na(output_page)) {
    refuse(output_page, "output_page", "TRUE or FALSE")
  }
  if (!is.null(graphic_text)) graphic_text <- check_choice(graphic_text, "graphic_text", c("path", "name"))
  if (!(length(widest_string) == 1L && is.na(widest_string))) {
    widest_string <- check_whole(widest_string, "widest_string", min = 1)
  }
  structure(class = "vorn_engine_profile", list(
    name = name, codes = codes,
    date_types = check_wholes(date_types, "date_types"),
    datetime_types = check_wholes(datetime_types, "datetime_types"),
    number_format = optional_wholes(number_format, "number_format", 1L),
    date_format = optional_wholes(date_format, "date_format", 2L),
    datetime_format = optional_wholes(datetime_format, "datetime_format", 2L),
    date_origin = date_origin, seconds_per_unit = as.double(seconds_per_unit),
    name_bytes = optional_wholes(name_bytes, "name_bytes", 2L),
    names_ignore_case = names_ignore_case,
    name_forbidden = if (!is.null(name_forbidden)) check_string(name_forbidden, "name_forbidden"),
    dataset_name_bytes = optional_wholes(dataset_name_bytes, "dataset_name_bytes", 2L),
    widest_string = widest_string,
    measurement_levels = named_values(measurement_levels, "measurement_levels",
                                      c("unknown", "nominal", "ordinal", "scale"), check_strings),
    missing_formats = named_values(missing_formats, "missing_formats",
                                   c("none", "one", "two", "three", "range", "range_one"),
                                   check_wholes),
    mr_set_kinds = named_values(mr_set_kinds, "mr_set_kinds", c("dichotomies", "categories"),
                                check_wholes),
    dimension_places = named_values(dimension_places, "dimension_places",
                                    c("row", "column", "layer"), check_wholes),
    output_page = output_page, graphic_text = graphic_text))
}

# NULL, or `n` whole numbers as integers.
optional_wholes <- function(x, arg, n) {
  if (is.null(x)) return(NULL)
  x <- check_wholes(x, arg)
  if (length(x) != n) {
    stop_invalid(arg, sprintf("must have %d element%s", n, if (n == 1L) "" else "s"))
  }
  x
}

# NULL, or a vector named by exactly `keys`, checked by `check`.
named_values <- function(x, arg, keys, check) {
  if (is.null(x)) return(NULL)
  values <- check(x, arg)
  if (!setequal(names(x), keys) || length(x) != length(keys)) {
    stop_invalid(arg, sprintf("must be named %s", paste0("\"", keys, "\"", collapse = ", ")))
  }
  structure(values, names = names(x))[keys]
}

print.vorn_engine_profile <- function(x, ...) {
  known <- function(v) if (is.null(v) || (length(v) == 1L && is.na(v))) "not known" else
    paste(if (is.null(names(v))) format(v) else paste0(names(v), " ", v), collapse = ", ")
  cat(sprintf("<engine profile> %s\n", x$name))
  cat(sprintf("  codes with a meaning: %s\n", if (is.null(x$codes)) "none" else nrow(x$codes)))
  cat(sprintf("  date formats: %s; date-time formats: %s\n",
              if (length(x$date_types)) paste(x$date_types, collapse = ", ") else "none",
              if (length(x$datetime_types)) paste(x$datetime_types, collapse = ", ") else "none"))
  cat(sprintf("  dates: %s\n", if (is.null(x$date_origin)) "not known" else sprintf(
    "%s seconds a unit from %s", format(x$seconds_per_unit),
    format(x$date_origin, "%Y-%m-%d %H:%M:%S %Z"))))
  cat(sprintf("  variable names: %s bytes, case %s\n",
              if (is.null(x$name_bytes)) "not known" else paste(x$name_bytes, collapse = " to "),
              if (is.na(x$names_ignore_case)) "not known"
              else if (x$names_ignore_case) "ignored" else "kept"))
  cat(sprintf("  widest string: %s\n", known(x$widest_string)))
  invisible(x)
}

# ---------------------------------------------------------------------------
# The built-in profiles.

vorn_contract_profile <- function() built_profile("contract", function() {
  vorn_engine_profile("contract only")
})

# A built-in profile, made once a session.
built_profile <- function(key, make) {
  if (is.null(profile_state$built[[key]])) profile_state$built[[key]] <- make()
  profile_state$built[[key]]
}

# The reference engine's conventions; "alternate" is its second dialect
# (the engine loaded with VORNREF_DIALECT=alternate), for trying code
# against an engine other than the usual one.
vorn_reference_profile <- function(dialect = "standard") {
  dialect <- check_choice(dialect, "dialect", c("standard", "alternate"))
  built_profile(dialect, function() reference_profile(dialect))
}

reference_profile <- function(dialect) {
  if (dialect == "standard") {
    return(vorn_engine_profile(
      "reference engine", codes = reference_codes,
      date_types = 20L, datetime_types = 23L, number_format = 5L,
      date_format = c(20L, 10L), datetime_format = c(23L, 19L),
      date_origin = as.POSIXct("1970-01-01", tz = "UTC"),
      name_bytes = c(1L, 64L), names_ignore_case = TRUE, name_forbidden = "[\001-\040\177]",
      dataset_name_bytes = c(1L, int_max), widest_string = 32767L,
      measurement_levels = c(unknown = "unknown", nominal = "nominal", ordinal = "ordinal",
                             scale = "scale"),
      missing_formats = c(none = 0L, one = 1L, two = 2L, three = 3L, range = -2L,
                          range_one = -3L),
      mr_set_kinds = c(dichotomies = 1L, categories = 2L),
      dimension_places = c(row = 0L, column = 1L, layer = 2L),
      output_page = TRUE, graphic_text = "path"))
  }
  standard <- vorn_reference_profile("standard")
  codes <- standard$codes
  codes$code <- unname(alternate_codes[as.character(codes$code)])
  formats <- function(x) unname(alternate_formats[as.character(x)])
  vorn_engine_profile(
    "reference engine, alternate dialect", codes = codes,
    date_types = formats(standard$date_types), datetime_types = formats(standard$datetime_types),
    number_format = formats(standard$number_format),
    date_format = c(formats(standard$date_format[1L]), standard$date_format[2L]),
    datetime_format = c(formats(standard$datetime_format[1L]), standard$datetime_format[2L]),
    date_origin = as.POSIXct("1582-10-14", tz = "UTC"),
    name_bytes = c(1L, 128L), names_ignore_case = FALSE,
    name_forbidden = standard$name_forbidden, dataset_name_bytes = standard$dataset_name_bytes,
    widest_string = 4096L, measurement_levels = standard$measurement_levels,
    missing_formats = standard$missing_formats, mr_set_kinds = standard$mr_set_kinds,
    dimension_places = standard$dimension_places, output_page = TRUE,
    graphic_text = standard$graphic_text)
}

# The alternate dialect's numbers for the standard dialect's format types
# (src/engine/README.md, "Dialects"); those of its codes are
# `alternate_codes` (R/codes-tables.R).
alternate_formats <- c("1" = 5L, "2" = 6L, "3" = 17L, "4" = 3L, "5" = 1L, "6" = 2L, "17" = 4L,
                       "20" = 23L, "22" = 20L, "23" = 22L)

# ---------------------------------------------------------------------------
# The profile in use.

profile_state <- new.env(parent = emptyenv())
profile_state$built <- list()

vorn_set_engine_profile <- function(profile) {
  if (!is.null(profile) && !inherits(profile, "vorn_engine_profile")) {
    refuse(profile, "profile", "an engine profile (vorn_engine_profile()) or NULL")
  }
  old <- profile_state$set
  profile_state$set <- profile
  invisible(old)
}

vorn_get_engine_profile <- function() {
  if (!is.null(profile_state$set)) return(profile_state$set)
  if (identical(loaded_engine(), "reference standard")) vorn_reference_profile()
  else vorn_contract_profile()
}

# Which engine is loaded, as far as the package can tell: "reference" and
# the dialect when it is the reference engine (which says so through its
# extension), NA for any other or none.
loaded_engine <- function() {
  r <- engine_extension("dialect")
  if (is.null(r)) return(NA_character_)
  paste("reference", r)
}

# A command to the loaded engine's extension: its reply, or NULL when the
# engine is not loaded, has no extension or refuses the command.
engine_extension <- function(command) {
  # No condition here: the conditions' messages ask for the profile.
  r <- extension_call(command)
  if (r$found == 0L || r$err != 0L) NULL else r$reply
}

# The profile in use, for functions that must not fail (the conditions).
profile_or_contract <- function() {
  tryCatch(vorn_get_engine_profile(), error = function(e) vorn_contract_profile())
}

# What a function that needs a convention of the profile says when the
# profile in use does not give it.
stop_unknown_convention <- function(argument, what) {
  stop_invalid(argument, sprintf(paste(
    "needs %s, which the engine profile in use (\"%s\") does not give;",
    "set the engine's profile with vorn_set_engine_profile()"), what,
    profile_or_contract()$name))
}

# A control command of the reference engine, through its extension: the
# reply.  For the package's tests and demos; a condition when the loaded
# engine has no such extension or refuses the command.
reference_control <- function(command) {
  r <- extension_call(command)
  if (r$found == 0L && r$err != 0L) stop_code(r$err)
  if (r$found == 0L || r$err != 0L) {
    stop(make_condition(code_invalid_argument, sprintf(
      "the control command \"%s\" %s", command,
      if (r$found == 0L) "needs the reference engine" else sprintf("failed with %d", r$err))))
  }
  r$reply
}

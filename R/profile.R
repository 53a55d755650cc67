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
# the site's (the option vorn.engine_profile, then the file VORN_PROFILE
# names; R/profile-file.R), or else the one the package knows for the
# loaded engine: the reference engine's when the engine that ships with the
# package is loaded, the contract-only profile for any other, which is
# announced once a session.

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
  # Each step checks its arguments in the order of the arguments.
  structure(class = "vorn_engine_profile", c(
    list(name = check_string(name, "name", empty = FALSE), codes = profile_codes(codes)),
    profile_formats(date_types, datetime_types, number_format, date_format, datetime_format),
    list(date_origin = profile_origin(date_origin),
         seconds_per_unit = check_positive_number(seconds_per_unit, "seconds_per_unit")),
    profile_names(name_bytes, names_ignore_case, name_forbidden, dataset_name_bytes),
    list(widest_string = profile_widest(widest_string)),
    profile_vocabularies(measurement_levels, missing_formats, mr_set_kinds, dimension_places),
    list(output_page = check_flag(output_page, "output_page"),
         graphic_text = if (!is.null(graphic_text)) {
           check_choice(graphic_text, "graphic_text", c("path", "name"))
         })))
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
profile_formats <- function(date_types, datetime_types, number_format, date_format,
                            datetime_format) {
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
  codes <- data.frame(code = check_wholes(codes$code, "codes"),
                      meaning = check_strings(codes$meaning, "codes", empty = FALSE),
                      stringsAsFactors = FALSE)
  if (anyDuplicated(codes$code)) stop_invalid("codes", "gives a code twice")
  codes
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

shown_value <- function(x) if (is.character(x)) shown_text(x) else format(x)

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
      # The engine's texts for the measurement levels are the words themselves.
      measurement_levels = keyed("measurement_levels", profile_keys$measurement_levels),
      missing_formats = keyed("missing_formats", c(0L, 1L, 2L, 3L, -2L, -3L)),
      mr_set_kinds = keyed("mr_set_kinds", c(1L, 2L)),
      dimension_places = keyed("dimension_places", c(0L, 1L, 2L)),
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
  check_profile(profile, "profile", null = TRUE)
  old <- profile_state$set
  profile_state$set <- profile
  invisible(old)
}

vorn_get_engine_profile <- function() {
  if (!is.null(profile_state$set)) return(profile_state$set)
  site <- site_profile()
  if (!is.null(site)) return(site)
  engine <- engine_kind()
  if (identical(engine, "reference standard")) return(vorn_reference_profile())
  if (!identical(engine, "none")) announce_contract_profile()
  vorn_contract_profile()
}

# The site's profile: the option vorn.engine_profile (a profile, or the
# path of a profile's file), else the file the environment variable
# VORN_PROFILE names; NULL when neither is set.  A file is read again only
# when it has changed.
site_profile <- function() {
  option <- getOption("vorn.engine_profile")
  if (inherits(option, "vorn_engine_profile")) return(option)
  if (!is.null(option)) {
    if (!is.character(option) || length(option) != 1L || is.na(option) || !nzchar(option)) {
      stop(make_condition(code_invalid_argument, sprintf(paste(
        "the option vorn.engine_profile must be an engine profile or the path of a",
        "profile's file (vorn_write_engine_profile()), not %s"), describe(option)),
        class = "vorn_invalid_argument", argument = "vorn.engine_profile"))
    }
    return(profile_file(option, "vorn.engine_profile"))
  }
  path <- Sys.getenv("VORN_PROFILE")
  if (nzchar(path)) profile_file(path, "VORN_PROFILE") else NULL
}

profile_file <- function(path, source) {
  info <- file.info(path, extra_cols = FALSE)
  key <- list(path, source, info$mtime, info$size)
  cached <- profile_state$file
  if (!is.null(cached) && identical(cached$key, key)) return(cached$profile)
  profile <- read_profile_file(path, source)
  profile_state$file <- list(key = key, profile = profile)
  profile
}

# Which engine is loaded, as far as the package can tell: "reference" and
# the dialect when it is the reference engine (which says so through its
# extension), "none" when no engine is loaded, "unknown" for any other.
engine_kind <- function() {
  r <- extension_call("dialect")
  if (r$found == 0L && identical(r$err, code_not_loaded)) return("none")
  if (r$found == 0L || r$err != 0L) return("unknown")
  paste("reference", r$reply)
}

loaded_engine <- function() {
  engine <- engine_kind()
  if (engine %in% c("none", "unknown")) NA_character_ else engine
}

# How to give the package an engine's conventions; the end of every message
# that says the profile in use lacks one.
profile_pointer <- function() {
  paste("set the engine's profile with vorn_set_engine_profile(), the option",
        "vorn.engine_profile or the environment variable VORN_PROFILE (?vorn_engine_profile)")
}

# Said once a session, the first time the package works with an engine it
# has no profile for while no profile is set: a message of class
# "vorn_contract_profile_message", which suppressMessages() silences.
announce_contract_profile <- function() {
  if (isTRUE(profile_state$announced)) return(invisible())
  profile_state$announced <- TRUE
  text <- sprintf(paste(
    "vorn: the package has no profile of the loaded engine and none is set, so the",
    "contract-only profile (\"%s\") is in use: numeric variables of date formats are",
    "read as numbers, Date and POSIXct columns cannot be written, integer, logical and",
    "factor columns are written without a display format or measurement level (so",
    "factors and logicals come back as numbers), and the engine's codes come without",
    "meanings; to use the engine's own conventions, %s.\n"),
    vorn_contract_profile()$name, profile_pointer())
  message(structure(class = c("vorn_contract_profile_message", "vorn_message", "message",
                              "condition"),
                    list(message = text, call = NULL)))
}

# The profile in use, for functions that must not fail (the conditions).
profile_or_contract <- function() {
  tryCatch(vorn_get_engine_profile(), error = function(e) vorn_contract_profile())
}

# What a function that needs a convention of the profile says when the
# profile in use does not give it.
# Without an `argument` (NULL) it is the call that needs the convention.
stop_unknown_convention <- function(argument, what) {
  problem <- sprintf("needs %s, which the engine profile in use (\"%s\") does not give; %s",
                     what, profile_or_contract()$name, profile_pointer())
  if (!is.null(argument)) stop_invalid(argument, problem)
  stop(make_condition(code_invalid_argument, paste("the call", problem), class = "vorn_invalid_argument"))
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

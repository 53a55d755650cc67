# Engine profiles: what an engine does where its contract leaves it free.
# The engine's contract fixes the calls, the result forms, the codes 0, 67
# and 1900 of the case-batch functions, the missing flags, the variable
# type codes (0 a number, else a string's width), the measurement-level
# codes 1 to 4 and the value labels.  Everything else is the engine's own;
# a profile says what one engine does there.

#' @title Engine profiles: what an engine does where its contract leaves it free
#'
#' @description
#' The package works with any engine that keeps the engine's contract: its
#' functions, the forms of their results, the codes 0, 67 and 1900 of its
#' case-batch functions, the missing-value flags, the variable types (0 a
#' number, else a string's width), the measurement-level codes and the value
#' labels.  Everything else is the engine's own choice: what its other codes
#' mean, which display formats are dates and where its dates start, how it
#' names variables, how wide a string may be, the words it takes for
#' measurement levels, its codes for missing-value definitions, kinds of
#' multiple-response sets and places of pivot-table dimensions, and what the
#' text of a graphic names.
#'
#' An engine profile says what one engine does there.  The one in use comes
#' from the session, a site's file or the package's knowledge of the
#' loaded engine: see \code{\link{vorn_get_engine_profile}}.
#'
#' @param name whose conventions these are: a non-empty text.
#' @param codes the meanings of the engine's codes: a data frame with the
#' columns `code` (whole numbers) and `meaning` (texts), or
#' `NULL` for none.
#' @param date_types,datetime_types the format types (format integer 1) of
#' the numeric variables read as `Date` and as `POSIXct`: the engine's
#' numbers, or the formats' letters (`"DATE"`) translated with
#' `format_types`.
#' @param number_format the format type of the plain number format that
#' integer, logical and factor columns get when written (a number, or letters
#' such as `"F"`), or `NULL`.
#' @param date_format,datetime_format format type and width that written
#' `Date` and `POSIXct` columns get: two whole numbers, or the format's text
#' with its width (`"DATE11"`); or `NULL`.
#' @param date_origin,seconds_per_unit the instant of the engine's date value
#' 0, a `POSIXct` of length 1 (`NULL`: not known), and the seconds
#' in one unit of its date values.
#' @param name_bytes,dataset_name_bytes the shortest and longest variable and
#' dataset names in bytes, or `NULL`.
#' @param names_ignore_case whether the engine takes names that differ only in
#' ASCII case for one name: `TRUE`, `FALSE` or `NA` (not known).
#' @param name_forbidden a regular expression (of bytes) matching the
#' characters a variable name may not hold, or `NULL`.
#' @param widest_string the widest string variable in bytes, or `NA`.
#' @param measurement_levels the texts the engine takes for the levels, named
#' `unknown`, `nominal`, `ordinal` and `scale`, or `NULL`.
#' @param missing_formats the engine's missing-value format codes, named
#' `none`, `one`, `two`, `three` (discrete values),
#' `range` and `range_one` (a range and one value), or `NULL`.
#' @param mr_set_kinds the engine's numbers of the kinds of multiple-response
#' sets, named `dichotomies` and `categories`, or `NULL`.
#' @param dimension_places the engine's numbers of the places of a pivot-table
#' dimension, named `row`, `column` and `layer`, or `NULL`.
#' @param output_page whether the engine writes the output page of
#' \code{\link{vorn_output_html}} (the reference engine's own).
#' @param graphic_text what the text that tells the engine of a graphic
#' (\code{\link{vorn_graphic}}) names: `"path"`, the picture file's
#' path, or `"name"`, its file name within the engine's temporary
#' folder (\code{\link{vorn_set_temp_folder}}); or `NULL`, not known.
#' \code{\link{vorn_plot}} says so in that form.
#' @param format_types the display format types the engine takes: a named
#' integer vector, each format's letters as the engine writes them
#' (`"F"`, `"DATE"`, `"A"`, ...) to the engine's number for it, or
#' `NULL`, not known.  With them a format may be given by its text, such
#' as `"F8.2"` or `"DATE11"`, wherever a format type is asked for.
#' @param code_page the code page in which the engine holds its texts when
#' it is not in Unicode mode (\code{\link{vorn_unicode}}): an encoding name
#' that \code{\link{iconv}} knows, such as `"WINDOWS-1252"`; or `NULL`,
#' in which case the code page named by the engine's runtime locale is used
#' (\link{session}, "Texts outside Unicode mode").
#' @param dialect `"standard"`, or `"alternate"` for the reference
#' engine's second dialect (loaded with \env{VORNREF_DIALECT} set to
#' `"alternate"`), whose codes and conventions differ from the usual
#' ones wherever the contract allows, for trying code against an engine
#' that is not the usual one.
#'
#' @param x a profile to print.
#' @param ... ignored.
#'
#' @details
#' What the functions do with what a profile does not give:
#' \itemize{
#' \item An engine's code is reported as that code, without a meaning: the
#'   condition's `meaning` is `NA` (\code{\link{vorn_error}}).
#' \item Numeric variables of a date format are read as the numbers the engine
#'   holds; `Date` and `POSIXct` columns are refused when written,
#'   with a message that says to set a profile.
#' \item Integer, logical and factor columns are written without a display
#'   format or measurement level (the engine's defaults apply); their value
#'   labels, which the contract has, are written, but a factor is read back as
#'   a factor only when the engine gives its variable a nominal or ordinal level.
#' \item Names are looked up as written, and the engine alone judges new names
#'   and string widths: its own code reports what it refuses.
#' \item Missing values are read with their format code and the three values
#'   as the engine gives them; setting them needs the profile's codes.
#' \item A dimension's place is given as the engine's number, and
#'   \code{\link{vorn_pivot_table}} is refused.
#' \item \code{\link{vorn_plot}} tells the engine of its pictures by their
#'   paths as the package wrote them.
#' }
#' What `vorn_engine_profile` checks, each fault a
#' `"vorn_invalid_argument"` naming the argument: the types of every
#' field; that `name_forbidden` compiles as a regular expression; that
#' `name_bytes` and `dataset_name_bytes` give the shortest length
#' (0 or more) before the longest; that no format type is in both
#' `date_types` and `datetime_types`, nor is `number_format`;
#' that the type of `date_format` is one of `date_types` and that
#' of `datetime_format` one of `datetime_types`, with a width of 1
#' or more; that the named fields have exactly the names above, each once,
#' with a value each of its own.  `date_origin` is kept as the same
#' instant in UTC.
#'
#' Where the contract itself says what a value means (factors from value
#' labels and levels, logicals from 0/1 labels, variable labels, `NA` for
#' missing values) every engine is treated alike.
#'
#' @section A site's set-up:
#' Write the engine's profile once with \code{\link{vorn_write_engine_profile}},
#' then name the file for every session, in \file{~/.Renviron} (or the
#' system's settings)
#' \preformatted{VORN_HOME=/opt/vorn/
#' VORN_PROFILE=/opt/vorn/vorn-profile.dcf
#' }
#' or in \file{~/.Rprofile}, where the option takes a file or a profile:
#' \preformatted{options(vorn.engine_profile = "/opt/vorn/vorn-profile.dcf")
#' }
#' \code{\link{vorn_get_engine_profile}} says which one is in use, and
#' \code{\link{vorn_check_engine}} checks it against the engine.
#'
#' @return
#' An object of class `"vorn_engine_profile"`, a list of the fields above.
#' Wrong arguments raise a `"vorn_invalid_argument"` condition.
#'
#' @seealso
#' \code{\link{vorn_set_engine_profile}} to use a profile,
#' \link{profile-file} to keep one in a file,
#' \code{\link{vorn_check_engine}} to check one against the engine,
#' \code{\link{vorn_error}}, \code{\link{vorn_read_cases}};
#' \code{\link{vorn}} for the functions by task.
#'
#' @examples
#' vorn_use_reference_engine()
#' vorn_get_engine_profile()
#'
#' # A closed engine whose codes 11 and 14 are known, its dates counted in
#' # seconds from 1582-10-14; its formats given by their texts, which its
#' # format_types (the engine's numbers) translate.
#' mine <- vorn_engine_profile(
#'   "my engine", codes = data.frame(code = c(11, 14),
#'                                   meaning = c("no such dataset", "no active dataset")),
#'   date_types = "DATE", datetime_types = "DATETIME", number_format = "F",
#'   date_format = "DATE11", datetime_format = "DATETIME20",
#'   date_origin = as.POSIXct("1582-10-14", tz = "UTC"),
#'   format_types = c(F = 1L, A = 5L, DATE = 20L, TIME = 21L, DATETIME = 22L))
#' mine
#' mine$date_format
#'
#' @name profile
NULL

#' @rdname profile
#' @export
vorn_engine_profile <- function(name, codes = NULL, date_types = integer(),
                                datetime_types = integer(), number_format = NULL,
                                date_format = NULL, datetime_format = NULL,
                                date_origin = NULL, seconds_per_unit = 1,
                                name_bytes = NULL, names_ignore_case = NA,
                                name_forbidden = NULL, dataset_name_bytes = NULL,
                                widest_string = NA, measurement_levels = NULL,
                                missing_formats = NULL, mr_set_kinds = NULL,
                                dimension_places = NULL, output_page = FALSE,
                                graphic_text = NULL, format_types = NULL,
                                code_page = NULL) {
  # Each step checks its arguments in the order of the arguments.
  structure(class = "vorn_engine_profile", c(
    list(name = check_string(name, "name", empty = FALSE), codes = profile_codes(codes)),
    profile_formats(date_types, datetime_types, number_format, date_format, datetime_format,
                    format_types),
    list(date_origin = profile_origin(date_origin),
         seconds_per_unit = check_positive_number(seconds_per_unit, "seconds_per_unit")),
    profile_names(name_bytes, names_ignore_case, name_forbidden, dataset_name_bytes),
    list(widest_string = profile_widest(widest_string)),
    profile_vocabularies(measurement_levels, missing_formats, mr_set_kinds, dimension_places),
    list(output_page = check_flag(output_page, "output_page"),
         graphic_text = if (!is.null(graphic_text)) {
           check_choice(graphic_text, "graphic_text", c("path", "name"))
         },
         format_types = profile_format_types(format_types),
         code_page = profile_code_page(code_page))))
}

#' @rdname profile
#' @export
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
  cat(sprintf("  format types: %s\n", if (is.null(x$format_types)) "not known" else
    paste0(names(x$format_types), " ", x$format_types, collapse = ", ")))
  if (!is.null(x$code_page)) cat(sprintf("  code page: %s\n", x$code_page))
  invisible(x)
}

# ---------------------------------------------------------------------------
# The built-in profiles.
#' @rdname profile
#' @export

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
#' @rdname profile
#' @export
vorn_reference_profile <- function(dialect = "standard") {
  dialect <- check_choice(dialect, "dialect", c("standard", "alternate"))
  built_profile(dialect, function() reference_profile(dialect))
}
